// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/char_class.h"
#include "base/vector.h"
#include "highlight/scan_state.h"
#include "highlight/token_kind.h"

namespace quillmar {

// A byte that matters in code only when Second follows it, as the slash of //.
template <char First, char Second>
struct TBytePair {};

// The bytes of code a scanner acts on: each of Singles wherever it stands,
// and the first byte of each of Pairs where the pair's second follows it. A
// pair keeps the bytes that need no action (a parenthesis without an
// asterisk) out of the loop's decisions.
template <typename Singles, typename... Pairs>
struct TCodeStops;

template <typename Singles, char... First, char... Second>
struct TCodeStops<Singles, TBytePair<First, Second>...> {
  static constexpr bool kPairs = sizeof...(First) > 0;
  // Whether ch, with next after it ('\0' at the end of the text), is a stop.
  static constexpr bool Contains(char ch, char next) {
    return Singles::Contains(ch) || ((ch == First && next == Second) || ...);
  }
#if defined(QUILLMAR_SSE2)
  // The same for the sixteen bytes v, with the sixteen that follow each of
  // them in next.
  static unsigned Mask16(__m128i v, [[maybe_unused]] __m128i next) {
    unsigned mask = Singles::Mask16(v);
    ((mask |= static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
          _mm_cmpeq_epi8(v, _mm_set1_epi8(First)), _mm_cmpeq_epi8(next, _mm_set1_epi8(Second)))))),
     ...);
    return mask;
  }
#endif
};

// The 64 bytes of code from pos (fewer at the text's end) as two bit masks:
// bit i of Identifiers is set when byte pos + i is an identifier character,
// of Stops_ when it is a stop. Bits past the end of the text are clear.
// Whole blocks take four sixteen-byte compares (and the bytes after them, for
// pairs) rather than a look at each byte.
template <typename Stops>
struct TCodeMasks {
  std::uint64_t Identifiers = 0;
  std::uint64_t Stops_ = 0;
  std::size_t Count = 0;  // bytes covered, 64 but at the end of the text

  TCodeMasks(std::string_view text, std::size_t pos) {
    const std::size_t left = text.size() - pos;
#if defined(QUILLMAR_SSE2)
    // A pair's second may be the byte after the block.
    if (left >= (Stops::kPairs ? 65 : 64)) {
      Count = 64;
      for (int i = 0; i < 4; ++i) {
        const char* at = text.data() + pos + 16 * i;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i next =
            Stops::kPairs ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)) : v;
        Identifiers |= std::uint64_t{TIdentifierChars::Mask16(v)} << (16 * i);
        Stops_ |= std::uint64_t{Stops::Mask16(v, next)} << (16 * i);
      }
      return;
    }
#endif
    Count = left < 64 ? left : 64;
    for (std::size_t i = 0; i < Count; ++i) {
      const char ch = text[pos + i];
      if (IsIdentifierChar(ch))
        Identifiers |= std::uint64_t{1} << i;
      if (Stops::Contains(ch, i + 1 < left ? text[pos + i + 1] : '\0'))
        Stops_ |= std::uint64_t{1} << i;
    }
  }
};

// What both highlighters share: one pass over the text that tells a sink what
// each run of bytes is, with sink.Token(kind, bytes). Plain code between marked
// tokens goes out as one Code token, so the sink sees few, long runs.
//
// Derived supplies Word(start, end) for each word of code and Act(ch) for each
// stop of code in CodeStops, a TCodeStops (ch has been read; FPos stands
// behind it). Either may Emit a token; every byte it does not emit stays plain
// code. The loops skip whole runs of bytes that need no decision, with the
// same result as deciding byte by byte. A scan may start at any state a scan
// of the same text passed through, and stop at the first token boundary from
// stop on.
template <typename Derived, typename CodeStops, typename Sink>
class TCodeScanner {
 protected:
  TCodeScanner(std::string_view text, Sink& sink, std::size_t from, std::size_t stop)
      : FText(text),
        FPos(from),
        FSink(sink),
        FStop(std::min(stop, text.size())),
        FCodeStart(from) {}

