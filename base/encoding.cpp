// SPDX-License-Identifier: MIT
#include "base/encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/char_class.h"

namespace quillmar {

// Tells whether a source's bytes are UTF-8 and turns Windows-1252 into it. Under Detect, one
// malformed sequence anywhere makes DecodeSource convert the whole text; that conversion cannot
// reject anything, as every byte has a code point. The functions keep no state between calls.
bool IsValidUtf8(std::string_view text) {
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = at + text.size();
  while (at < end) {
    // Sources are mostly ASCII: 64 bytes at a time while they are, then
    // eight.
#if defined(__SSE2__)
    while (end - at >= 64) {
      const auto load = [&](int i) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at) + i);
      };
      const __m128i any =
          _mm_or_si128(_mm_or_si128(load(0), load(1)), _mm_or_si128(load(2), load(3)));
      // The mask gathers the top bit of each byte, so one non-ASCII byte among the 64 ends this
      // loop with the position still at the block's start; the smaller steps below then find it.
      if (_mm_movemask_epi8(any) != 0)
        break;
      at += 64;
    }
#endif
    if (end - at >= 8) {
      std::uint64_t word;
      std::memcpy(&word, at, 8);
      if ((word & 0x8080808080808080u) == 0) {
        at += 8;
        continue;
      }
    }
    const unsigned lead = *at;
    if (lead < 0x80) {
      ++at;
      continue;
    }
    std::size_t length;
    unsigned low = 0x80, high = 0xBF;  // the second byte's range
    // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong forms, and
    // leads from 0xF5 on would pass U+10FFFF; all of them fall to the last branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0)
        low = 0xA0;  // overlong below
      else if (lead == 0xED)
        high = 0x9F;  // surrogates above
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0)
        low = 0x90;
      else if (lead == 0xF4)
        high = 0x8F;  // above U+10FFFF
    } else {
      return false;
    }
    // The length test comes first: it keeps the reads of the second and later bytes inside the
    // text when a sequence is cut off at the end.
    if (static_cast<std::size_t>(end - at) < length || at[1] < low || at[1] > high)
      return false;
    for (std::size_t i = 2; i < length; ++i)
      if (at[i] < 0x80 || at[i] > 0xBF)
        return false;
    at += length;
  }
  return true;
}

bool HoldsControlStarts(std::string_view text) {
  const char* at = text.data();
  const char* const end = at + text.size();
#if defined(__SSE2__)
  // Sixty-four bytes to a test: a control character is rare, and a test of
  // each sixteen would cost as much as their compares.
  for (; end - at >= 64; at += 64) {
    __m128i found = _mm_setzero_si128();
    for (int i = 0; i < 4; ++i)
      found = _mm_or_si128(found, TControlStarts::In16(_mm_loadu_si128(
                                      reinterpret_cast<const __m128i*>(at) + i)));
    if (_mm_movemask_epi8(found) != 0)
      return true;
  }
#endif
  // The last bytes, fewer than 64 with SSE2, or the whole text without it.
  return std::any_of(at, end, TControlStarts::Contains);
}

std::string Windows1252ToUtf8(std::string_view text) {
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
  };
  std::string result;
  result.reserve(text.size() + text.size() / 8);
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x80) {
      result += ch;
      continue;
    }
    // From 0xA0 on, the byte is its own code point, as in Latin-1; only the 32 below need the
    // table.
    const unsigned code = byte < 0xA0 ? kHigh[byte - 0x80] : byte;
    // Two bytes reach up to U+07FF: 0xE9 becomes C3 A9. The rest take three: 0x80 is U+20AC and
    // becomes E2 82 AC.
    if (code < 0x800) {
      result += static_cast<char>(0xC0 | code >> 6);
    } else {
      result += static_cast<char>(0xE0 | code >> 12);
      result += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    }
    result += static_cast<char>(0x80 | (code & 0x3F));
  }
  return result;
}

std::string DecodeSource(std::string&& text, TSourceEncoding encoding) {
  // Utf8 is taken at its word, without a check; only Detect pays for one.
  if (encoding == TSourceEncoding::Utf8 ||
      (encoding == TSourceEncoding::Detect && IsValidUtf8(text)))
    return std::move(text);
  return Windows1252ToUtf8(text);
}

}  // namespace quillmar
