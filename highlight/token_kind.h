// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillmar {

// What a run of source bytes is, as the highlighters tell it. They say no
// more than this; how each kind looks is the renderer's business.
enum class TTokenKind : std::uint8_t {
  Code,          // everything else: blanks, signs, words of no list, line breaks
  Keyword,       // a C/C++ keyword
  ReservedWord,  // a Delphi reserved word
  Directive,     // a Delphi directive that counts in its statement
  Comment,       // a whole comment, its delimiters included
  String,        // a whole string literal, its quotation marks included
};
inline constexpr std::size_t kTokenKindCount = 6;

inline constexpr std::size_t IndexOf(TTokenKind kind) {
  return static_cast<std::size_t>(kind);
}

}  // namespace quillmar
