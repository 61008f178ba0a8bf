// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>

#include "base/byte_sink.h"
#include "highlight/highlight_context.h"
#include "highlight/html_renderer.h"
#include "highlight/word_list.h"

namespace quillmar {

enum class TLanguage { C, Delphi };

// The word lists of a language from the data folder, in one table: C/C++ the
// keywords; Delphi the reserved words, then the directives. When a file is
// missing, shows "Can't load <file>!!" and gives nothing. A file that cannot
// be read throws.
std::optional<TWordTable> LoadLanguageWords(TLanguage language, const THighlightContext& context);

// The source as one code block for out: CodeStart, the highlighted source,
// CodeEnd. The text ends at its first NUL, if it holds one. Errors of the sink
// pass through.
void RenderCode(TLanguage language, std::string_view source, const TWordTable& words,
                const TRenderStyle& style, TByteSink& out);

}  // namespace quillmar
