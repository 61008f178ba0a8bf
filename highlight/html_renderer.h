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
  // The scanners tell numbers, character literals, preprocessor lines and
  // compiler directives apart too. Off, they are code and comments, as ever.
  bool MarkMore = false;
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
// Tabs elsewhere stay tabs, but for preprocessor lines, which are code.
class THtmlRenderer {
 public:
  // Tokens are mostly views into one text; with it given as readable, the
  // search for bytes to escape reads sixteen at a time even in short tokens.
  THtmlRenderer(const TRenderStyle& style, TByteSink& out, std::string_view readable = {});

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
    WriteMarkup(markup.Start);
    switch (kind) {
      case TTokenKind::Code:
      case TTokenKind::Preprocessor:  // code too: its tabs are spaces
        WriteBytes<true, false>(bytes);
        break;
      case TTokenKind::Keyword:
      case TTokenKind::ReservedWord:
      case TTokenKind::Directive:
        FOut.Write(bytes);  // words: letters, digits and underscores only
        break;
      default:
        WriteBytes<false, false>(bytes);
        break;
    }
    WriteMarkup(markup.End);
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
      const std::size_t stop = FindStop<Stops>(bytes, pos);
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

  void WriteMarkup(const std::string& text) {
    if (!text.empty())
      FOut.Write(text);
  }

  // Stops::FindFrom, for short tokens too: where sixteen bytes from pos can be
  // read (inside the readable text) they are looked at at once, and what lies
  // past the token is ignored; elsewhere a table is asked byte by byte.
  template <typename Stops>
  std::size_t FindStop(std::string_view bytes, std::size_t pos) const {
    const std::size_t left = bytes.size() - pos;
    if (left >= 16)
      return Stops::FindFrom(bytes, pos);
#if defined(__SSE2__)
    const char* at = bytes.data() + pos;
    if (at >= FReadableBegin && FReadableEnd - at >= 16) {
      const unsigned mask = Stops::Mask16(at) | (~0u << left);
      return pos + static_cast<std::size_t>(__builtin_ctz(mask));
    }
#endif
    static constexpr std::array<bool, 256> kStop = [] {
      std::array<bool, 256> table{};
      for (int i = 0; i < 256; ++i)
        table[i] = Stops::Contains(static_cast<char>(i));
      return table;
    }();
    while (pos < bytes.size() && !kStop[static_cast<unsigned char>(bytes[pos])])
      ++pos;
    return pos;
  }

  void TokenWithLines(TTokenKind kind, std::string_view bytes);
  // A line ended; more_follows when the token goes on after the break.
  void LineBroken(bool more_follows);
  void StartLine();

  const TRenderStyle& FStyle;
  TByteSink& FOut;
  const char* FReadableBegin;
  const char* FReadableEnd;
  const std::string FTabText;
  const bool FNumbering;
  bool FLinePending = true;  // the next byte of source starts a line
  std::uint64_t FLine = 0;
};

}  // namespace quillmar
