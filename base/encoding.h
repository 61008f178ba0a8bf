// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmar {

// How the bytes of a source are taken.
enum class TSourceEncoding {
  Detect,       // by a byte-order mark; else UTF-8 when they are UTF-8, else Windows-1252
  Utf8,         // as they are, with U+FFFD for each ill-formed sequence
  Windows1252,  // always converted
  Utf16Le,      // two bytes a unit, the low one first
  Utf16Be,      // the high one first
};

// The byte-order marks that name a text's encoding.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
inline constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// Whether text starts with a UTF-16 byte-order mark.
constexpr bool StartsWithUtf16Bom(std::string_view text) {
  return text.starts_with(kUtf16LeBom) || text.starts_with(kUtf16BeBom);
}

// How a source's bytes from 0x80 on become the UTF-8 of a page, where the
// renderer decodes them as it writes them.
enum class TByteDecoding {
  Utf8,           // well-formed UTF-8 already: taken as they are
  Windows1252,    // a Windows-1252 character each
  Utf8Replacing,  // UTF-8 with ill-formed sequences, each of which is U+FFFD
};

// A character read from a source.
struct TDecoded {
  char32_t Code = 0;
  std::size_t Size = 1;  // the bytes it took
  bool Valid = true;     // false: an ill-formed sequence, which stands for U+FFFD
};

// The character that starts at bytes[at], a byte from 0x80 on, as decoding
// reads it. An ill-formed UTF-8 sequence takes its lead byte and the
// continuation bytes that fit it, so that it is one U+FFFD.
TDecoded DecodeAt(std::string_view bytes, std::size_t at, TByteDecoding decoding);

// Whether code is a noncharacter (U+FDD0 to U+FDEF, U+nFFFE and U+nFFFF of
// every plane), which no page may hold.
constexpr bool IsNoncharacter(char32_t code) {
  return (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
}

// Whether code is a C1 control or a noncharacter: what a page shows as U+FFFD.
constexpr bool IsC1OrNoncharacter(char32_t code) {
  return (code >= 0x80 && code <= 0x9F) || IsNoncharacter(code);
}

// code in UTF-8 at out, which holds four bytes; gives how many.
std::size_t EncodeUtf8(char32_t code, char* out);

// Whether text is well-formed UTF-8: no stray or missing continuation bytes,
// no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// Whether text holds a byte that may start a control character that a DTD
// forbids (TControlStarts): a text that holds none needs no stand-ins.
bool HoldsControlStarts(std::string_view text);

// Windows-1252 (Latin-1 with its printable 0x80 to 0x9F) as UTF-8. The five
// bytes that code page leaves undefined become the C1 controls of their value.
std::string Windows1252ToUtf8(std::string_view text);

// UTF-16 as UTF-8: a surrogate without its other half, and an odd byte at
// the end, become U+FFFD.
std::string Utf16ToUtf8(std::string_view text, bool big_endian);

// UTF-8 with U+FFFD for each ill-formed sequence (DecodeAt).
std::string ReplaceIllFormedUtf8(std::string_view text);

// A source's bytes as the UTF-8 a page declares: text that needs no change
// comes back as it is, without a copy. A byte-order mark names the encoding
// where none is asked for, and is no part of the text.
std::string DecodeSource(std::string&& text, TSourceEncoding encoding);

// The encoding a source's first bytes name with a byte-order mark, where
// encoding is Detect or agrees with it, and how many bytes the mark takes;
// else encoding and 0.
struct TNamedEncoding {
  TSourceEncoding Encoding;
  std::size_t Bom = 0;
};
TNamedEncoding EncodingNamedBy(std::string_view start, TSourceEncoding encoding);

}  // namespace quillmar
