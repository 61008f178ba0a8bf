#include <cstdio>
#define GREETING "hello, world" // shown below

/* Prints a greeting, a number and a raw string. */
int main() {
  const char* json = R"({"url": "http://example.org/*"})";
  unsigned long mask = 0xFFFF'0000ul;
  double ratio = 1.5e-3;
  char quote = '\"';
  std::printf("%s %lu %g %c %s\n", GREETING, mask, ratio, quote, json);
  return 0;
}
