// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/byte_sink.h"
#include "base/char_class.h"
#include "base/encoding.h"
#include "base/vector.h"
#include "highlight/token_kind.h"

namespace quillmar {

// The texts written around one kind of token, exactly as they stand.
struct TMarkup {
  std::string Start;
  std::string End;
};

// A byte of the source that a format escapes, and what it writes for it: at
// most 16 bytes.
struct TByteText {
  char Byte;
  std::string Text;
};

// Writes a character from U+0080 on (or a control character's stand-in) as a
// format that takes no UTF-8 escapes it: at most kCodePointRoom bytes at out;
// gives how many.
inline constexpr std::size_t kCodePointRoom = 64;
using TCodePointText = std::size_t (*)(char32_t code, char* out);

// Where a block's line breaks come: as HTML has them, a break after CodeStart
// and, for a language whose block ends with one, before CodeEnd; or one per
// line of the source and none of the renderer's own, for a format whose
// CodeStart and CodeEnd bring theirs.
enum class TBlockBreaks : std::uint8_t {
  Html,
  SourceLines,
};

// How a code block looks: everything the renderer needs, for any format.
// What it has by default is HTML's: the four entities, UTF-8, no markup at
// line breaks.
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

  // Control characters that a DTD forbids (C0 but tab, LF and CR; DEL; C1)
  // and noncharacters (U+FDD0 to U+FDEF, U+nFFFE, U+nFFFF) written as visible
  // stand-ins: the control pictures U+2400 to U+241F for C0, U+2421 for DEL,
  // U+FFFD for the others.
  bool ControlStandIns = false;

  // The bytes the format escapes. A byte of none of them is written as it
  // stands; none from 0x80 on may be one.
  std::vector<TByteText> Escapes = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}};
  // What a space of a tab is written as (a format that runs spaces together
  // has a space of its own); a format that escapes bytes besides the four of
  // HTML writes every tab as spaces, in comments and strings too.
  std::string Space = " ";
  // Set, every character from 0x80 on is written through it, and the
  // control characters' stand-ins too; empty, as its UTF-8.
  TCodePointText CodePoints = nullptr;
  // Every byte from 0x80 on is decoded and written again, an ill-formed one
  // as U+FFFD (with ControlStandIns): no stray byte reaches the reader, which
  // a terminal could take for a control (0x9B starts a command in some).
  bool DecodeAll = false;
  // For a format whose markup does not go on past a line break (a terminal's
  // colours in a pager, a paragraph's): written before each line break of the
  // source and at the start of each line, before its number. A kind's markup
  // is ended before such a break inside a token and started again after.
  std::string LineEnd;
  std::string LineOpen;
  TBlockBreaks BlockBreaks = TBlockBreaks::Html;
  // Lines shown marked: for each line (by its number from 1) for which
  // MarkLine says so, MarkOpen after its number and MarkEnd at its end, a
  // kind's markup ended and started again around them. Set, the block is
  // rendered as a format beside HTML's is (TByteLook::Format), its tabs all
  // spaces.
  std::function<bool(std::uint64_t line)> MarkLine;
  std::string MarkOpen;
  std::string MarkEnd;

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
  // How many threads may render a large text, a piece each, and a token of
  // many MB (one comment or string over the rest of a long line), a part
  // each: the same bytes come out, sooner.
  unsigned Threads = 1;
  // Asked before a token of many MB is rendered in parts: false keeps it to
  // this thread, for a piece rendered ahead of its turn, whose bytes may yet
  // be thrown away. Empty: always in parts.
  std::function<bool(std::string_view token)> PartLongToken = nullptr;
  // Told that the bytes from from to to will not be read again soon, wherever
  // they lie: a token of many MB, whose end was looked for through all of
  // it, is let go of as its parts are written.
  std::function<void(const char* from, const char* to)> LetGo = nullptr;
  // The size the pieces are cut to, when not the usual (kPieceSize): small
  // ones cut a small text in many places, for the tests and the fuzz targets.
  std::size_t PieceSize = 0;
  // The size of the parts a token of many MB is cut into, when not the usual
  // 1 MB (a token of four parts or more is cut): with small ones a token of a
  // few dozen bytes is, for the tests and the fuzz target.
  std::size_t LongTokenPart = 0;
  // Whether the text holds a byte that may start a control character
  // (HoldsControlStarts), where the caller knows: a mapped file is looked
  // through as it is mapped. With ControlStandIns, a text that holds none is
  // rendered without a look for them at every token, the same bytes out.
  // Unknown, RenderCode looks through the text first.
  std::optional<bool> HoldsControls = std::nullopt;
  // How the bytes from 0x80 on become UTF-8: a mapped source in another
  // encoding than UTF-8 is decoded as it is written, with no copy of it made.
  TByteDecoding Decoding = TByteDecoding::Utf8;
};

