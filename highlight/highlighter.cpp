// SPDX-License-Identifier: MIT
#include "highlight/highlighter.h"

#include "base/encoding.h"
#include "base/text_file.h"
#include "highlight/c_highlighter.h"
#include "highlight/pascal_highlighter.h"
#include "highlight/piece_renderer.h"
#include "highlight/string_writer.h"

namespace quillmar {

std::optional<TWordTable> LoadLanguageWords(TLanguage language, const THighlightContext& context) {
  if (language == TLanguage::C)
    return LoadWordTable(context, {"keyword.txt"});
  return LoadWordTable(context, {"reserved_words.txt", "directives.txt"});
}

void RenderCode(TLanguage language, std::string_view source, const TWordTable& words,
                const TRenderStyle& style, TByteSink& out, TSourceOptions options) {
  options.Readable = source;
  // Most sources hold no control character: on one thread, one look through
  // all of the text costs less than a look for one at every token. Ahead of
  // the threads of a text in pieces it would cost more than it saves.
  const bool may_split = options.Threads > 1 && source.size() >= 2 * kPieceSize;
  if (style.ControlStandIns && !options.HoldsControls && !may_split)
    options.HoldsControls = HoldsControlStarts(source);
  THtmlRenderer renderer(style, out, options);
  renderer.Begin();
  const bool in_pieces = may_split && RenderPieces(language, source, words, style, out, options);
  if (!in_pieces) {
    if (language == TLanguage::C)
      ScanCCode(source, words, renderer, style.MarkMore);
    else
      ScanPascalCode(source, words, renderer, style.MarkMore);
  }
  // A C/C++ block always ends with a line break of its own before CodeEnd.
  renderer.End(language == TLanguage::C);
}

std::string RenderCodeToString(TLanguage language, std::string_view source,
                               const TRenderStyle& style, const THighlightContext& context) {
  const std::optional<TWordTable> words = LoadLanguageWords(language, context);
  if (!words)
    return {};
  TStringWriter writer(BlockRoom(source.size()));
  RenderCode(language, CutAtNul(source), *words, style, writer);
  return writer.GetText();
}

}  // namespace quillmar
