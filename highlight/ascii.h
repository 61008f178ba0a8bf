// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quillmar {

// A–Z become a–z; every other byte stays.
inline constexpr std::array<char, 256> kLowerAscii = [] {
  std::array<char, 256> table{};
  // An int counter can reach 256 and end the loop; an unsigned char would wrap to 0 first.
  for (int i = 0; i < 256; ++i)
    table[i] = static_cast<char>((i >= 'A' && i <= 'Z') ? i - 'A' + 'a' : i);
  return table;
}();
inline char LowerAscii(char ch) {
  // Where char is signed, byte 0xC4 is negative; without the cast it would index before the table.
  return kLowerAscii[static_cast<unsigned char>(ch)];
}

inline std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  // By reference, so the copy changes in place, its length kept.
  for (char& ch : lower)
    ch = LowerAscii(ch);
  return lower;
}

}  // namespace quillmar
