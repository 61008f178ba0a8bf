// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/byte_sink.h"
#include "base/char_class.h"
#include "highlight/token_kind.h"

namespace quillmar {

// The texts written around one kind of token, exactly as they stand.
struct TMarkup {
  std::string Start;
  std::string End;
};

// How a code block looks: everything the renderer needs, for any flavour.
struct TRenderStyle {
  std::string CodeStart;  // the block's first line
  std::string CodeEnd;    // its last line
  std::array<TMarkup, kTokenKindCount> Kinds;
  std::int32_t TabLength = 0;  // spaces for a tab in plain code
  // Called before the first byte of each line of source, with the line's
  // number from 1; a line break that ends the text starts no line. Empty: no
  // call, and no cost.
  std::function<void(TByteSink& out, std::uint64_t line)> LineStart;

  TMarkup& operator[](TTokenKind kind) { return Kinds[IndexOf(kind)]; }
  const TMarkup& operator[](TTokenKind kind) const { return Kinds[IndexOf(kind)]; }
};

// Turns the highlighters' tokens into HTML for a sink: each token between its
// kind's markup, its bytes escaped (only the quotation mark, the ampersand and
// the angle brackets become entities), tabs in plain code as TabLength spaces.
// Tabs elsewhere stay tabs.
class THtmlRenderer {
 public:
  THtmlRenderer(const TRenderStyle& style, TByteSink& out);

  // CodeStart and a line break.
  void Begin();
  // A line break first when blank_line_first, then CodeEnd and a line break.
  void End(bool blank_line_first);

  void Token(TTokenKind kind, std::string_view bytes) {
    if (bytes.empty())
      return;
    if (FNumbering) {
      TokenWithLines(kind, bytes);
      return;
    }
    const TMarkup& markup = FStyle[kind];
    FOut.Write(markup.Start);
    if (kind == TTokenKind::Code)
      WriteBytes<true, false>(bytes);
    else
      WriteBytes<false, false>(bytes);
    FOut.Write(markup.End);
  }

 private:
  template <bool Tabs, bool Lines>
  void WriteBytes(std::string_view bytes) {
    using Stops = std::conditional_t<
        Lines,
        std::conditional_t<Tabs, TByteSet<false, '&', '<', '>', '"', '\t', '\r', '\n'>,
                           TByteSet<false, '&', '<', '>', '"', '\r', '\n'>>,
        std::conditional_t<Tabs, TByteSet<false, '&', '<', '>', '"', '\t'>,
                           TByteSet<false, '&', '<', '>', '"'>>>;
    std::size_t pos = 0;
    for (;;) {
      const std::size_t stop = Stops::FindFrom(bytes, pos);
      FOut.Write(bytes.substr(pos, stop - pos));
      if (stop == bytes.size())
        return;
      pos = stop + 1;
      switch (bytes[stop]) {
        case '&':
          FOut.Write("&amp;");
          break;
        case '<':
          FOut.Write("&lt;");
          break;
        case '>':
          FOut.Write("&gt;");
          break;
        case '"':
          FOut.Write("&quot;");
          break;
        case '\t':
          FOut.Write(FTabText);
          break;
        case '\r':
          FOut.WriteChar('\r');
          if (pos < bytes.size() && bytes[pos] == '\n')
            break;  // the line ends at the LF
          LineBroken(pos < bytes.size());
          break;
        case '\n':
          FOut.WriteChar('\n');
          LineBroken(pos < bytes.size());
          break;
      }
    }
  }

  void TokenWithLines(TTokenKind kind, std::string_view bytes);
  // A line ended; more_follows when the token goes on after the break.
  void LineBroken(bool more_follows);
  void StartLine();

  const TRenderStyle& FStyle;
  TByteSink& FOut;
  const std::string FTabText;
  const bool FNumbering;
  bool FLinePending = true;  // the next byte of source starts a line
  std::uint64_t FLine = 0;
};

}  // namespace quillmar
