// SPDX-License-Identifier: MIT
#include "highlight/html_renderer.h"

#include <algorithm>

namespace quillmar {

THtmlRenderer::THtmlRenderer(const TRenderStyle& style, TByteSink& out, std::string_view readable)
    : FStyle(style),
      FOut(out),
      FReadableBegin(readable.data()),
      FReadableEnd(readable.data() + readable.size()),
      FTabText(static_cast<std::size_t>(std::max(style.TabLength, 0)), ' '),
      FNumbering(static_cast<bool>(style.LineStart)),
      FControls(style.ControlStandIns) {}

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
  if (FNumbering && FLinePending)
    StartLine();
  const TMarkup& markup = FStyle[kind];
  WriteMarkup(markup.Start);
  if (FNumbering)
    FControls ? TokenBytes<true, true>(kind, bytes) : TokenBytes<true, false>(kind, bytes);
  else
    TokenBytes<false, true>(kind, bytes);
  WriteMarkup(markup.End);
}

template <bool Lines, bool Controls>
void THtmlRenderer::TokenBytes(TTokenKind kind, std::string_view bytes) {
  if (kind == TTokenKind::Code)
    WriteBytes<true, Lines, Controls>(bytes);
  else
    WriteBytes<false, Lines, Controls>(bytes);
}

std::size_t THtmlRenderer::WriteControl(std::string_view bytes, std::size_t at) {
  const auto byte = static_cast<unsigned char>(bytes[at]);
  const auto next = [&](std::size_t i) {
    return at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0u;
  };
  if (byte < 0x20) {
    // U+2400 + byte: E2 90 80+byte
    const char picture[] = {'\xE2', '\x90', static_cast<char>(0x80 + byte)};
    FOut.Write(std::string_view(picture, 3));
    return at + 1;
  }
  if (byte == 0x7F) {
    FOut.Write("\xE2\x90\xA1");  // U+2421
    return at + 1;
  }
  if (byte == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) {
    FOut.Write("\xEF\xBF\xBD");  // U+FFFD for a C1 control
    return at + 2;
  }
  if (byte == 0xEF && next(1) == 0xBF && (next(2) == 0xBE || next(2) == 0xBF)) {
    FOut.Write("\xEF\xBF\xBD");  // U+FFFE and U+FFFF are no characters
    return at + 3;
  }
  FOut.WriteChar(bytes[at]);  // the start of some other character
  return at + 1;
}

}  // namespace quillmar
