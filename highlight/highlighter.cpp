// SPDX-License-Identifier: MIT
#include "highlight/highlighter.h"

#include "base/text_file.h"
#include "highlight/c_highlighter.h"
#include "highlight/pascal_highlighter.h"

namespace quillmar {

std::optional<TWordTable> LoadLanguageWords(TLanguage language, const THighlightContext& context) {
  if (language == TLanguage::C)
    return LoadWordTable(context, {"keyword.txt"});
  return LoadWordTable(context, {"reserved_words.txt", "directives.txt"});
}

void RenderCode(TLanguage language, std::string_view source, const TWordTable& words,
                const TRenderStyle& style, TByteSink& out) {
  // A NUL would stop the reading for good; the text ends there.
  source = CutAtNul(source);
  THtmlRenderer renderer(style, out, source);
  renderer.Begin();
  if (language == TLanguage::C)
    ScanCCode(source, words, renderer, style.MarkMore);
  else
    ScanPascalCode(source, words, renderer, style.MarkMore);
  // A C/C++ block always ends with a line break of its own before CodeEnd.
  renderer.End(language == TLanguage::C);
}

}  // namespace quillmar
