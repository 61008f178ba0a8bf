// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "base/char_class.h"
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
// deciding byte by byte.
template <typename Derived, typename CodeStops, typename Sink>
class TCodeScanner {
 protected:
  TCodeScanner(std::string_view text, Sink& sink) : FText(text), FSink(sink) {}

  void ScanCode() {
    TBlockScanner<CodeStops> scanner(FText);
    while (FPos < FText.size()) {
      std::size_t end = scanner.IdentifierEnd(FPos);
      if (end > FPos)
        Self().Word(FPos, end);
      // A word may have emitted a token that reaches past it (1.5e-3).
      FPos = std::max(FPos, end);
      FPos = scanner.PlainEnd(FPos);
      if (FPos < FText.size() && !IsIdentifierChar(FText[FPos]))
        Self().Act(FText[FPos++]);
    }
    FlushCode(FText.size());
  }

  char Peek() const { return FPos < FText.size() ? FText[FPos] : '\0'; }

  // The bytes from start to end are a token of their own; FPos moves to end.
  void Emit(TTokenKind kind, std::size_t start, std::size_t end) {
    FlushCode(start);
    FSink.Token(kind, FText.substr(start, end - start));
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
  std::size_t LineCommentEnd() const {
    return TByteSet<false, '\r', '\n'>::FindFrom(FText, FPos);
  }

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
  std::size_t FPos = 0;

 private:
  void FlushCode(std::size_t end) {
    if (end > FCodeStart)
      FSink.Token(TTokenKind::Code, FText.substr(FCodeStart, end - FCodeStart));
  }

  Derived& Self() { return static_cast<Derived&>(*this); }

  Sink& FSink;
  std::size_t FCodeStart = 0;  // where the plain code not yet handed on begins
};

}  // namespace quillmar