// What the renderer looks at in the bytes besides the entities, tabs and line
// breaks: one of the variants it is compiled in.
enum class TByteLook {
  None,      // nothing more
  Controls,  // the starts of control characters, for their stand-ins
  Decoded,   // every byte from 0x80 on, to decode, and the C0 controls and DEL
  // A format beside HTML: what Decoded looks at, and the format's own
  // escapes, a byte at a time; its line breaks get the format's markup.
  Format,
};

// Where a renderer stands in the source's lines: how many have started, and
// whether the next byte starts one.
struct TLinePosition {
  std::uint64_t Line = 0;
  bool Pending = true;

  bool operator==(const TLinePosition&) const = default;
};

// Turns the highlighters' tokens into a format's text for a sink: each token
// between its kind's markup, its bytes escaped (for HTML only the quotation
// mark, the ampersand and the angle brackets become entities), tabs in plain
// code as TabLength spaces. Tabs elsewhere stay tabs, but for preprocessor
// lines, which are code, and in a format beside HTML (TByteLook::Format).
// With ControlStandIns, control characters become their stand-ins too.
class TCodeRenderer {
 public:
  // A renderer for part of a text starts at that part's line position.
  TCodeRenderer(const TRenderStyle& style, TByteSink& out, TSourceOptions source = {},
                TLinePosition at = {});
  // The copies of the markup may point at the renderer's own texts.
  TCodeRenderer(const TCodeRenderer&) = delete;
  TCodeRenderer& operator=(const TCodeRenderer&) = delete;

  // CodeStart, a line break and CodeOpen (no break for SourceLines).
  void Begin();
  // A line break first when blank_line_first, then CodeEnd and a line break.
  // For SourceLines, LineEnd and a break first when the source's last line
  // is open (ends with no break), then CodeEnd alone.
  void End(bool blank_line_first, bool last_line_open = false);

  // Where it stands now. Only line numbers depend on it.
  TLinePosition Position() const { return {FLine, FLinePending}; }

  // The renderer with its variant (line breaks that need a look, stand-ins
  // for control characters or bytes to decode) fixed at compile time, as the scanners take it:
  // their loops then hold one variant of the markup and escape code at each
  // place that hands on a token, rather than a choice among all of them.
  // It holds the output's room as a cursor of its own: a scanner that keeps
  // its copy of it in its frame lets the compiler keep the output pointer in
  // a register. Only one copy writes, and Settle hands its room back.
  template <bool Lines, TByteLook Look>
  class TFixed {
   public:
    explicit TFixed(TCodeRenderer& renderer)
        : FRenderer(&renderer), FCursor(renderer.FOut.Claim()) {}
    void Token(TTokenKind kind, std::string_view bytes) {
      FRenderer->TokenFixed<Lines, Look>(kind, bytes, FCursor);
    }
    // A token of any bytes, whatever its kind: the scanners' own keywords
    // are words, which go out unescaped, but a keyword of a language
    // definition may be "<<" or "&&".
    void AnyToken(TTokenKind kind, std::string_view bytes) {
      FRenderer->TokenFixed<Lines, Look, false>(kind, bytes, FCursor);
    }
    // The bytes of a token without its markup, its tabs as spaces or not: a
    // part of a long one.
    void Bytes(bool tabs, std::string_view bytes) {
      if (tabs)
        FRenderer->WriteBytes<true, Lines, Look>(bytes, FCursor);
      else
        FRenderer->WriteBytes<false, Lines, Look>(bytes, FCursor);
    }
    void Settle() { FRenderer->FOut.Settle(FCursor); }
    // Bytes a scanner looked through far ahead, to be read again later.
    void LetGoSearched(const char* from, const char* to) const {
      if (FRenderer->FSource.LetGo)
        FRenderer->FSource.LetGo(from, to);
    }

