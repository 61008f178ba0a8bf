// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace quillmar {

// How the bytes of a source are taken.
enum class TSourceEncoding {
  Detect,       // UTF-8 when they are valid UTF-8, else Windows-1252
  Utf8,         // as they are
  Windows1252,  // always converted
};

// Whether text is well-formed UTF-8: no stray or missing continuation bytes,
// no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// Whether text holds a byte that may start a control character that a DTD
// forbids (TControlStarts): a text that holds none needs no stand-ins.
bool HoldsControlStarts(std::string_view text);

// Windows-1252 (Latin-1 with its printable 0x80 to 0x9F) as UTF-8. The five
// bytes that code page leaves undefined become the C1 controls of their value.
std::string Windows1252ToUtf8(std::string_view text);

// A source's bytes as the UTF-8 a page declares: text that needs no change
// comes back as it is, without a copy.
std::string DecodeSource(std::string&& text, TSourceEncoding encoding);

}  // namespace quillmar
