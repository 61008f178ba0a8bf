// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/byte_sink.h"
#include "highlight/code_renderer.h"
#include "highlight/definitions.h"
#include "highlight/highlight_context.h"
#include "highlight/languages.h"
#include "highlight/word_list.h"

namespace quillmar {

// The word lists of a language from the data folder, in one table, in the
// order of its row's WordFiles (C/C++ the keywords; Delphi the reserved words,
// then the directives). When a file is
// missing, shows "Can't load <file>!!" and gives nothing. A file that cannot
// be read throws.
std::optional<TWordTable> LoadLanguageWords(TLanguage language, const THighlightContext& context);

// What a string sink starts with for the code block of a source of this size:
// room for the markup of most code, so that it seldom grows, without holding
// address space for the worst case.
inline std::int64_t BlockRoom(std::size_t source_size) {
  return static_cast<std::int64_t>(source_size / 2 * 5) + 4096;
}

// The source as one code block for out: CodeStart, the highlighted source,
// CodeEnd. The source holds no NUL: a text ends at its first one, and the
// callers cut it there. Errors of the sink pass through.
// source.Readable is filled in with the source.
void RenderCode(TLanguage language, std::string_view source, const TWordTable& words,
                const TRenderStyle& style, TByteSink& out, TSourceOptions options = {});

// The same for a language of the desktop's definitions, on one thread.
void RenderDefinedCode(const TDefinedLanguage& language, std::string_view source,
                       const TRenderStyle& style, TByteSink& out, TSourceOptions options = {});

// The source, up to its first NUL, as one code block in a string, with the
// language's word lists from the context: the empty text when a list is
// missing (after its message).
std::string RenderCodeToString(TLanguage language, std::string_view source,
                               const TRenderStyle& style, const THighlightContext& context);

}  // namespace quillmar
