// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>

namespace quillmar {

// Byte tables for the highlighters' scanners, which skip whole runs of bytes
// that need no decision instead of deciding byte by byte.
class TByteSet {
 public:
  // The set of bytes in members; with identifiers, also digits, ASCII letters
  // and the underscore.
  constexpr explicit TByteSet(std::string_view members, bool identifiers = false) : FIn{} {
    for (int i = 0; i < 256; ++i)
      FIn[i] = identifiers && ((i >= '0' && i <= '9') || (i >= 'A' && i <= 'Z') ||
                               (i >= 'a' && i <= 'z') || i == '_');
    for (char ch : members) FIn[static_cast<unsigned char>(ch)] = true;
  }

  constexpr bool Contains(char ch) const { return FIn[static_cast<unsigned char>(ch)]; }

  // The index of the first byte at or after pos that is in the set, or the size.
  std::size_t FindFrom(std::string_view text, std::size_t pos) const {
    while (pos < text.size() && !FIn[static_cast<unsigned char>(text[pos])]) ++pos;
    return pos;
  }

  // The index of the first byte at or after pos that is not in the set, or the size.
  std::size_t SkipFrom(std::string_view text, std::size_t pos) const {
    while (pos < text.size() && FIn[static_cast<unsigned char>(text[pos])]) ++pos;
    return pos;
  }

 private:
  std::array<bool, 256> FIn;
};

// Digits, ASCII letters and the underscore; every other byte, 0x80 to 0xFF
// included, ends a word.
inline constexpr TByteSet kIdentifierChars("", true);

inline constexpr bool IsIdentifierChar(char ch) { return kIdentifierChars.Contains(ch); }

}  // namespace quillmar
