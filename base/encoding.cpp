// SPDX-License-Identifier: MIT
#include "base/encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/char_class.h"
#include "base/vector.h"

namespace quillmar {

namespace {

// Windows-1252's 0x80 to 0x9F; the five it leaves undefined are the C1
// controls of their value.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The length of the well-formed sequence that lead starts, and the range of
// its second byte, which keeps out overlong forms (after 0xE0, 0xF0),
// surrogates (after 0xED) and what lies above U+10FFFF (after 0xF4); 0 for a
// byte that starts none.
struct TLeadByte {
  std::size_t Length = 0;
  unsigned Low = 0x80, High = 0xBF;
};

// Gives length 0 for ASCII as well as for bytes that lead nothing, so callers deal with bytes
// below 0x80 first. 0xC0 and 0xC1 are left out because they could only start overlong forms of
// ASCII.
constexpr TLeadByte LeadByte(unsigned lead) {
  if (lead >= 0xC2 && lead <= 0xDF)
    return {2};
  if (lead >= 0xE0 && lead <= 0xEF)
    return {3, lead == 0xE0 ? 0xA0u : 0x80u, lead == 0xED ? 0x9Fu : 0xBFu};
  if (lead >= 0xF0 && lead <= 0xF4)
    return {4, lead == 0xF0 ? 0x90u : 0x80u, lead == 0xF4 ? 0x8Fu : 0xBFu};
  return {};
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = at + text.size();
  while (at < end) {
    // Sources are mostly ASCII: 64 bytes at a time while they are, then
    // eight.
#if defined(QUILLMAR_SSE2)
    while (end - at >= 64) {
      const auto load = [&](int i) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at) + i);
      };
      // A byte's top bit survives the ORs if it is set in any of the four vectors, so one movemask
      // answers for all 64 bytes.
      const __m128i any =
          _mm_or_si128(_mm_or_si128(load(0), load(1)), _mm_or_si128(load(2), load(3)));
      if (_mm_movemask_epi8(any) != 0)
        break;
      at += 64;
    }
#endif
    // Also steps over the ASCII before a sequence that stopped the wide loop; once that sequence
    // is checked, the outer loop tries the wide steps again.
    if (end - at >= 8) {
      std::uint64_t word;
      // Copied rather than read through a cast pointer, since at may have any alignment.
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
    const auto [length, low, high] = LeadByte(lead);
    if (length == 0)
      return false;
    // The length is compared first: it is at least 2 here, so at[1] is read only when it lies
    // inside the text.
    if (static_cast<std::size_t>(end - at) < length || at[1] < low || at[1] > high)
      return false;
    // Only the second byte has a range that depends on the lead; the later ones take the full
    // continuation range.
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
#if defined(QUILLMAR_SSE2)
  // Sixty-four bytes to a test: a control character is rare, and a test of
  // each sixteen would cost as much as their compares.
  for (; end - at >= 64; at += 64) {
    __m128i found = _mm_setzero_si128();
    for (int i = 0; i < 4; ++i)
      found = _mm_or_si128(
          found, TControlStarts::In16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at) + i)));
    if (_mm_movemask_epi8(found) != 0)
      return true;
  }
#endif
  // Takes the fewer than 64 bytes left over, or the whole text without SSE2.
  return std::any_of(at, end, TControlStarts::Contains);
}

// The index must lie inside bytes. Utf8 and Utf8Replacing are read alike here, and Size is at
// least 1, so a caller's loop always advances.
TDecoded DecodeAt(std::string_view bytes, std::size_t at, TByteDecoding decoding) {
  const auto byte = static_cast<unsigned char>(bytes[at]);
  if (decoding == TByteDecoding::Windows1252 || byte < 0x80)
    return {byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char32_t{byte}, 1};
  const TLeadByte lead = LeadByte(byte);
  if (lead.Length == 0)
    return {0xFFFD, 1, false};
  // Keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For 0xE2 0x82 0xAC
  // the code goes from 0x2 to 0x82 to 0x20AC.
  char32_t code = byte & (0x7F >> lead.Length);
  for (std::size_t i = 1; i < lead.Length; ++i) {
    // Past the end the next byte counts as 0, which fits no range, so a sequence cut short ends as
    // ill-formed without a read out of bounds.
    const unsigned next = at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0;
    const bool fits = i == 1 ? next >= lead.Low && next <= lead.High : next >= 0x80 && next <= 0xBF;
    if (!fits)
      return {0xFFFD, i, false};  // the lead and what fitted it: one ill-formed sequence
    code = code << 6 | (next & 0x3F);
  }
  return {code, lead.Length};
}

