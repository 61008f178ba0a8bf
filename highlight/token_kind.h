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
  // Found only in the languages of the desktop's language definitions
  // (highlight/style_kinds.h says which of their styles each is).
  Type,         // a data type's name
  Function,     // a function's or a built-in's name
  Identifier,   // a variable, a name of note
  Constant,     // a named constant, a boolean, a special value
  SpecialChar,  // an escape inside a string
  Error,        // what is wrong or reserved
  Note,         // TODO, FIXME and the like
  Link,         // an address: a URL, a mail address
  Markup,       // a heading, emphasis, a list marker, inline code
  Insertion,    // an added line of a diff
  Deletion,     // a removed line of a diff
  // No kind, and never a token's: the number of kinds before it, where a new
  // kind goes.
  Count,
};
inline constexpr std::size_t kTokenKindCount = static_cast<std::size_t>(TTokenKind::Count);

inline constexpr std::size_t IndexOf(TTokenKind kind) {
  return static_cast<std::size_t>(kind);
}

}  // namespace quillmar
