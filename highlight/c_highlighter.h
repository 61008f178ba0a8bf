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

// The markup a C/C++ conversion writes, for one HTML flavour. Written exactly
// as it stands, never escaped; any text may be empty.
struct TCCodeStyle {
  std::string CodeStart;     // before the code, followed by CR LF
  std::string CodeEnd;       // after the code and one more CR LF, followed by CR LF
  std::string KeywordStart;  // around each keyword
  std::string KeywordEnd;
  std::string CommentStart;  // around each comment, its opening and closing characters included
  std::string CommentEnd;
  std::int32_t TabLength = 0;  // spaces for a tab outside strings and comments
};

// The same record as the renderer takes it.
TRenderStyle RenderStyleOf(const TCCodeStyle& style);

// Tells the renderer what each run of the text is: keywords (any list of the
// table) and comments, and strings, raw strings among them, so that nothing
// inside them is taken for a keyword or a comment. With more, also character
// literals (as strings), numbers and preprocessor lines. The runs come in
// source order and together are the text: from the state from to the first
// boundary between two runs at or behind stop, the state returned.
TScanState ScanCCode(std::string_view text, const TWordTable& keywords, TCodeRenderer& sink,
                     bool more = false, TScanState from = {}, std::size_t stop = SIZE_MAX);

// The source as one HTML code block, with keywords (from keyword.txt in the
// data folder) and comments marked up. When keyword.txt is missing, shows
// "Can't load keyword.txt!!" and returns the empty text. A keyword file that
// cannot be read throws. The text ends at its first NUL, if it holds one.
std::string ConvertCCode(std::string source, const TCCodeStyle& style,
                         const THighlightContext& context);

}  // namespace quillmar
