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
  // Told apart only when more categories are asked for; else they are Code,
  // or Comment for a compiler directive.
  Number,             // a numeric literal: 0x1F, 1.5e-3, $FF, #13, &777
  Preprocessor,       // a C/C++ preprocessor line, its comments left out
  CompilerDirective,  // a Delphi {$...} or (*$...*)
  // No kind, and never a token's: the number of kinds before it, where a new
  // kind goes.
  Count,
};
inline constexpr std::size_t kTokenKindCount = static_cast<std::size_t>(TTokenKind::Count);

inline constexpr std::size_t IndexOf(TTokenKind kind) {
  return static_cast<std::size_t>(kind);
}

}  // namespace quillmar
