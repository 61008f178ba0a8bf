// SPDX-License-Identifier: MIT
// The strict text-to-integer conversion on any text.
//
// Input: the text itself.
//
// Properties: the result, or the refusal, is the one a plain reading of the
// accepted forms gives (written here apart from the real one); a refusal's
// message quotes the text; and every accepted value reads back from its own
// decimal and hexadecimal forms.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/shown_name.h"
#include "base/text_file.h"
#include "convert/strict_int.h"
#include "fuzz/fuzz_support.h"

namespace quillmar::fuzz {
namespace {

// Leading spaces; then a sign and decimal digits within 32 bits, or a
// hexadecimal prefix and at most 32 bits of hexadecimal digits.
std::optional<std::int32_t> Expected(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ')
    ++at;
  std::string_view rest = text.substr(at);
  auto hex_value = [](char c) -> int {
    if (c >= '0' && c <= '9')
      return c - '0';
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
      return (c | 0x20) - 'a' + 10;
    return -1;
  };

  std::size_t prefix = 0;
  if (rest.starts_with("0x") || rest.starts_with("0X"))
    prefix = 2;
  else if (rest.starts_with("$") || rest.starts_with("x") || rest.starts_with("X"))
    prefix = 1;
  if (prefix > 0) {
    std::string_view hex = rest.substr(prefix);
    if (hex.empty())
      return std::nullopt;
    for (char c : hex)
      if (hex_value(c) < 0)
        return std::nullopt;
    while (hex.size() > 1 && hex.front() == '0')
      hex.remove_prefix(1);
    if (hex.size() > 8)
      return std::nullopt;
    std::uint32_t value = 0;
    for (char c : hex)
      value = value << 4 | static_cast<std::uint32_t>(hex_value(c));
    return static_cast<std::int32_t>(value);
  }

  bool negative = false;
  if (rest.starts_with("+") || rest.starts_with("-")) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  if (rest.empty())
    return std::nullopt;
  for (char c : rest)
    if (c < '0' || c > '9')
      return std::nullopt;
  while (rest.size() > 1 && rest.front() == '0')
    rest.remove_prefix(1);
  if (rest.size() > 10)
    return std::nullopt;
  std::int64_t value = 0;
  for (char c : rest)
    value = value * 10 + (c - '0');
  if (negative)
    value = -value;
  if (value < INT32_MIN || value > INT32_MAX)
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> Actual(std::string_view text) {
  try {
    return StrToInt(text);
  } catch (const std::runtime_error& error) {
    // what() ends at a NUL that the text may hold.
    const std::string message = error.what();
    const std::string quoted = "'" + Excerpt(text) + "' is not a valid integer value";
    QUILLMAR_FUZZ_CHECK(message == CutAtNul(quoted),
                        "a refusal's message does not quote the text: " + Printable(message));
    return std::nullopt;
  }
}

void Run(std::string_view text) {
  const std::optional<std::int32_t> expected = Expected(text);
  const std::optional<std::int32_t> actual = Actual(text);
  QUILLMAR_FUZZ_CHECK(expected == actual, QuotedPrintable(text) + " reads as " +
                                              (actual ? std::to_string(*actual) : "an error") +
                                              ", not as " +
                                              (expected ? std::to_string(*expected) : "an error"));
  if (!actual)
    return;
  char hex[16];
  std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(*actual));
  for (const std::string& form :
       {std::to_string(*actual), std::string(hex), "  0x" + std::string(hex + 1)})
    QUILLMAR_FUZZ_CHECK(Actual(form) == actual, "the value does not read back from " + form);
}

}  // namespace
}  // namespace quillmar::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillmar::fuzz::Run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
