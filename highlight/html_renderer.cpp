// SPDX-License-Identifier: MIT
#include "highlight/html_renderer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace quillmar {

namespace {

// How much of a released source stays behind the tokens, and how far they
// move on between two releases.
constexpr std::size_t kReleaseStep = std::size_t{16} << 20;

}  // namespace

THtmlRenderer::THtmlRenderer(const TRenderStyle& style, TByteSink& out, TSourceOptions source)
    : FStyle(style),
      FOut(out),
      FSource(std::move(source)),
      FReadableBegin(FSource.Readable.data()),
      FReadableEnd(FSource.Readable.data() + FSource.Readable.size()),
      FReleaseAt(FSource.Release && FSource.Readable.size() > kReleaseStep
                     ? FReadableBegin + kReleaseStep
                     : reinterpret_cast<const char*>(UINTPTR_MAX)),
      FTabText(static_cast<std::size_t>(std::max(style.TabLength, 0)), ' '),
      FNumbering(static_cast<bool>(style.LineStart)),
      FLines(FNumbering || FSource.CrLfLineBreaks) {}

void THtmlRenderer::ReleaseBehind(const char* done) {
  FReleaseAt = done + kReleaseStep;
  // A step of the text stays: a statement's leading word may be looked at
  // again, and it costs no more than a read from the page cache if not.
  if (done - FReadableBegin > static_cast<std::ptrdiff_t>(kReleaseStep))
    FSource.Release(done - kReleaseStep);
}

void THtmlRenderer::Begin() {
  FOut.WriteLine(FStyle.CodeStart);
  WriteMarkup(FStyle.CodeOpen);
}

void THtmlRenderer::End(bool blank_line_first) {
  if (blank_line_first)
    FOut.Write("\r\n");
  FOut.WriteLine(FStyle.CodeEnd);
}

void THtmlRenderer::StartLine() {
  FLinePending = false;
  if (FNumbering)
    FStyle.LineStart(FOut, ++FLine);
}

void THtmlRenderer::LineBroken(bool more_follows) {
  if (!FNumbering)
    return;  // the break is written; no number to come
  // A line starts only where a byte of it follows: after the last line break
  // of the text there is none.
  if (more_follows)
    StartLine();
  else
    FLinePending = true;
}

}  // namespace quillmar
