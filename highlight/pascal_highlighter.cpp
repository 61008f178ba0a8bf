// SPDX-License-Identifier: MIT
#include "highlight/pascal_highlighter.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "base/char_class.h"
#include "highlight/code_scanner.h"
#include "highlight/highlighter.h"

namespace quillmar {

namespace {

// Bytes of code that begin a string or a comment (the parenthesis only before
// an asterisk, the slash before a slash), or end a statement; with more
// categories also a number written with a sign in front: $FF, #13, &777, %1010.
using CodeStops =
    TCodeStops<TByteSet<false, '\'', ';', '{'>, TBytePair<'(', '*'>, TBytePair<'/', '/'>>;
using MoreCodeStops = TCodeStops<TByteSet<false, '\'', ';', '{', '$', '#', '&', '%'>,
                                 TBytePair<'(', '*'>, TBytePair<'/', '/'>>;

constexpr bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

constexpr bool IsHexDigit(char ch) {
  return IsDigit(ch) || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// Directives that count only in statements led by one of a few words.
struct TDirectiveContext {
  std::string_view Directive;
  std::array<std::string_view, 3> LeadingWords;
};

constexpr std::array<TDirectiveContext, 11> kDirectiveContexts{{
    {"automated", {"property"}},
    {"implements", {"property"}},
    {"nodefault", {"property"}},
    {"read", {"property"}},
    {"readonly", {"property"}},
    {"resident", {"property"}},
    {"stored", {"property"}},
    {"write", {"property"}},
    {"writeonly", {"property"}},
    {"index", {"export", "property", "external"}},
    {"name", {"export", "external"}},
}};

constexpr unsigned kReservedWord = 1;  // found in the first list
constexpr unsigned kDirective = 2;     // found in the second

// More marks numbers and compiler directives as well; the default scanner
// leaves numbers plain code and directives comments, as it always has.
template <typename Sink, bool More>
class TPascalScanner
    : public TCodeScanner<TPascalScanner<Sink, More>,
                          std::conditional_t<More, MoreCodeStops, CodeStops>, Sink> {
  using Base = TCodeScanner<TPascalScanner<Sink, More>,
                            std::conditional_t<More, MoreCodeStops, CodeStops>, Sink>;
  friend Base;
  using Base::Emit;
  using Base::FPos;
  using Base::FText;
  using Base::Peek;

 public:
  TPascalScanner(std::string_view text, const TWordTable& words, Sink& sink, TScanState from,
                 std::size_t stop)
      : Base(text, sink, from.Pos, stop), FWords(words), FLeadingWord(from.LeadingWord) {}

  // One loop with everything it calls inlined, the scanner a local of it:
  // the per-token calls are most of the work, and the scanner's state and the
  // output's cursor may then stay in registers.
  [[gnu::flatten]] static TScanState Scan(std::string_view text, const TWordTable& words,
                                          Sink& sink, TScanState from, std::size_t stop) {
    TPascalScanner scanner(text, words, sink, from, stop);
    scanner.ScanCode();
    return {scanner.FPos, scanner.FLeadingWord};
  }

 private:
  void Word(std::size_t start, std::size_t end) {
    const std::string_view word(FText.data() + start, end - start);
    // A word right behind an ampersand (&begin, &type) is a name, whatever
    // the lists hold. The byte before a word is always code's: strings and
    // comments end in other bytes.
    const bool escaped = start > 0 && FText[start - 1] == '&';
    // The first word of a statement is its leading word, itself included; an
    // escaped one with its ampersand, so that &property leads no property.
    if (FLeadingWord.empty())
      FLeadingWord = escaped ? std::string_view(FText.data() + start - 1, end - start + 1) : word;
    if constexpr (More) {
      if (IsDigit(word.front())) {
        Emit(TTokenKind::Number, start, DecimalEnd(end));
        return;
      }
    }
    if (escaped)
      return;
    const TWordTable::THit hit = FWords.Find(word, FText.data() + FText.size());
    if (hit.Lists & kReservedWord)
      Emit(TTokenKind::ReservedWord, start, end);
    else if ((hit.Lists & kDirective) && IsDirectiveInContext(hit.Lower, FLeadingWord))
      Emit(TTokenKind::Directive, start, end);
  }

  void Act(char ch) {
    const std::size_t start = FPos - 1;
    switch (ch) {
      case '\'':
        Emit(TTokenKind::String, start, Peek() == '\'' ? QuotesEnd(start) : StringEnd());
        break;
      case '(':
        if (Peek() == '*')
          Emit(CommentKind(start + 2), start, Base::template StarCommentEnd<')'>());
        break;
      case '/':
        if (Peek() == '/')
          Emit(TTokenKind::Comment, start, Base::LineCommentEnd());
        break;
      case ';':
        FLeadingWord = {};
        break;
      case '{':
        Emit(CommentKind(start + 1), start, Base::template ClosingEnd<'}'>());
        break;
      default:
        if constexpr (More)
          SignedNumber(ch, start);
        break;
    }
  }

  // A comment whose body starts at body is a compiler directive when the
  // body begins with a dollar sign, and more categories are marked.
  TTokenKind CommentKind(std::size_t body) const {
    if constexpr (More)
      if (body < FText.size() && FText[body] == '$')
        return TTokenKind::CompilerDirective;
    return TTokenKind::Comment;
  }

  // $FF, #13, #$0D, &777 and %1010: the sign and the digits of its base,
  // with digit separators after the first digit ($FF_FF). A binary number
  // has always taken them from the start.
  void SignedNumber(char ch, std::size_t start) {
    std::size_t pos = FPos;
    if (ch == '#' && pos < FText.size() && FText[pos] == '$')
      ch = FText[pos++];
    auto digits = [&](auto is_digit) {
      const std::size_t first = pos;
      while (pos < FText.size() && (is_digit(FText[pos]) || (pos > first && FText[pos] == '_')))
        ++pos;
      return pos > first;
    };
    bool found = false;
    if (ch == '$')
      found = digits(IsHexDigit);
    else if (ch == '#')
      found = digits(IsDigit);
    else if (ch == '&')
      found = digits([](char c) { return c >= '0' && c <= '7'; });
    else if (ch == '%')
      found = digits([](char c) { return c == '0' || c == '1' || c == '_'; });
    if (found)
      Emit(TTokenKind::Number, start, pos);
  }

  // The end of a decimal number whose digits end at pos: a fraction (but not
  // the .. of a range) and an exponent with its sign, as in 1.5e-3.
  std::size_t DecimalEnd(std::size_t pos) const {
    auto at = [&](std::size_t i) { return i < FText.size() ? FText[i] : '\0'; };
    if (at(pos) == '.' && IsDigit(at(pos + 1)))
      pos = TIdentifierChars::SkipFrom(FText, pos + 1);
    const char last = FText[pos - 1];
    if ((last == 'e' || last == 'E') && (at(pos) == '+' || at(pos) == '-') && IsDigit(at(pos + 1)))
      pos = TIdentifierChars::SkipFrom(FText, pos + 1);
    return pos;
  }

  // Behind the apostrophe that closes the string opened before FPos, or the
  // end of the text. A doubled apostrophe inside is one of the string's
  // characters, so 'it''s' is one string.
  std::size_t StringEnd() {
    std::size_t end = Base::template ClosingEnd<'\''>();
    while (end < FText.size() && FText[end] == '\'') {
      FPos = end + 1;
      end = Base::template ClosingEnd<'\''>();
    }
    return end;
  }

  // The end of a string opened at start by two apostrophes or more. An odd
  // number of three or more with a line break behind opens a string of
  // lines, which ends behind the first as many apostrophes in a row (or at
  // the end of the text) and holds anything else, apostrophes among it.
  // Other runs open a string as a single apostrophe does.
  std::size_t QuotesEnd(std::size_t start) {
    std::size_t open = FPos + 1;
    while (open < FText.size() && FText[open] == '\'')
      ++open;
    const std::size_t quotes = open - start;
    if (quotes < 3 || quotes % 2 == 0 || open == FText.size() ||
        (FText[open] != '\r' && FText[open] != '\n'))
      return StringEnd();
    for (std::size_t at = open;;) {
      at = TByteSet<false, '\''>::FindFrom(FText, at);
      if (at == FText.size())
        return at;
      std::size_t run = at + 1;
      while (run < FText.size() && run - at < quotes && FText[run] == '\'')
        ++run;
      if (run - at == quotes)
        return run;
      at = run;
    }
  }

  const TWordTable& FWords;       // list 0 the reserved words, list 1 the directives
  std::string_view FLeadingWord;  // the current statement's first word, as written
};

}  // namespace

bool IsDirectiveInContext(std::string_view lower_word, std::string_view leading_word) {
  for (const auto& context : kDirectiveContexts) {
    if (context.Directive != lower_word)
      continue;
    // The table's unused places are empty, and no statement is led by nothing.
    return !leading_word.empty() &&
           std::find(context.LeadingWords.begin(), context.LeadingWords.end(), leading_word) !=
               context.LeadingWords.end();
  }
  return true;
}

TScanState ScanPascalCode(std::string_view text, const TWordTable& words, TCodeRenderer& sink,
                          bool more, TScanState from, std::size_t stop) {
  TScanState end;
  sink.WithFixedVariant([&](auto& fixed) {
    using Sink = std::remove_reference_t<decltype(fixed)>;
    end = more ? TPascalScanner<Sink, true>::Scan(text, words, fixed, from, stop)
               : TPascalScanner<Sink, false>::Scan(text, words, fixed, from, stop);
  });
  return end;
}

TRenderStyle RenderStyleOf(const TPascalCodeStyle& style) {
  TRenderStyle render;
  render.CodeStart = style.CodeStart;
  render.CodeEnd = style.CodeEnd;
  render[TTokenKind::ReservedWord] = {style.ReservedWordsStart, style.ReservedWordsEnd};
  render[TTokenKind::Directive] = {style.DirectivesStart, style.DirectivesEnd};
  render[TTokenKind::Comment] = {style.CommentsStart, style.CommentsEnd};
  render.TabLength = style.TabLength;
  return render;
}

std::string ConvertPascalCode(std::string source, const TPascalCodeStyle& style,
                              const THighlightContext& context) {
  return RenderCodeToString(TLanguage::Delphi, source, RenderStyleOf(style), context);
}

}  // namespace quillmar