  // A block of 64 bytes at a time: its word starts and stops in order, from
  // the block's bit masks. A word is looked up whole, however far it runs; an
  // action that moves past its byte (a string, a comment) starts a new block
  // where it ends. FPos is never inside a word when a block starts.
  void ScanCode() {
    while (FPos < FStop) {
      const std::size_t base = FPos;
      const TCodeMasks<CodeStops> block(FText, base);
      const std::uint64_t starts = block.Identifiers & ~(block.Identifiers << 1);
      std::uint64_t events = starts | block.Stops_;
      std::size_t next = base + block.Count;
      if (next > FStop) [[unlikely]] {
        // Only the events before the stop; a token that starts there may
        // reach past it.
        events &= (std::uint64_t{1} << (FStop - base)) - 1;
        next = FStop;
      }
      while (events != 0) {
        const unsigned at = static_cast<unsigned>(std::countr_zero(events));
        const std::size_t pos = base + at;
        if ((block.Stops_ >> at) & 1) {
          FPos = pos + 1;
          Self().Act(FText[pos]);
          if (FPos > pos + 1) {
            next = FPos;
            break;
          }
          events &= events - 1;
          continue;
        }
        const unsigned length = static_cast<unsigned>(std::countr_one(block.Identifiers >> at));
        std::size_t end = pos + length;
        if (at + length >= 64)
          end = TIdentifierChars::SkipFrom(FText, base + 64);
        FPos = end;
        Self().Word(pos, end);
        // A word may have been the start of a token that reaches past it
        // (1.5e-3), or run to the block's end.
        if (FPos > end || at + length >= 64) {
          next = FPos;
          break;
        }
        events &= ~std::uint64_t{0} << (at + length);
      }
      FPos = std::max(next, FPos);  // past next only for a word across a stop
    }
    FlushCode(FPos);
    FSink.Settle();
  }

  char Peek() const { return FPos < FText.size() ? FText[FPos] : '\0'; }

  // The bytes from start to end are a token of their own; FPos moves to end.
  void Emit(TTokenKind kind, std::size_t start, std::size_t end) {
    FlushCode(start);
    FSink.Token(kind, std::string_view(FText.data() + start, end - start));
    FCodeStart = FPos = end;
  }

  // The end of a comment opened by a character and an asterisk ("/*", "(*"),
  // with FPos on the asterisk: behind the first asterisk and closing after
  // the opening pair, or the end of the text.
  template <char Closing>
  std::size_t StarCommentEnd() const {
    for (std::size_t at = FPos + 1;; ++at) {
      at = FindAhead<TByteSet<false, '*'>>(at);
      if (at + 1 >= FText.size())
        return FText.size();
      if (FText[at + 1] == Closing)
        return at + 2;
    }
  }

  // The end of a comment opened by two slashes, with FPos on the second: the
  // line break, which is not part of it, or the end of the text.
  std::size_t LineCommentEnd() const { return FindAhead<TByteSet<false, '\r', '\n'>>(FPos); }

  // Behind the first Closing byte from FPos on, or the end of the text.
  template <char Closing>
  std::size_t ClosingEnd() const {
    const std::size_t at = FindAhead<TByteSet<false, Closing>>(FPos);
    return at == FText.size() ? at : at + 1;
  }

  // The first byte of Set from pos on, or the end of the text. A search that
  // runs on past a window of it (a comment or a string of many MB) hands the
  // sink each window it looked through in vain (LetGoSearched): the token's
  // bytes are read again as it is rendered, and all of them would otherwise
  // stay mapped at once.
  template <typename Set>
  std::size_t FindAhead(std::size_t pos) const {
    constexpr std::size_t kWindow = std::size_t{4} << 20;
    std::size_t end = std::min(FText.size(), pos + kWindow);
    std::size_t at = Set::FindFrom(FText.substr(0, end), pos);
    while (at == end && end < FText.size()) {
      const std::size_t from = end;
      end = std::min(FText.size(), end + kWindow);
      at = Set::FindFrom(FText.substr(0, end), from);
      if (at == end)
        FSink.LetGoSearched(FText.data() + from, FText.data() + end);
    }
    return at;
  }

  // Where the plain code not yet handed on begins: a token may not start
  // before it.
  std::size_t CodeStart() const { return FCodeStart; }

  std::string_view FText;
  std::size_t FPos;

 private:
  void FlushCode(std::size_t end) {
    if (end > FCodeStart)
      FSink.Token(TTokenKind::Code, std::string_view(FText.data() + FCodeStart, end - FCodeStart));
  }

  Derived& Self() { return static_cast<Derived&>(*this); }

  // The scanner's own copy of the sink, the one that writes: in a scanner
  // that is a local of its loop, its output cursor may stay in a register.
  Sink FSink;
  const std::size_t FStop;  // the scan ends at the first token boundary from here on
  std::size_t FCodeStart;   // where the plain code not yet handed on begins
};

}  // namespace quillmar
