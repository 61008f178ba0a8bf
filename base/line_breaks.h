// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/vector.h"

namespace quillmar {

// The line breaks that start at from to to - 1 of text, as lines are cut: each
// LF, and each CR but the one of a CR LF (the byte after to is looked at for
// that). Sixteen bytes at a time, counted in bytes and summed every 255
// blocks, so no bit count is needed: a build without a popcount instruction
// would call a function for each.
inline std::uint64_t CountLineBreaks(std::string_view text, std::size_t from, std::size_t to) {
  std::uint64_t count = 0;
  std::size_t at = from;
  const char* const data = text.data();
#if defined(QUILLMAR_SSE2)
  // Blocks whose following byte can be read too: one past to at most.
  const std::size_t blocks_end = to < text.size() ? to + 1 : to;
  while (at + 17 <= blocks_end) {
    __m128i counts = _mm_setzero_si128();
    for (int round = 0; round < 255 && at + 17 <= blocks_end; ++round, at += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
      const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 1));
      const __m128i lf = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
      const __m128i lone_cr = _mm_andnot_si128(_mm_cmpeq_epi8(after, _mm_set1_epi8('\n')),
                                               _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
      // Each match is 0xFF, minus one: taking it away counts one.
      counts = _mm_sub_epi8(counts, _mm_or_si128(lf, lone_cr));
    }
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    count += static_cast<std::uint64_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
#endif
  for (; at < to; ++at)
    count +=
        data[at] == '\n' || (data[at] == '\r' && (at + 1 == text.size() || data[at + 1] != '\n'));
  return count;
}

inline std::uint64_t CountLineBreaks(std::string_view text) {
  return CountLineBreaks(text, 0, text.size());
}

}  // namespace quillmar
