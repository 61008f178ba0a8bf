// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "highlight/code_renderer.h"
#include "highlight/highlight_context.h"
#include "highlight/scan_state.h"
#include "highlight/word_list.h"

namespace quillmar {

// The markup a Delphi conversion writes, for one HTML flavour. Written exactly
// as it stands, never escaped; any text may be empty.
struct TPascalCodeStyle {
  std::string CodeStart;  // before the code, followed by CR LF
  std::string CodeEnd;    // after the code, followed by CR LF
  std::string ReservedWordsStart;
  std::string ReservedWordsEnd;
  std::string DirectivesStart;  // around a directive that counts in its statement
  std::string DirectivesEnd;
  std::string CommentsStart;  // around each comment, its delimiters included
  std::string CommentsEnd;
  std::int32_t TabLength = 0;  // spaces for a tab outside strings and comments
};

// The same record as the renderer takes it.
TRenderStyle RenderStyleOf(const TPascalCodeStyle& style);

// Whether a directive (lower-cased) counts as one in a statement whose first
// word, as written in the source, is leading_word. Some directives, such as
// read and write, count only in a property declaration.
bool IsDirectiveInContext(std::string_view lower_word, std::string_view leading_word);

// Tells the renderer what each run of the text is: reserved words (the
// table's first list), directives (its second) where they count, comments and
// strings, those of many lines ('''...''') among them. A word right behind an
// ampersand (&begin) is a name, never marked. With more, also numbers ($FF,
// #13, &777 and %1010 among them, with digit separators as in $FF_FF) and
// compiler directives, which are otherwise comments. The runs come in source
// order and together are the text: from the state from to the first boundary
// between two runs at or behind stop, the state returned.
TScanState ScanPascalCode(std::string_view text, const TWordTable& words, TCodeRenderer& sink,
                          bool more = false, TScanState from = {}, std::size_t stop = SIZE_MAX);

// The source as one HTML code block, with reserved words, directives (from
// reserved_words.txt and directives.txt in the data folder) and comments
// marked up. When a list file is missing, shows "Can't load <file>!!" and
// returns the empty text. A list file that cannot be read throws. The text ends
// at its first NUL, if it holds one.
std::string ConvertPascalCode(std::string source, const TPascalCodeStyle& style,
                              const THighlightContext& context);

}  // namespace quillmar