   private:
    TCodeRenderer* FRenderer;
    TByteSink::TCursor FCursor;
  };

  // Calls scan with this renderer as the TFixed of its variant.
  template <typename Scan>
  void WithFixedVariant(Scan&& scan) {
    if (FLines)
      WithLook<true>(scan);
    else
      WithLook<false>(scan);
  }

  void Token(TTokenKind kind, std::string_view bytes) {
    WithFixedVariant([&](auto& fixed) {
      fixed.Token(kind, bytes);
      fixed.Settle();
    });
  }

 private:
  // The writes of a token go to the cursor c, which holds the output's room.
  using TCursor = TByteSink::TCursor;

  template <bool Lines, typename Scan>
  void WithLook(Scan& scan) {
    if constexpr (Lines) {  // a format's line breaks always need a look
      if (FLook == TByteLook::Format) {
        TFixed<true, TByteLook::Format> fixed(*this);
        scan(fixed);
        return;
      }
    }
    if (FLook == TByteLook::Decoded) {
      TFixed<Lines, TByteLook::Decoded> fixed(*this);
      scan(fixed);
    } else if (FLook == TByteLook::Controls) {
      TFixed<Lines, TByteLook::Controls> fixed(*this);
      scan(fixed);
    } else {
      TFixed<Lines, TByteLook::None> fixed(*this);
      scan(fixed);
    }
  }

  // Lines: line breaks need a look (numbering, CR LF, a format's markup).
  // Look: what else.
  // Words: a keyword, reserved word or directive is a word of a list.
  template <bool Lines, TByteLook Look, bool Words = true>
  void TokenOf(TTokenKind kind, std::string_view bytes, TCursor& c) {
    // A line's number comes before the markup of the token that starts it.
    if constexpr (Lines)
      if (FLinePending)
        Through(c, [&] { StartLine(); });
    const TMarkupCopy& markup = FMarkup[IndexOf(kind)];
    if constexpr (Look == TByteLook::Format)
      FOpenKind = kind;  // for markup ended and started again at a line break
    switch (kind) {
      case TTokenKind::Code:
      case TTokenKind::Preprocessor:  // code too: its tabs are spaces
        WriteMarkup(markup.Start, c);
        WriteTokenBytes<true, Lines, Look>(bytes, c);
        WriteEnd<Look>(markup, c);
        break;
      case TTokenKind::Keyword:
      case TTokenKind::ReservedWord:
      case TTokenKind::Directive:
        if constexpr (Look != TByteLook::Format && Words) {
          WriteWord(markup, bytes, c);
          break;
        }
        [[fallthrough]];  // a format may escape an underscore
      default:
        WriteMarkup(markup.Start, c);
        WriteTokenBytes<false, Lines, Look>(bytes, c);
        WriteEnd<Look>(markup, c);
        break;
    }
  }

  // A token's end markup; in a format, not again after the break that ends
  // the token, where it was ended before the line's end.
  template <TByteLook Look, typename Markup>
  void WriteEnd(const Markup& markup, TCursor& c) {
    if constexpr (Look == TByteLook::Format)
      if (std::exchange(FKindEnded, false))
        return;
    WriteMarkup(markup.End, c);
  }

  // A token's bytes escaped; one of many MB in parts, on threads.
  template <bool Tabs, bool Lines, TByteLook Look>
  void WriteTokenBytes(std::string_view bytes, TCursor& c) {
    if (bytes.size() >= 4 * LongTokenPart() && FSource.Threads > 1 &&
        (!FSource.PartLongToken || FSource.PartLongToken(bytes))) [[unlikely]]
      Through(c, [&] { WriteLongToken(Tabs, bytes); });
    else
      WriteBytes<Tabs, Lines, Look>(bytes, c);
  }

