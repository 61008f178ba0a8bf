// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/vector.h"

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
#if defined(QUILLMAR_SSE2)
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
#if defined(QUILLMAR_SSE2)
    for (; pos + 16 <= text.size(); pos += 16)
      if (unsigned mask = ~Mask16(text.data() + pos) & 0xFFFFu)
        return pos + __builtin_ctz(mask);
#endif
    while (pos < text.size() && Contains(text[pos]))
      ++pos;
    return pos;
  }

#if defined(QUILLMAR_SSE2)
  // Bit i is set when p[i] is in the set.
  static unsigned Mask16(const char* p) {
    return Mask16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
  // Bit i is set when byte i of v is in the set.
  static unsigned Mask16(__m128i v) {
    __m128i in = _mm_setzero_si128();
    ((in = _mm_or_si128(in, _mm_cmpeq_epi8(v, _mm_set1_epi8(Members)))), ...);
    if constexpr (Identifiers) {
      // A range in one signed compare: the bytes are moved (with wrap-around)
      // so that the range's first is -128, the lowest; every byte outside the
      // range lands above its last.
      auto from_lowest = [](__m128i x, char low, int count) {
        return _mm_cmplt_epi8(_mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(-128 - low))),
                              _mm_set1_epi8(static_cast<char>(-128 + count)));
      };
      const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));  // A-Z onto a-z
      in = _mm_or_si128(in, from_lowest(v, '0', 10));
      in = _mm_or_si128(in, from_lowest(folded, 'a', 26));
      in = _mm_or_si128(in, _mm_cmpeq_epi8(v, _mm_set1_epi8('_')));
    }
    return static_cast<unsigned>(_mm_movemask_epi8(in));
  }
#endif
};

using TIdentifierChars = TByteSet<true>;

// Every byte that may start a control character that a DTD forbids, or a
// noncharacter that no page may hold: those below 0x20 but tab, LF and CR,
// DEL, and the lead bytes of C1 (0xC2), of U+FDD0 to U+FDEF, U+FFFE and U+FFFF
// (0xEF) and of the other planes' last two (0xF0 to 0xF4).
struct TControlStarts {
  static constexpr bool Contains(char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    const bool control = byte < 0x20 && ch != '\t' && ch != '\n' && ch != '\r';
    return control || byte == 0x7F || byte == 0xC2 || byte == 0xEF ||
           (byte >= 0xF0 && byte <= 0xF4);
  }
#if defined(QUILLMAR_SSE2)
  // 0xFF in each byte of v that is one.
  static __m128i In16(__m128i v) {
    // Signed: 0x00 to 0x1F are the non-negative bytes below 0x20.
    const __m128i below =
        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-1)), _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)));
    const __m128i spacing = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                                      _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
    const __m128i low = _mm_andnot_si128(spacing, below);
    const __m128i other =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)),
                     _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC2))),
                                  _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xEF)))));
    // Signed: 0xF0 to 0xF4 are -16 to -12.
    const __m128i planes =
        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-17)), _mm_cmplt_epi8(v, _mm_set1_epi8(-11)));
    return _mm_or_si128(low, _mm_or_si128(other, planes));
  }
#endif
};

}  // namespace quillmar
