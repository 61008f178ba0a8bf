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

// What the renderer knows of the text the tokens come from.
struct TSourceOptions {
  // The tokens' text, which may be read past a token's end: the search for
  // bytes to escape then reads sixteen at a time even in short tokens.
  std::string_view Readable;
  // Each lone CR or LF is written as CR LF, as a text loaded as lines has it
  // (for a file read as it stands rather than as lines).
  bool CrLfLineBreaks = false;
  // Told every few MB that the bytes before done will not be read again soon,
  // so a large mapped file need not stay resident.
  std::function<void(const char* done)> Release;
};

// Turns the highlighters' tokens into HTML for a sink: each token between its
// kind's markup, its bytes escaped (only the quotation mark, the ampersand and
// the angle brackets become entities), tabs in plain code as TabLength spaces.
// Tabs elsewhere stay tabs.
class THtmlRenderer {
 public:
  THtmlRenderer(const TRenderStyle& style, TByteSink& out, TSourceOptions source = {});

  // CodeStart and a line break.
  void Begin();
  // A line break first when blank_line_first, then CodeEnd and a line break.
  void End(bool blank_line_first);

  void Token(TTokenKind kind, std::string_view bytes) {
    if (bytes.empty())
      return;
    if (bytes.data() >= FReleaseAt) [[unlikely]]
      ReleaseBehind(bytes.data());
    if (FLines) {
      TokenWithLines(kind, bytes);
      return;
    }
    const TMarkup& markup = FStyle[kind];
    WriteMarkup(markup.Start);
    switch (kind) {
      case TTokenKind::Code:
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
          if (pos < bytes.size() && bytes[pos] == '\n') {
            FOut.WriteChar('\r');
            break;  // the line ends at the LF
          }
          FOut.Write(FSource.CrLfLineBreaks ? std::string_view("\r\n") : "\r");
          LineBroken(pos < bytes.size());
          break;
        case '\n':
          FOut.Write(FSource.CrLfLineBreaks && !(stop > 0 && bytes[stop - 1] == '\r')
                         ? std::string_view("\r\n")
                         : "\n");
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
  void ReleaseBehind(const char* done);
  // A line ended; more_follows when the token goes on after the break.
  void LineBroken(bool more_follows);
  void StartLine();

  const TRenderStyle& FStyle;
  TByteSink& FOut;
  const TSourceOptions FSource;
  const char* FReadableBegin;
  const char* FReadableEnd;
  const char* FReleaseAt;  // where the next release is due; never without Release
  const std::string FTabText;
  const bool FNumbering;
  const bool FLines;  // line breaks need a look: numbering or CR LF
  bool FLinePending = true;  // the next byte of source starts a line
  std::uint64_t FLine = 0;
};

}  // namespace quillmar
