// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quillmar {

// The program's one case rule: A-Z and a-z are the same letter; every other
// byte, 0x80 to 0xFF included, is only itself. Word lists, settings keys,
// option values and file extensions all follow it.
inline constexpr std::array<char, 256> kLowerAscii = [] {
  std::array<char, 256> table{};
  for (int i = 0; i < 256; ++i)
    table[i] = static_cast<char>((i >= 'A' && i <= 'Z') ? i - 'A' + 'a' : i);
  return table;
}();

inline char LowerAscii(char ch) {
  return kLowerAscii[static_cast<unsigned char>(ch)];
}

inline std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& ch : lower)
    ch = LowerAscii(ch);
  return lower;
}

// The value of a hexadecimal digit in either case; -1 for any other byte.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Whether two texts are equal when letters are compared without case.
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i]))
      return false;
  return true;
}

}  // namespace quillmar