  template <bool Lines, TByteLook Look, bool Words = true>
  void TokenFixed(TTokenKind kind, std::string_view bytes, TCursor& c) {
    if (bytes.empty())
      return;
    if (bytes.data() >= FReleaseAt) [[unlikely]]
      ReleaseBehind(bytes.data());
    TokenOf<Lines, Look, Words>(kind, bytes, c);
  }

  // Does write with the sink itself, the cursor's room handed back first and
  // taken again after.
  template <typename Write>
  void Through(TCursor& c, Write&& write) {
    FOut.Settle(c);
    write();
    c = FOut.Claim();
  }

  // The four bytes that become entities, and Extra.
  template <char... Extra>
  struct TEntityStops {
    static constexpr bool Contains(char ch) {
      return ch == '&' || ch == '<' || ch == '>' || ch == '"' || ((ch == Extra) || ...);
    }
#if defined(QUILLMAR_SSE2)
    // The ampersand and the quotation mark (0x26, 0x22) differ only in bit 2,
    // the angle brackets (0x3C, 0x3E) only in bit 1: with that bit set, one
    // compare finds both of a pair, and nothing else.
    static unsigned Mask16(__m128i v) {
      __m128i in =
          _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(0x04)), _mm_set1_epi8(0x26)),
                       _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(0x02)), _mm_set1_epi8(0x3E)));
      ((in = _mm_or_si128(in, _mm_cmpeq_epi8(v, _mm_set1_epi8(Extra)))), ...);
      return static_cast<unsigned>(_mm_movemask_epi8(in));
    }
#endif
  };

  template <bool Tabs, bool Lines>
  using TBaseStops = std::conditional_t<
      Lines, std::conditional_t<Tabs, TEntityStops<'\t', '\r', '\n'>, TEntityStops<'\r', '\n'>>,
      std::conditional_t<Tabs, TEntityStops<'\t'>, TEntityStops<>>>;

  // The stops of a set, and what Look adds: the control characters' starts,
  // or those and every byte from 0x80 on.
  template <typename Base, TByteLook Look>
  struct TStops {
    static constexpr bool Contains(char ch) {
      return Base::Contains(ch) || (Look != TByteLook::None && TControlStarts::Contains(ch)) ||
             ((Look == TByteLook::Decoded || Look == TByteLook::Format) &&
              static_cast<unsigned char>(ch) >= 0x80);
    }
#if defined(QUILLMAR_SSE2)
    static unsigned Mask16(__m128i v) {
      if constexpr (Look == TByteLook::None)
        return Base::Mask16(v);
      else if constexpr (Look == TByteLook::Controls)
        return Base::Mask16(v) | static_cast<unsigned>(_mm_movemask_epi8(TControlStarts::In16(v)));
      else  // Decoded, Format: the high bit is every byte from 0x80 on
        return Base::Mask16(v) |
               static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(v, TControlStarts::In16(v))));
    }
#endif
  };

  // The bytes escaped. Sixteen at a time where they can be read: all sixteen
  // are stored, and as many taken as come before the first byte to escape, so
  // plain runs cost no copy of their own.
  template <bool Tabs, bool Lines, TByteLook Look>
  void WriteBytes(std::string_view bytes, TCursor& c) {
    if constexpr (Look == TByteLook::Format) {
      WriteBytesByTable<Lines>(bytes, c);
      return;
    }
    using Stops = TStops<TBaseStops<Tabs, Lines>, Look>;
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
#if defined(QUILLMAR_SSE2)
    // Most tokens lie inside the text with sixteen bytes after them: then every
    // load can be made, and the bits from the token's end on mark a stop that
    // ends the token. Plain is at most sixteen, past which nothing was looked at.
    if (at >= FReadableBegin && FReadableEnd - end >= 16) [[likely]] {
      for (;;) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(FOut.Room(c, 16)), v);
        const std::size_t left = std::min<std::size_t>(static_cast<std::size_t>(end - at), 16);
        const unsigned mask = Stops::Mask16(v) | ~0u << left;
        const unsigned plain = static_cast<unsigned>(__builtin_ctz(mask));
        c.Next += plain;
        at += plain;
        if (at == end)
          return;
        if (plain < 16)
          at += WriteStop<Lines, Look>(at, bytes, c);
      }
    }
