// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstring>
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
  // Written after the first line's break, where a parser keeps no break of its
  // own: an element inside <pre> opened on the first line would show an empty
  // first line.
  std::string CodeOpen;
  std::string CodeEnd;  // its last line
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
// Tabs elsewhere stay tabs, but for preprocessor lines, which are code.
class THtmlRenderer {
 public:
  THtmlRenderer(const TRenderStyle& style, TByteSink& out, TSourceOptions source = {});

  // CodeStart, a line break and CodeOpen.
  void Begin();
  // A line break first when blank_line_first, then CodeEnd and a line break.
  void End(bool blank_line_first);

  void Token(TTokenKind kind, std::string_view bytes) {
    if (bytes.empty())
      return;
    if (bytes.data() >= FReleaseAt) [[unlikely]]
      ReleaseBehind(bytes.data());
    if (FLines)
      TokenOf<true>(kind, bytes);
    else
      TokenOf<false>(kind, bytes);
  }

 private:
  // Lines: line breaks need a look (numbering, CR LF).
  template <bool Lines>
  void TokenOf(TTokenKind kind, std::string_view bytes) {
    // A line's number comes before the markup of the token that starts it.
    if constexpr (Lines)
      if (FLinePending)
        StartLine();
    const TMarkup& markup = FStyle[kind];
    switch (kind) {
      case TTokenKind::Code:
      case TTokenKind::Preprocessor:  // code too: its tabs are spaces
        WriteMarkup(markup.Start);
        WriteBytes<true, Lines>(bytes);
        WriteMarkup(markup.End);
        break;
      case TTokenKind::Keyword:
      case TTokenKind::ReservedWord:
      case TTokenKind::Directive:
        WriteWord(markup, bytes);
        break;
      default:
        WriteMarkup(markup.Start);
        WriteBytes<false, Lines>(bytes);
        WriteMarkup(markup.End);
        break;
    }
  }

  template <bool Tabs, bool Lines>
  using TStops = std::conditional_t<
      Lines,
      std::conditional_t<Tabs, TByteSet<false, '&', '<', '>', '"', '\t', '\r', '\n'>,
                         TByteSet<false, '&', '<', '>', '"', '\r', '\n'>>,
      std::conditional_t<Tabs, TByteSet<false, '&', '<', '>', '"', '\t'>,
                         TByteSet<false, '&', '<', '>', '"'>>>;

  // The bytes escaped. Sixteen at a time where they can be read: all sixteen
  // are stored, and as many taken as come before the first byte to escape, so
  // plain runs cost no copy of their own.
  template <bool Tabs, bool Lines>
  void WriteBytes(std::string_view bytes) {
    using Stops = TStops<Tabs, Lines>;
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (at < end) {
      const std::size_t left = static_cast<std::size_t>(end - at);
#if defined(__SSE2__)
      if (left >= 16 || (at >= FReadableBegin && FReadableEnd - at >= 16)) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(FOut.Room(16)), v);
        unsigned mask = Stops::Mask16(v);
        if (left < 16)
          mask |= ~0u << left;  // the token ends there
        if (mask == 0) {
          FOut.Advance(16);
          at += 16;
          continue;
        }
        const unsigned plain = static_cast<unsigned>(__builtin_ctz(mask));
        FOut.Advance(plain);
        at += plain;
        if (at == end)
          return;
        WriteStop<Lines>(at, bytes);
        ++at;
        continue;
      }
#endif
      if (!Stops::Contains(*at))
        FOut.WriteChar(*at);
      else
        WriteStop<Lines>(at, bytes);
      ++at;
    }
  }

  // What a byte that needs escaping becomes; at points into bytes.
  template <bool Lines>
  void WriteStop(const char* at, std::string_view bytes) {
    switch (*at) {
      case '&':
        Put("&amp;", 5);
        break;
      case '<':
        Put("&lt;", 4);
        break;
      case '>':
        Put("&gt;", 4);
        break;
      case '"':
        Put("&quot;", 6);
        break;
      case '\t':
        FOut.Write(FTabText);
        break;
      case '\r': {
        const bool more = at + 1 < bytes.data() + bytes.size();
        if (more && at[1] == '\n') {
          FOut.WriteChar('\r');
          break;  // the line ends at the LF
        }
        Put("\r\n", FSource.CrLfLineBreaks ? 2 : 1);
        LineBroken(more);
        break;
      }
      case '\n':
        if (FSource.CrLfLineBreaks && !(at > bytes.data() && at[-1] == '\r'))
          Put("\r\n", 2);
        else
          FOut.WriteChar('\n');
        LineBroken(at + 1 < bytes.data() + bytes.size());
        break;
    }
  }

  // A short text, stored in one move: text has at least eight bytes to read
  // (a literal's own and whatever follows it in the program's constants would
  // not do), so the eight are copied from a padded copy.
  void Put(const char* text, std::size_t size) {
    char padded[8] = {};
    std::memcpy(padded, text, size);
    std::memcpy(FOut.Room(8), padded, 8);
    FOut.Advance(size);
  }

  // A word (letters, digits and underscores only, nothing to escape) between
  // its markup, in one room.
  void WriteWord(const TMarkup& markup, std::string_view word) {
    const std::size_t start = markup.Start.size(), end = markup.End.size();
    char* out = FOut.Room(start + word.size() + end);
    std::memcpy(out, markup.Start.data(), start);
    std::memcpy(out + start, word.data(), word.size());
    std::memcpy(out + start + word.size(), markup.End.data(), end);
    FOut.Advance(start + word.size() + end);
  }

  void WriteMarkup(const std::string& text) {
    if (!text.empty())
      FOut.Write(text);
  }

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
