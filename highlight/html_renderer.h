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
  // Control characters that a DTD forbids (C0 but tab, LF and CR; DEL; C1;
  // U+FFFE and U+FFFF) written as visible stand-ins: the control pictures
  // U+2400 to U+241F for C0, U+2421 for DEL, U+FFFD for the others.
  bool ControlStandIns = false;

  TMarkup& operator[](TTokenKind kind) { return Kinds[IndexOf(kind)]; }
  const TMarkup& operator[](TTokenKind kind) const { return Kinds[IndexOf(kind)]; }
};

// Turns the highlighters' tokens into HTML for a sink: each token between its
// kind's markup, its bytes escaped (only the quotation mark, the ampersand and
// the angle brackets become entities), tabs in plain code as TabLength spaces.
// Tabs elsewhere stay tabs.
// With ControlStandIns, control characters become their stand-ins too.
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
        FControls ? WriteBytes<true, false, true>(bytes) : WriteBytes<true, false>(bytes);
        break;
      case TTokenKind::Keyword:
      case TTokenKind::ReservedWord:
      case TTokenKind::Directive:
        FOut.Write(bytes);  // words: letters, digits and underscores only
        break;
      default:
        FControls ? WriteBytes<false, false, true>(bytes) : WriteBytes<false, false>(bytes);
        break;
    }
    WriteMarkup(markup.End);
  }

 private:
  // The stops of a set, and with Controls every byte that may start a control
  // character: those below 0x20 but tab, LF and CR, DEL, and the lead bytes
  // of C1 and U+FFFx.
  template <typename Base, bool Controls>
  struct TStops {
    static constexpr bool Contains(char ch) {
      const auto byte = static_cast<unsigned char>(ch);
      const bool control = byte < 0x20 && ch != '\t' && ch != '\n' && ch != '\r';
      return Base::Contains(ch) ||
             (Controls && (control || byte == 0x7F || byte == 0xC2 || byte == 0xEF));
    }
    static std::size_t FindFrom(std::string_view text, std::size_t pos) {
      if constexpr (!Controls) {
        return Base::FindFrom(text, pos);
      } else {
#if defined(__SSE2__)
        for (; pos + 16 <= text.size(); pos += 16)
          if (unsigned mask = Mask16(text.data() + pos))
            return pos + __builtin_ctz(mask);
#endif
        while (pos < text.size() && !Contains(text[pos]))
          ++pos;
        return pos;
      }
    }
#if defined(__SSE2__)
    static unsigned Mask16(const char* p) {
      if constexpr (!Controls) {
        return Base::Mask16(p);
      } else {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Signed: 0x00 to 0x1F are the non-negative bytes below 0x20.
        const __m128i below = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-1)),
                                            _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)));
        const __m128i spacing = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')),
                                             _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                                          _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
        const __m128i low = _mm_andnot_si128(spacing, below);
        const __m128i other =
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC2))),
                                      _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xEF)))));
        return Base::Mask16(p) | static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, other)));
      }
    }
#endif
  };

  template <bool Tabs, bool Lines, bool Controls = false>
  void WriteBytes(std::string_view bytes) {
    using Stops =
        TStops<std::conditional_t<
                   Lines,
                   std::conditional_t<Tabs, TByteSet<false, '&', '<', '>', '"', '\t', '\r', '\n'>,
                                      TByteSet<false, '&', '<', '>', '"', '\r', '\n'>>,
                   std::conditional_t<Tabs, TByteSet<false, '&', '<', '>', '"', '\t'>,
                                      TByteSet<false, '&', '<', '>', '"'>>>,
               Controls>;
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
          if constexpr (Tabs)
            FOut.Write(FTabText);
          else
            FOut.WriteChar('\t');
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
        default:
          if constexpr (Controls)
            pos = WriteControl(bytes, stop);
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

  // The token when lines are numbered or controls stood in for.
  void TokenWithLines(TTokenKind kind, std::string_view bytes);
  template <bool Lines, bool Controls>
  void TokenBytes(TTokenKind kind, std::string_view bytes);
  // The control character (or a byte that only may start one) at bytes[at],
  // written; gives where the bytes go on.
  std::size_t WriteControl(std::string_view bytes, std::size_t at);
  // A line ended; more_follows when the token goes on after the break.
  void LineBroken(bool more_follows);
  void StartLine();

  const TRenderStyle& FStyle;
  TByteSink& FOut;
  const char* FReadableBegin;
  const char* FReadableEnd;
  const std::string FTabText;
  const bool FNumbering;
  const bool FControls;
  bool FLinePending = true;  // the next byte of source starts a line
  std::uint64_t FLine = 0;
};

}  // namespace quillmar