#endif
    while (at < end) {
#if defined(QUILLMAR_SSE2)
      if (end - at >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(FOut.Room(c, 16)), v);
        if (const unsigned mask = Stops::Mask16(v); mask != 0) {
          const unsigned plain = static_cast<unsigned>(__builtin_ctz(mask));
          c.Next += plain;
          at += plain;
          at += WriteStop<Lines, Look>(at, bytes, c);
        } else {
          c.Next += 16;
          at += 16;
        }
        continue;
      }
#endif
      if (!Stops::Contains(*at)) {
        *FOut.Room(c, 1) = *at;
        ++c.Next;
        ++at;
      } else {
        at += WriteStop<Lines, Look>(at, bytes, c);
      }
    }
  }

  // The bytes escaped as a format beside HTML has them: its own escapes
  // (FEscaped) besides what Format looks at; sixteen at a time where they can
  // be read, its escapes compared one by one. Its tabs are always spaces.
  template <bool Lines>
  void WriteBytesByTable(std::string_view bytes, TCursor& c) {
    using Stops = TStops<TBaseStops<true, Lines>, TByteLook::Format>;
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
#if defined(QUILLMAR_SSE2)
    // A format may stop at every few bytes (LaTeX at each space): the stops of
    // a block of sixteen are found once, and each run to the next stop is
    // stored in one move.
    if (at >= FReadableBegin && FReadableEnd - end >= 16) [[likely]] {
      for (;;) {
        const char* const block = at;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
        __m128i escaped = _mm_setzero_si128();
        for (std::size_t i = 0; i < FEscapeCount; ++i)
          escaped = _mm_or_si128(escaped, _mm_cmpeq_epi8(v, _mm_set1_epi8(FEscapeBytes[i])));
        const std::size_t left = std::min<std::size_t>(static_cast<std::size_t>(end - block), 16);
        // Bits from 16 on are set: a block without another stop ends there.
        const unsigned mask =
            Stops::Mask16(v) | static_cast<unsigned>(_mm_movemask_epi8(escaped)) | ~0u << left;
        for (;;) {
          const auto offset = static_cast<unsigned>(at - block);
          const unsigned plain = static_cast<unsigned>(__builtin_ctz(mask >> offset));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(FOut.Room(c, 16)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
          c.Next += plain;
          at += plain;
          if (at == end)
            return;
          if (at - block >= 16)
            break;
          at += WriteStop<Lines, TByteLook::Format>(at, bytes, c);
          if (at == end)
            return;
          if (at - block >= 16)
            break;
        }
      }
    }
#endif
    while (at < end) {
      const char* const run = at;
      while (at < end && !FEscaped[static_cast<unsigned char>(*at)] && !Stops::Contains(*at))
        ++at;
      if (at > run) {
        const auto size = static_cast<std::size_t>(at - run);
        std::memcpy(FOut.Room(c, size), run, size);
        c.Next += size;
      }
      if (at < end)
        at += WriteStop<Lines, TByteLook::Format>(at, bytes, c);
    }
  }

  // What a byte that needs escaping becomes; at points into bytes. Gives how
  // many bytes it took: one, or the whole of a control character.
  template <bool Lines, TByteLook Look>
  std::size_t WriteStop(const char* at, std::string_view bytes, TCursor& c) {
    const auto byte = static_cast<unsigned char>(*at);
    // The entities and a tab's spaces, the most of what is escaped, come from
    // a table in one move: which of them a byte is would be hard to foretell.
    if (byte < kStopTexts && FStopSize[byte] <= kStopText) [[likely]] {
      std::memcpy(FOut.Room(c, kStopText), FStopText[byte].Bytes, kStopText);
      c.Next += FStopSize[byte];
      return 1;
    }
    switch (*at) {
      case '\t':
        WriteMarkup(FTab, c);  // more spaces than the table holds
        break;
      case '\r': {
        const bool more = at + 1 < bytes.data() + bytes.size();
        if (more && at[1] == '\n') {
          if constexpr (Look != TByteLook::Format)  // else the break's markup comes first
            Put("\r", 1, c);
          break;  // the line ends at the LF
        }
        if constexpr (Look == TByteLook::Format)
          Through(c, [&] { MarkedBreak(FSource.CrLfLineBreaks ? "\r\n" : "\r", more); });
        else {
          Put("\r\n", FSource.CrLfLineBreaks ? 2 : 1, c);
          LineBroken(more, c);
        }
        break;
      }
      case '\n': {
        const bool after_cr = at > bytes.data() && at[-1] == '\r';
        const bool more = at + 1 < bytes.data() + bytes.size();
        if constexpr (Look == TByteLook::Format) {
          Through(c,
                  [&] { MarkedBreak(FSource.CrLfLineBreaks || after_cr ? "\r\n" : "\n", more); });
          break;
        }
        if (FSource.CrLfLineBreaks && !after_cr)
          Put("\r\n", 2, c);
        else
          Put("\n", 1, c);
        LineBroken(more, c);
        break;
      }
      default:
        if constexpr (Look == TByteLook::Controls) {
          const std::size_t from = static_cast<std::size_t>(at - bytes.data());
          std::size_t to = from + 1;
          Through(c, [&] { to = WriteControl(bytes, from); });
          return to - from;
        } else if constexpr (Look == TByteLook::Decoded || Look == TByteLook::Format) {
          return WriteDecoded(bytes, static_cast<std::size_t>(at - bytes.data()), c);
        }
        break;
    }
    return 1;
  }

  // A short text, stored in one move: text has at least eight bytes to read
  // (a literal's own and whatever follows it in the program's constants would
  // not do), so the eight are copied from a padded copy.
  void Put(const char* text, std::size_t size, TCursor& c) {
    char padded[8] = {};
    std::memcpy(padded, text, size);
    std::memcpy(FOut.Room(c, 8), padded, 8);
    c.Next += size;
  }

  // A markup text (or the spaces of a tab) as the hot paths write it: kept
  // in a buffer of kCopy bytes, so that a short one is stored in one
  // fixed-size move of all of them, of which only its own are taken.
  static constexpr std::size_t kCopy = 32;
  struct TCopyText {
    char Bytes[kCopy] = {};
    std::size_t Size = 0;
    const std::string* Long = nullptr;  // the text, when it does not fit
  };
  struct TMarkupCopy {
    TCopyText Start;
    TCopyText End;
  };
  static TCopyText CopyTextOf(const std::string& text);

  // What each byte below kStopTexts that is escaped becomes, when it is no
  // longer than kStopText (as written into the table: a longer one has a
  // size above it): the four entities (or the bytes themselves, for a
  // format that does not escape them), the spaces of a tab, the format's
  // escapes.
  static constexpr std::size_t kStopTexts = 128;
  static constexpr std::size_t kStopText = 16;
  struct TStopText {
    char Bytes[kStopText] = {};
  };
  std::array<TStopText, kStopTexts> FStopText{};
  std::array<std::uint8_t, kStopTexts> FStopSize{};

  // A word (letters, digits and underscores only, nothing to escape) between
  // its markup, in one room. A word of up to sixteen bytes that may be read
  // sixteen at a time, between markup that fits its buffers, is stored in
  // fixed-size moves.
  void WriteWord(const TMarkupCopy& markup, std::string_view word, TCursor& c) {
    const std::size_t start = markup.Start.Size, end = markup.End.Size;
    if (markup.Start.Long == nullptr && markup.End.Long == nullptr && word.size() <= 16 &&
        word.data() >= FReadableBegin && FReadableEnd - word.data() >= 16) [[likely]] {
      char* out = FOut.Room(c, kCopy + 16 + kCopy);
      std::memcpy(out, markup.Start.Bytes, kCopy);
      std::memcpy(out + start, word.data(), 16);
      std::memcpy(out + start + word.size(), markup.End.Bytes, kCopy);
      c.Next += start + word.size() + end;
      return;
    }
    char* out = FOut.Room(c, start + word.size() + end);
    std::memcpy(out, MarkupBytes(markup.Start), start);
    std::memcpy(out + start, word.data(), word.size());
    std::memcpy(out + start + word.size(), MarkupBytes(markup.End), end);
    c.Next += start + word.size() + end;
  }

  static const char* MarkupBytes(const TCopyText& text) {
    return text.Long != nullptr ? text.Long->data() : text.Bytes;
  }

  void WriteMarkup(const TCopyText& text, TCursor& c) {
    if (text.Size == 0)
      return;
    if (text.Long != nullptr) [[unlikely]] {
      Through(c, [&] { FOut.Write(*text.Long); });
      return;
    }
    std::memcpy(FOut.Room(c, kCopy), text.Bytes, kCopy);
    c.Next += text.Size;
  }

  void WriteMarkup(const std::string& text) {
    if (!text.empty())
      FOut.Write(text);
  }

  void ReleaseBehind(const char* done);

  // A token of four parts or more is escaped in parts of about
  // kLongTokenPart bytes (LongTokenPart), each by a renderer of its own on a
  // thread of its own, and the parts written in order as they are done
  // (WriteLongToken).
  static constexpr std::size_t kLongTokenPart = std::size_t{1} << 20;
  std::size_t LongTokenPart() const {
    return FSource.LongTokenPart != 0 ? FSource.LongTokenPart : kLongTokenPart;
  }
  void WriteLongToken(bool tabs, std::string_view bytes);
  // The control character (or a byte that only may start one) at bytes[at],
  // written; gives where the bytes go on.
  std::size_t WriteControl(std::string_view bytes, std::size_t at);
  // The character at bytes[at] (from 0x80 on, or a C0 control or DEL), decoded
  // as the source's Decoding says, with its stand-in where it needs one; gives
  // how many bytes it took.
  std::size_t WriteDecoded(std::string_view bytes, std::size_t at, TCursor& c);
  // The same through the style's CodePoints.
  std::size_t WriteCodePoint(std::string_view bytes, std::size_t at, TCursor& c);
  static std::string TabText(const TRenderStyle& style);
  // Whether the style is a format beside HTML's: escapes of its own, line
  // markup, or characters written its own way.
  static bool IsOwnFormat(const TRenderStyle& style);
  static TByteLook LookOf(const TRenderStyle& style, const TSourceOptions& source);
  // A line ended; more_follows when the token goes on after the break.
  void LineBroken(bool more_follows);
  // A line break of the source for a format with LineEnd or LineOpen: the
  // kind's markup ended before it when the token goes on after it, and
  // started again on the next line.
  void MarkedBreak(std::string_view text, bool more_follows);
  void LineBroken(bool more_follows, TCursor& c) {
    if (FNumbering)  // else nothing is written
      Through(c, [&] { LineBroken(more_follows); });
  }
  void StartLine();

  const TRenderStyle& FStyle;
  TByteSink& FOut;
  const TSourceOptions FSource;
  const char* FReadableBegin;
  const char* FReadableEnd;
  const char* FReleaseAt;  // where the next release is due; never without Release
  const std::string FTabText;
  const TCopyText FTab;
  std::array<TMarkupCopy, kTokenKindCount> FMarkup;
  const bool FNumbering;  // lines are counted: numbered or marked
  const TByteLook FLook;
  const bool FLines;  // line breaks need a look: numbering, CR LF or a format's markup
  // The bytes a format beside HTML escapes, looked at one at a time.
  std::array<bool, 256> FEscaped{};
  // The same bytes in a list, but the tab, which the search stops at anyway.
  std::array<char, kStopTexts> FEscapeBytes{};
  std::size_t FEscapeCount = 0;
  TTokenKind FOpenKind = TTokenKind::Code;  // of the token being written, in a format
  bool FKindEnded = false;                  // the token's markup ended at the break that ends it
  bool FLineMarked;                         // MarkOpen written on the line being written
  bool FLinePending;                        // the next byte of source starts a line
  std::uint64_t FLine;
};

}  // namespace quillmar
