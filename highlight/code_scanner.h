// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/char_class.h"
#include "highlight/scan_state.h"
#include "highlight/token_kind.h"

namespace quillmar {

// What both highlighters share: one pass over the text that tells a sink what
// each run of bytes is, with sink.Token(kind, bytes). Plain code between marked
// tokens goes out as one Code token, so the sink sees few, long runs.
//
// Derived supplies Word(start, end) for each word of code and Act(ch) for each
// byte of code in CodeStops (ch has been read; FPos stands behind it). Either
// may Emit a token; every byte it does not emit stays plain code. The loops
// skip whole runs of bytes that need no decision, with the same result as
// deciding byte by byte. A scan may start at any state a scan of the same
// text passed through, and stop at the first token boundary from stop on.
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
      const TBlockMasks<CodeStops> block(FText, base);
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
      at = TByteSet<false, '*'>::FindFrom(FText, at);
      if (at + 1 >= FText.size())
        return FText.size();
      if (FText[at + 1] == Closing)
        return at + 2;
    }
  }

  // The end of a comment opened by two slashes, with FPos on the second: the
  // line break, which is not part of it, or the end of the text.
  std::size_t LineCommentEnd() const { return TByteSet<false, '\r', '\n'>::FindFrom(FText, FPos); }

  // Behind the first Closing byte from FPos on, or the end of the text.
  template <char Closing>
  std::size_t ClosingEnd() const {
    const std::size_t at = TByteSet<false, Closing>::FindFrom(FText, FPos);
    return at == FText.size() ? at : at + 1;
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
