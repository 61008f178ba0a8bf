// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillmar {

// Digits, ASCII letters and the underscore; every other byte, 0x80 to 0xFF
// included, ends a word.
inline constexpr bool IsIdentifierChar(char ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
         ch == '_';
}

// A set of bytes, fixed at compile time: the Members, and with Identifiers
// also every identifier character. The highlighters' scanners use it to skip
// whole runs of bytes that need no decision instead of deciding byte by byte;
// with SSE2 they look at sixteen bytes at a time.
template <bool Identifiers, char... Members>
struct TByteSet {
  static constexpr bool Contains(char ch) {
    return (Identifiers && IsIdentifierChar(ch)) || ((ch == Members) || ...);
  }

  // The index of the first byte at or after pos that is in the set, or the size.
  static std::size_t FindFrom(std::string_view text, std::size_t pos) {
#if defined(__SSE2__)
    for (; pos + 16 <= text.size(); pos += 16)
      if (unsigned mask = Mask16(text.data() + pos))
        return pos + __builtin_ctz(mask);
#endif
    while (pos < text.size() && !Contains(text[pos]))
      ++pos;
    return pos;
  }

  // The index of the first byte at or after pos that is not in the set, or the size.
  static std::size_t SkipFrom(std::string_view text, std::size_t pos) {
#if defined(__SSE2__)
    for (; pos + 16 <= text.size(); pos += 16)
      if (unsigned mask = ~Mask16(text.data() + pos) & 0xFFFFu)
        return pos + __builtin_ctz(mask);
#endif
    while (pos < text.size() && Contains(text[pos]))
      ++pos;
    return pos;
  }

#if defined(__SSE2__)
  // Bit i is set when p[i] is in the set.
  static unsigned Mask16(const char* p) {
    return Mask16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
  // Bit i is set when byte i of v is in the set.
  static unsigned Mask16(__m128i v) {
    __m128i in = _mm_setzero_si128();
    ((in = _mm_or_si128(in, _mm_cmpeq_epi8(v, _mm_set1_epi8(Members)))), ...);
    if constexpr (Identifiers) {
      // Signed compares: bytes from 0x80 on are negative and fall outside
      // every range, as they should.
      auto between = [](__m128i x, char low, char high) {
        return _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(low - 1))),
                             _mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(high + 1))));
      };
      const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));  // A-Z onto a-z
      in = _mm_or_si128(in, between(v, '0', '9'));
      in = _mm_or_si128(in, between(folded, 'a', 'z'));
      in = _mm_or_si128(in, _mm_cmpeq_epi8(v, _mm_set1_epi8('_')));
    }
    return static_cast<unsigned>(_mm_movemask_epi8(in));
  }
#endif
};

using TIdentifierChars = TByteSet<true>;

}  // namespace quillmar

namespace quillmar {

// Finds token ends in code: runs of identifier characters, and runs of plain
// bytes up to the next identifier character or Stops byte. It classifies the
// text 64 bytes at a time into two bit masks and answers from them, so a
// token costs a shift and a bit count rather than a look at each byte.
template <typename Stops>
class TBlockScanner {
 public:
  explicit TBlockScanner(std::string_view text) : FText(text) {}

  // The end of the identifier run that starts at pos; pos when there is none.
  std::size_t IdentifierEnd(std::size_t pos) {
    if (pos >= FText.size())
      return pos;
    Cover(pos);
    const std::uint64_t identifiers = FIdentifiers >> (pos - FStart);
    std::size_t end = pos + static_cast<std::size_t>(std::countr_one(identifiers));
    if (end >= FStart + 64)
      end = TIdentifierChars::SkipFrom(FText, FStart + 64);
    return end;
  }

  // Whether the byte at pos, which the last call ended on, is an identifier
  // character; the bit masks already tell.
  bool IdentifierAt(std::size_t pos) const { return (FIdentifiers >> (pos - FStart)) & 1; }

  // The first byte at or after pos that is an identifier character or in
  // Stops, or the size.
  std::size_t PlainEnd(std::size_t pos) {
    while (pos < FText.size()) {
      Cover(pos);
      const std::uint64_t boundaries = (FIdentifiers | FStops) >> (pos - FStart);
      if (boundaries != 0)
        return pos + static_cast<std::size_t>(std::countr_zero(boundaries));
      pos = FStart + 64;
    }
    return FText.size();
  }

 private:
  void Cover(std::size_t pos) {
    // Positions only move forwards, so one unsigned compare tells whether pos
    // is still in the block.
    if (pos - FStart < FCovered)
      return;
    FStart = pos;
    FCovered = 64;
    const std::size_t left = FText.size() - pos;
#if defined(__SSE2__)
    if (left >= 64) {
      FIdentifiers = FStops = 0;
      for (int i = 0; i < 4; ++i) {
        const char* at = FText.data() + pos + 16 * i;
        FIdentifiers |= std::uint64_t{TIdentifierChars::Mask16(at)} << (16 * i);
        FStops |= std::uint64_t{Stops::Mask16(at)} << (16 * i);
      }
      return;
    }
#endif
    FIdentifiers = FStops = 0;
    const std::size_t count = left < 64 ? left : 64;
    for (std::size_t i = 0; i < count; ++i) {
      const char ch = FText[pos + i];
      if (IsIdentifierChar(ch))
        FIdentifiers |= std::uint64_t{1} << i;
      if (Stops::Contains(ch))
        FStops |= std::uint64_t{1} << i;
    }
    // Past the end of the text every byte counts as a stop, so no run goes past it.
    if (count < 64)
      FStops |= ~std::uint64_t{0} << count;
  }

  std::string_view FText;
  std::size_t FStart = 0;
  std::size_t FCovered = 0;  // 64 once a block is classified
  std::uint64_t FIdentifiers = 0;
  std::uint64_t FStops = 0;
};

}  // namespace quillmar
