// SPDX-License-Identifier: MIT
#include "highlight/highlighter.h"

#include "base/encoding.h"
#include "base/text_file.h"
#include "highlight/piece_renderer.h"
#include "highlight/string_writer.h"

namespace quillmar {

std::optional<TWordTable> LoadLanguageWords(TLanguage language, const THighlightContext& context) {
  return LoadWordTable(context, LanguageInfo(language).WordFiles);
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
  TCodeRenderer renderer(style, out, options);
  renderer.Begin();
  const bool in_pieces = may_split && RenderPieces(language, source, words, style, out, options);
  const TLanguageInfo& info = LanguageInfo(language);
  if (!in_pieces)
    info.Scan(source, words, renderer, style.MarkMore, {}, SIZE_MAX);
  // A C/C++ block always ends with a line break of its own before CodeEnd.
  const bool last_line_open = !source.empty() && source.back() != '\n' && source.back() != '\r';
  renderer.End(info.EndsWithBreak, last_line_open);
}

void RenderDefinedCode(const TDefinedLanguage& language, std::string_view source,
                       const TRenderStyle& style, TByteSink& out, TSourceOptions options) {
  options.Readable = source;
  if (style.ControlStandIns && !options.HoldsControls)
    options.HoldsControls = HoldsControlStarts(source);
  TCodeRenderer renderer(style, out, options);
  renderer.Begin();
  ScanDefinedCode(language, source, renderer);
  const bool last_line_open = !source.empty() && source.back() != '\n' && source.back() != '\r';
  renderer.End(false, last_line_open);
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
