// SPDX-License-Identifier: MIT
#include "highlight/html_renderer.h"

#include <algorithm>

namespace quillmar {

THtmlRenderer::THtmlRenderer(const TRenderStyle& style, TByteSink& out,
                             std::string_view readable)
    : FStyle(style),
      FOut(out),
      FReadableBegin(readable.data()),
      FReadableEnd(readable.data() + readable.size()),
      FTabText(static_cast<std::size_t>(std::max(style.TabLength, 0)), ' '),
      FNumbering(static_cast<bool>(style.LineStart)) {}

void THtmlRenderer::Begin() {
  FOut.WriteLine(FStyle.CodeStart);
}

void THtmlRenderer::End(bool blank_line_first) {
  if (blank_line_first)
    FOut.Write("\r\n");
  FOut.WriteLine(FStyle.CodeEnd);
}

void THtmlRenderer::StartLine() {
  FLinePending = false;
  FStyle.LineStart(FOut, ++FLine);
}

void THtmlRenderer::LineBroken(bool more_follows) {
  if (!FNumbering)
    return;
  // A line starts only where a byte of it follows: after the last line break
  // of the text there is none.
  if (more_follows)
    StartLine();
  else
    FLinePending = true;
}

void THtmlRenderer::TokenWithLines(TTokenKind kind, std::string_view bytes) {
  // A line's number comes before the markup of the token that starts it.
  if (FLinePending)
    StartLine();
  const TMarkup& markup = FStyle[kind];
  WriteMarkup(markup.Start);
  if (kind == TTokenKind::Code || kind == TTokenKind::Preprocessor)
    WriteBytes<true, true>(bytes);
  else
    WriteBytes<false, true>(bytes);
  WriteMarkup(markup.End);
}

}  // namespace quillmar