// Surrogates are not filtered here; Utf16ToUtf8 replaces unpaired ones before it calls.
std::size_t EncodeUtf8(char32_t code, char* out) {
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | code >> 6);
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    out[0] = static_cast<char>(0xE0 | code >> 12);
    out[1] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out[2] = static_cast<char>(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | code >> 18);
  out[1] = static_cast<char>(0x80 | (code >> 12 & 0x3F));
  out[2] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
  out[3] = static_cast<char>(0x80 | (code & 0x3F));
  return 4;
}

std::string Windows1252ToUtf8(std::string_view text) {
  const auto& kHigh = kWindows1252High;
  std::string result;
  result.reserve(text.size() + text.size() / 8);
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x80) {
      result += ch;
      continue;
    }
    // From 0xA0 on the byte is its own code point: 0xE9 becomes 0xC3 0xA9, while 0x80 goes through
    // the table to 0x20AC and takes three bytes.
    const unsigned code = byte < 0xA0 ? kHigh[byte - 0x80] : byte;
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

std::string Utf16ToUtf8(std::string_view text, bool big_endian) {
  // Reads two bytes, so at + 2 must not exceed the size; both users check that first.
  const auto unit = [&](std::size_t at) {
    const auto first = static_cast<unsigned char>(text[at]);
    const auto second = static_cast<unsigned char>(text[at + 1]);
    return static_cast<char32_t>(big_endian ? first << 8 | second : second << 8 | first);
  };
  std::string result;
  result.reserve(text.size() / 2 + text.size() / 8);
  char bytes[4];
  std::size_t at = 0;
  for (; at + 2 <= text.size(); at += 2) {
    char32_t code = unit(at);
    // The size test stands before unit(at + 2), which would otherwise read past the end after a
    // final high surrogate.
    if (code >= 0xD800 && code <= 0xDBFF && at + 4 <= text.size() && unit(at + 2) >= 0xDC00 &&
        unit(at + 2) <= 0xDFFF) {
      // For example, 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
      // Steps over the low half; the loop's own step takes the other two bytes.
      at += 2;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      // Only this unit is replaced; the one after it is read on its own in the next round.
      code = 0xFFFD;
    }
    result.append(bytes, EncodeUtf8(code, bytes));
  }
  if (at < text.size())
    result += "\xEF\xBF\xBD";
  return result;
}

std::string ReplaceIllFormedUtf8(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 8);
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      result += text[at++];
      continue;
    }
    // With 0xE2 0x82 0x41 the first two bytes become one U+FFFD, and 0x41 is then copied as the
    // letter A.
    const TDecoded decoded = DecodeAt(text, at, TByteDecoding::Utf8);
    if (decoded.Valid)
      result.append(text.substr(at, decoded.Size));
    else
      result += "\xEF\xBF\xBD";
    at += decoded.Size;
  }
  return result;
}

TNamedEncoding EncodingNamedBy(std::string_view start, TSourceEncoding encoding) {
  const struct {
    std::string_view Bom;
    TSourceEncoding Encoding;
  } marks[] = {{kUtf8Bom, TSourceEncoding::Utf8},
               {kUtf16LeBom, TSourceEncoding::Utf16Le},
               {kUtf16BeBom, TSourceEncoding::Utf16Be}};
  // A mark that disagrees with the encoding asked for stays in the text: 0xFF 0xFE under Utf8 is
  // decoded as two ill-formed bytes.
  for (const auto& mark : marks)
    if (start.starts_with(mark.Bom) &&
        (encoding == TSourceEncoding::Detect || encoding == mark.Encoding))
      return {mark.Encoding, mark.Bom.size()};
  return {encoding, 0};
}

std::string DecodeSource(std::string&& text, TSourceEncoding encoding) {
  // Must come before the erase, which removes the bytes it looks at; the result holds no view into
  // text.
  const TNamedEncoding named = EncodingNamedBy(text, encoding);
  if (named.Bom != 0)
    text.erase(0, named.Bom);
  switch (named.Encoding) {
    case TSourceEncoding::Utf16Le:
    case TSourceEncoding::Utf16Be:
      return Utf16ToUtf8(text, named.Encoding == TSourceEncoding::Utf16Be);
    case TSourceEncoding::Windows1252:
      return Windows1252ToUtf8(text);
    case TSourceEncoding::Utf8:
      return IsValidUtf8(text) ? std::move(text) : ReplaceIllFormedUtf8(text);
    // Still Detect only when no mark was found, so the bytes themselves decide below.
    case TSourceEncoding::Detect:
      break;
  }
  // One ill-formed sequence anywhere makes the whole text Windows-1252: "caf" followed by a final
  // 0xE9 fails as UTF-8, and the 0xE9 becomes an e with an acute accent.
  return IsValidUtf8(text) ? std::move(text) : Windows1252ToUtf8(text);
}

}  // namespace quillmar
