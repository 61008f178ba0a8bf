// SPDX-License-Identifier: MIT
#include "highlight/c_highlighter.h"

#include <optional>
#include <string>
#include <type_traits>

#include "base/char_class.h"
#include "highlight/code_scanner.h"
#include "highlight/highlighter.h"

namespace quillmar {

namespace {

// Bytes of code that may begin a string or a comment; with more categories
// also a character literal, a preprocessor line or a number such as .5.
using CodeStops = TCodeStops<TByteSet<false, '"', '/'>>;
using MoreCodeStops = TCodeStops<TByteSet<false, '"', '/', '\'', '#', '.'>>;
using StringStops = TByteSet<false, '"', '\\'>;

constexpr std::size_t kMaxRawDelimiter = 16;

constexpr bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

// A byte that a raw string's delimiter may hold: anything printable but
// blanks, parentheses and the backslash.
constexpr bool IsRawDelimiterChar(char ch) {
  return ch > ' ' && ch < 0x7F && ch != '(' && ch != ')' && ch != '\\';
}

// The prefixes that make a quotation mark open a raw string.
bool IsRawPrefix(std::string_view word) {
  return word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR";
}

// More marks numbers, character literals and preprocessor lines as well; the
// default scanner leaves them plain code, as it always has.
template <typename Sink, bool More>
class TCScanner : public TCodeScanner<TCScanner<Sink, More>,
                                      std::conditional_t<More, MoreCodeStops, CodeStops>, Sink> {
  using Base =
      TCodeScanner<TCScanner<Sink, More>, std::conditional_t<More, MoreCodeStops, CodeStops>, Sink>;
  friend Base;
  using Base::Emit;
  using Base::FPos;
  using Base::FText;
  using Base::Peek;

 public:
  TCScanner(std::string_view text, const TWordTable& keywords, Sink& sink, TScanState from,
            std::size_t stop)
      : Base(text, sink, from.Pos, stop), FKeywords(keywords) {}

  // One loop with everything it calls inlined, the scanner a local of it:
  // the per-token calls are most of the work, and the scanner's state and the
  // output's cursor may then stay in registers.
  [[gnu::flatten]] static TScanState Scan(std::string_view text, const TWordTable& keywords,
                                          Sink& sink, TScanState from, std::size_t stop) {
    TCScanner scanner(text, keywords, sink, from, stop);
    scanner.ScanCode();
    return {scanner.FPos, {}};
  }

 private:
  void Word(std::size_t start, std::size_t end) {
    if constexpr (More) {
      if (IsDigit(FText[start])) {
        Emit(TTokenKind::Number, start, NumberEnd(end));
        return;
      }
    }
    const std::string_view word(FText.data() + start, end - start);
    if (FKeywords.Find(word, FText.data() + FText.size()).Lists != 0)
      Emit(TTokenKind::Keyword, start, end);
  }

  void Act(char ch) {
    const std::size_t start = FPos - 1;
    if (ch == '"') {
      // A quotation mark right after an apostrophe, or after an apostrophe
      // and a backslash, is a character literal.
      if (!(start >= 1 && FText[start - 1] == '\'') &&
          !(start >= 2 && FText[start - 1] == '\\' && FText[start - 2] == '\''))
        Emit(TTokenKind::String, PrefixStart(start), RawStringEnd(start).value_or(StringEnd(FPos)));
    } else if (ch == '/') {
      if (Peek() == '*')
        Emit(TTokenKind::Comment, start, Base::template StarCommentEnd<'/'>());
      else if (Peek() == '/')
        Emit(TTokenKind::Comment, start, Base::LineCommentEnd());
    } else if constexpr (More) {
      MoreAct(ch, start);
    }
  }

  void MoreAct(char ch, std::size_t start) {
    if (ch == '\'') {
      if (const std::size_t end = CharacterEnd(FPos); end != 0)
        Emit(TTokenKind::String, PrefixStart(start), end);
    } else if (ch == '.') {
      if (IsDigit(Peek()))
        Emit(TTokenKind::Number, start, NumberEnd(FPos));
    } else if (ch == '#' && StartsLine(start)) {
      Preprocessor(start);
    }
  }

  // With more, where the literal whose quotation mark or apostrophe is at
  // quote begins: at its encoding or raw prefix (L, u8, uR...), when the word
  // before it is one and still plain code. Else at quote.
  std::size_t PrefixStart(std::size_t quote) const {
    if constexpr (!More) {
      return quote;
    } else {
      std::size_t word = quote;
      while (word > 0 && IsIdentifierChar(FText[word - 1]) && quote - word < 4)
        --word;
      if (word < Base::CodeStart() || (word > 0 && IsIdentifierChar(FText[word - 1])))
        return quote;
      const std::string_view prefix = FText.substr(word, quote - word);
      const bool encoding = prefix == "L" || prefix == "u" || prefix == "U" || prefix == "u8";
      return encoding || (FText[quote] == '"' && IsRawPrefix(prefix)) ? word : quote;
    }
  }

  // Behind the quotation mark that ends the string whose body starts at pos:
  // the next one that no backslash takes, across lines, or the end of the text.
  std::size_t StringEnd(std::size_t pos) const {
    for (;;) {
      pos = StringStops::FindFrom(FText, pos);
      if (pos == FText.size())
        return pos;
      if (FText[pos] == '"')
        return pos + 1;
      pos = std::min(pos + 2, FText.size());  // the byte after a backslash is taken
    }
  }

  // For a quotation mark at quote that opens a raw string (R"delim( with one
  // of the prefixes right before it and a delimiter of at most 16 bytes):
  // behind its closing )delim", or the end of the text. Nothing otherwise.
  std::optional<std::size_t> RawStringEnd(std::size_t quote) const {
    if (quote == 0 || FText[quote - 1] != 'R')
      return std::nullopt;
    std::size_t word = quote - 1;
    while (word > 0 && IsIdentifierChar(FText[word - 1]) && quote - word < 4)
      --word;
    if ((word > 0 && IsIdentifierChar(FText[word - 1])) ||
        !IsRawPrefix(FText.substr(word, quote - word)))
      return std::nullopt;
    std::size_t open = quote + 1;
    while (open < FText.size() && open - quote - 1 <= kMaxRawDelimiter &&
           IsRawDelimiterChar(FText[open]))
      ++open;
    if (open >= FText.size() || FText[open] != '(' || open - quote - 1 > kMaxRawDelimiter)
      return std::nullopt;
    std::string closing = ")";
    closing.append(FText.substr(quote + 1, open - quote - 1));
    closing += '"';
    const std::size_t at = FText.find(closing, open + 1);
    return at == std::string_view::npos ? FText.size() : at + closing.size();
  }

  // Behind the apostrophe that closes a character literal whose body starts
  // at pos, on the same line; 0 when the line or the text ends first, and
  // the apostrophe stays plain code.
  std::size_t CharacterEnd(std::size_t pos) const {
    while (pos < FText.size()) {
      const char ch = FText[pos];
      if (ch == '\'')
        return pos + 1;
      if (ch == '\r' || ch == '\n')
        return 0;
      pos +=
          ch == '\\' && pos + 1 < FText.size() && FText[pos + 1] != '\r' && FText[pos + 1] != '\n'
              ? 2
              : 1;
    }
    return 0;
  }

  // The end of a number whose first run of identifier bytes ends at pos: the
  // digits, letters, points and digit separators of a preprocessing number,
  // and a sign right after an exponent's e or p (1.5e-3, 0x1p+4, 1'000).
  std::size_t NumberEnd(std::size_t pos) const {
    while (pos < FText.size()) {
      const char ch = FText[pos];
      const char before = FText[pos - 1];
      if (IsIdentifierChar(ch) || ch == '.')
        ++pos;
      else if ((ch == '+' || ch == '-') &&
               (before == 'e' || before == 'E' || before == 'p' || before == 'P'))
        ++pos;
      else if (ch == '\'' && pos + 1 < FText.size() && IsIdentifierChar(FText[pos + 1]))
        pos += 2;
      else
        break;
    }
    return pos;
  }

  // Whether only blanks stand between the start of its line and pos.
  bool StartsLine(std::size_t pos) const {
    while (pos > 0 && (FText[pos - 1] == ' ' || FText[pos - 1] == '\t'))
      --pos;
    return pos == 0 || FText[pos - 1] == '\n' || FText[pos - 1] == '\r';
  }

  // A preprocessor line from its # at start: to the end of the line, on over
  // backslash continuations. Strings and character literals in it are part
  // of it; its comments are comments, and a block comment that spans lines
  // takes the line on to where it ends.
  void Preprocessor(std::size_t start) {
    using Stops = TByteSet<false, '\r', '\n', '/', '"', '\'', '\\'>;
    std::size_t pos = FPos;
    for (;;) {
      pos = Stops::FindFrom(FText, pos);
      if (pos == FText.size())
        break;
      const char ch = FText[pos];
      const char next = pos + 1 < FText.size() ? FText[pos + 1] : '\0';
      if (ch == '\r' || ch == '\n')
        break;
      if (ch == '\\') {
        pos = std::min(
            pos + (next == '\r' && pos + 2 < FText.size() && FText[pos + 2] == '\n' ? 3 : 2),
            FText.size());
      } else if (ch == '"') {
        pos = StringEnd(pos + 1);
      } else if (ch == '\'') {
        const std::size_t end = CharacterEnd(pos + 1);
        pos = end != 0 ? end : pos + 1;
      } else if (next == '*') {
        Emit(TTokenKind::Preprocessor, start, pos);
        FPos = pos + 1;
        Emit(TTokenKind::Comment, pos, Base::template StarCommentEnd<'/'>());
        start = pos = FPos;
      } else if (next == '/') {
        Emit(TTokenKind::Preprocessor, start, pos);
        FPos = pos + 1;
        Emit(TTokenKind::Comment, pos, Base::LineCommentEnd());
        return;
      } else {
        ++pos;
      }
    }
    pos = std::min(pos, FText.size());
    Emit(TTokenKind::Preprocessor, start, pos);
  }

  const TWordTable& FKeywords;
};

}  // namespace

TScanState ScanCCode(std::string_view text, const TWordTable& keywords, TCodeRenderer& sink,
                     bool more, TScanState from, std::size_t stop) {
  TScanState end;
  sink.WithFixedVariant([&](auto& fixed) {
    using Sink = std::remove_reference_t<decltype(fixed)>;
    end = more ? TCScanner<Sink, true>::Scan(text, keywords, fixed, from, stop)
               : TCScanner<Sink, false>::Scan(text, keywords, fixed, from, stop);
  });
  return end;
}

TRenderStyle RenderStyleOf(const TCCodeStyle& style) {
  TRenderStyle render;
  render.CodeStart = style.CodeStart;
  render.CodeEnd = style.CodeEnd;
  render[TTokenKind::Keyword] = {style.KeywordStart, style.KeywordEnd};
  render[TTokenKind::Comment] = {style.CommentStart, style.CommentEnd};
  render.TabLength = style.TabLength;
  return render;
}

std::string ConvertCCode(std::string source, const TCCodeStyle& style,
                         const THighlightContext& context) {
  return RenderCodeToString(TLanguage::C, source, RenderStyleOf(style), context);
}

}  // namespace quillmar
