// SPDX-License-Identifier: MIT
#include "base/text_look.h"

#include <algorithm>

#include "base/encoding.h"
#include "base/line_breaks.h"
#include "base/text_file.h"
#include "base/vector.h"

namespace quillmar {

namespace {

// Where a stretch of text that is not plain ASCII is looked at with the four
// looks of their own: so far on from where it starts. Long enough that a
// text with a letter of another script on every line costs no more than
// the four passes would, short enough that a rare one costs little.
constexpr std::size_t kMixedStretch = 1024;

// Where a stretch that starts at at ends: kMixedStretch on, or at to, moved
// back to where a character starts.
std::size_t StretchEnd(std::string_view text, std::size_t at, std::size_t to) {
  std::size_t end = std::min(to, at + kMixedStretch);
  // No character has more than three continuation bytes.
  for (int back = 0; end < to && back < 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80;
       ++back)
    --end;
  return end;
}

void LookAtMixed(std::string_view text, std::size_t from, std::size_t to, bool check_utf8,
                 TTextFacts& facts) {
  const std::string_view part = text.substr(from, to - from);
  if (check_utf8 && facts.Utf8)
    facts.Utf8 = IsValidUtf8(part);
  if (facts.CrLf)
    facts.CrLf = BreaksAreCrLf(text, from, to);
  if (!facts.Controls)
    facts.Controls = HoldsControlStarts(part);
  facts.Breaks += CountLineBreaks(text, from, to);
}

#if defined(QUILLMAR_SSE2)
// 0xFF in each byte of v that is printable ASCII (0x20 to 0x7E), a tab, an LF
// or a CR: in a block of only these the text is UTF-8 and holds no control
// character, and only its line breaks need looking at.
inline __m128i Plain(__m128i v, __m128i lf, __m128i cr) {
  // Shifted so that 0x20 to 0x7E are -128 to -34, the only bytes below -33.
  const __m128i printable =
      _mm_cmplt_epi8(_mm_add_epi8(v, _mm_set1_epi8(0x60)), _mm_set1_epi8(-33));
  return _mm_or_si128(_mm_or_si128(printable, _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))),
                      _mm_or_si128(lf, cr));
}

inline std::uint64_t Mask64(const __m128i (&m)[4]) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m[0]))) |
         static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m[1]))) << 16 |
         static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m[2]))) << 32 |
         static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m[3]))) << 48;
}

inline std::uint64_t BitsSet(std::uint64_t bits) {
  std::uint64_t count = 0;
  for (; bits != 0; bits &= bits - 1)
    ++count;
  return count;
}
#endif

}  // namespace

TTextFacts LookAtText(std::string_view text, std::size_t from, std::size_t to, bool check_utf8) {
  TTextFacts facts;
  std::size_t at = from;
  while (at < to) {
#if defined(QUILLMAR_SSE2)
    const char* const data = text.data();
    // Blocks of 64 plain bytes, their LFs counted in bytes, summed before
    // any byte can overflow.
    __m128i counts = _mm_setzero_si128();
    unsigned blocks = 0;
    while (to - at >= 64) {
      __m128i v[4], lf[4], cr[4];
      __m128i plain = _mm_set1_epi8(-1);
      for (int i = 0; i < 4; ++i) {
        v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at) + i);
        lf[i] = _mm_cmpeq_epi8(v[i], _mm_set1_epi8('\n'));
        cr[i] = _mm_cmpeq_epi8(v[i], _mm_set1_epi8('\r'));
        plain = _mm_and_si128(plain, Plain(v[i], lf[i], cr[i]));
      }
      if (_mm_movemask_epi8(plain) != 0xFFFF)
        break;
      for (int i = 0; i < 4; ++i)
        counts = _mm_sub_epi8(counts, lf[i]);
      const __m128i any_cr =
          _mm_or_si128(_mm_or_si128(cr[0], cr[1]), _mm_or_si128(cr[2], cr[3]));
      const bool has_cr = _mm_movemask_epi8(any_cr) != 0;
      if (has_cr || facts.CrLf) {
        const std::uint64_t lfs = Mask64(lf);
        const std::uint64_t crs = has_cr ? Mask64(cr) : 0;
        const bool lf_next = at + 64 < text.size() && data[at + 64] == '\n';
        // A CR is a break of its own but before an LF.
        facts.Breaks += BitsSet(crs & ~(lfs >> 1 | std::uint64_t{lf_next} << 63));
        const bool cr_before = at > 0 && data[at - 1] == '\r';
        if (facts.CrLf)
          facts.CrLf = lfs == (crs << 1 | std::uint64_t{cr_before}) && (crs >> 63 == 0 || lf_next);
      }
      at += 64;
      if (++blocks == 63) {
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        facts.Breaks += static_cast<std::uint64_t>(_mm_cvtsi128_si32(sums)) +
                        static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
        counts = _mm_setzero_si128();
        blocks = 0;
      }
    }
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    facts.Breaks += static_cast<std::uint64_t>(_mm_cvtsi128_si32(sums)) +
                    static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    if (at == to)
      break;
#endif
    // A block that is not plain, or the last bytes.
    const std::size_t end = StretchEnd(text, at, to);
    LookAtMixed(text, at, end, check_utf8, facts);
    at = end;
  }
  return facts;
}

}  // namespace quillmar
