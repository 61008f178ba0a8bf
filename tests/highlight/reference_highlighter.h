// SPDX-License-Identifier: MIT
#pragma once

// Straightforward character-by-character highlighters, written to read like
// the rules they follow and nothing else. The real ones skip whole runs of
// bytes at a time; tests and fuzzers compare the two on arbitrary input.

#include <algorithm>
#include <string>

#include "base/char_class.h"
#include "highlight/c_highlighter.h"
#include "highlight/pascal_highlighter.h"
#include "highlight/string_writer.h"
#include "highlight/word_list.h"
#include "tests/highlight/string_reader.h"

namespace quillmar::test {

// Builds the highlighted output for C/C++ and Pascal by a plain scan, as a yardstick for the
// faster converters. In both functions start marks the beginning of the pending word: identifier
// characters only move the reader on, and any other character first flushes that word, then is
// handled itself, with strings and comments consumed whole. Each branch must leave the reader just
// behind what it wrote, because start is set there next. The last word is flushed after the loop.
inline std::string TabText(int length) {
  return std::string(std::max(length, 0), ' ');
}

inline std::string ReferenceCCode(const std::string& source, const TCCodeStyle& style,
                                  const TWordList& keywords) {
  TStringReader r(source);
  TStringWriter w(2 * static_cast<std::int64_t>(source.size()));
  const std::string tab = TabText(style.TabLength);
  auto word_step = [&](std::string_view word) {
    if (word.empty())
      return;
    // Only the lookup is in lower case; the word is written as spelled, so INT is marked when the
    // list holds int.
    if (keywords.Contains(LowerAscii(word))) {
      w.Write(style.KeywordStart);
      w.Write(word);
      w.Write(style.KeywordEnd);
    } else {
      w.Write(word);
    }
  };
  w.WriteLine(style.CodeStart);
  std::int64_t start = r.Position;
  while (!r.EndOfText()) {
    char ch = r.NextChar();
    if (IsIdentifierChar(ch))
      continue;
    // The reader already stands behind ch, hence the extra 1: in "int x" the space is read at
    // index 3, the position is then 4, and the word is the 3 bytes from 0.
    word_step(r.Extract(start, r.Position - start - 1));
    if (ch == '\t') {
      w.Write(tab);
    } else if (ch == '"') {
      WriteEscaped(w, ch);
      // The quotation mark stands at q. After ' or '\ it is a character literal.
      const std::int64_t q = r.Position - 1;
      // In '"' the quotation mark has an apostrophe right before it, and in '\"' a backslash and
      // an apostrophe. Either way it is written alone and opens no string, so the code behind it
      // is still scanned for words.
      const bool character = (q >= 1 && r.Text[q - 1] == '\'') ||
                             (q >= 2 && r.Text[q - 1] == '\\' && r.Text[q - 2] == '\'');
      // A raw string: one of the prefixes as the whole word before the
      // quotation mark, then up to 16 delimiter bytes and a parenthesis.
      const std::string_view before = r.Extract(start, q - start);
      std::string delimiter;
      bool raw = false;
      // The word was flushed, but start has not moved yet, so before is the whole word: u8R opens
      // a raw string, FOOR does not.
      if (!character && (before == "R" || before == "u8R" || before == "uR" || before == "UR" ||
                         before == "LR")) {
        // This only looks ahead with at; the reader stays behind the quotation mark. The loop may
        // gather a 17th byte, which is how a delimiter that is too long shows up and fails the
        // size test. Bytes from 0x80 up end it whether char is signed or not.
        std::int64_t at = q + 1;
        while (at < static_cast<std::int64_t>(r.Text.size()) && r.Text[at] != '(' &&
               r.Text[at] > ' ' && r.Text[at] < 0x7F && r.Text[at] != ')' && r.Text[at] != '\\' &&
               delimiter.size() <= 16)
          delimiter += r.Text[at++];
        raw = at < static_cast<std::int64_t>(r.Text.size()) && r.Text[at] == '(' &&
              delimiter.size() <= 16;
      }
      if (raw) {
        // On to the first )delimiter" behind the opening parenthesis.
        const std::string closing = ")" + delimiter + "\"";
        for (std::size_t i = 0; i < delimiter.size() + 1; ++i)
          WriteEscaped(w, r.NextChar());
        while (!r.EndOfText()) {
          // In R"x(a)b)x" the parenthesis behind a is content, because )x" does not follow there.
          // Near the end of the text the compare sees fewer bytes and cannot match, so an unclosed
          // raw string runs to the end.
          if (r.Text.compare(static_cast<std::size_t>(r.Position), closing.size(), closing) == 0) {
            for (std::size_t i = 0; i < closing.size(); ++i)
              WriteEscaped(w, r.NextChar());
            break;
          }
          WriteEscaped(w, r.NextChar());
        }
      } else if (!character) {
        while (r.PeekChar() != '"' && !r.EndOfText()) {
          char c = r.NextChar();
          WriteEscaped(w, c);
          if (c == '\\' && !r.EndOfText())
            WriteEscaped(w, r.NextChar());
        }
        if (!r.EndOfText())
          WriteEscaped(w, r.NextChar());
      }
    } else if (ch == '/' && r.PeekChar() == '*') {
      w.Write(style.CommentStart);
      w.Write("/*");
      r.NextChar();
      char c;
      do {
        if (r.EndOfText())
          break;
        c = r.NextChar();
        WriteEscaped(w, c);
      } while (!(c == '*' && r.PeekChar() == '/'));
      if (!r.EndOfText())
        w.WriteChar(r.NextChar());
      w.Write(style.CommentEnd);
    } else if (ch == '/' && r.PeekChar() == '/') {
      w.Write(style.CommentStart);
      w.Write("//");
      r.NextChar();
      // The line break is left to the main loop, so it falls outside the comment markup.
      while (r.PeekChar() != '\n' && r.PeekChar() != '\r' && !r.EndOfText())
        WriteEscaped(w, r.NextChar());
      w.Write(style.CommentEnd);
    } else if (ch == '/') {
      w.WriteChar(ch);
    } else {
      WriteEscaped(w, ch);
    }
    start = r.Position;
  }
  word_step(r.Extract(start, r.Position - start));
  // This ends the last code line before the closing markup; the Pascal version has no such break.
  w.WriteLine("");
  w.WriteLine(style.CodeEnd);
  return w.GetText();
}

inline std::string ReferencePascalCode(const std::string& source, const TPascalCodeStyle& style,
                                       const TWordList& reserved, const TWordList& directives) {
  TStringReader r(source);
  TStringWriter w(2 * static_cast<std::int64_t>(source.size()));
  const std::string tab = TabText(style.TabLength);
  std::string leading;
  // The word starts at at; after an ampersand (&begin) it is a name, and
  // leads its statement with the ampersand.
  auto word_step = [&](std::string_view word, std::int64_t at) {
    if (word.empty())
      return;
    const bool escaped = at > 0 && r.Text[static_cast<std::size_t>(at) - 1] == '&';
    if (leading.empty()) {
      if (escaped)
        leading = "&";
      leading += word;
    }
    std::string lower = LowerAscii(word);
    if (escaped) {
      w.Write(word);
    } else if (reserved.Contains(lower)) {
      w.Write(style.ReservedWordsStart);
      w.Write(word);
      w.Write(style.ReservedWordsEnd);
    } else if (directives.Contains(lower) && IsDirectiveInContext(lower, leading)) {
      w.Write(style.DirectivesStart);
      w.Write(word);
      w.Write(style.DirectivesEnd);
    } else {
      w.Write(word);
    }
  };
  auto copy_until = [&](char closing) {
    while (r.PeekChar() != closing && !r.EndOfText())
      WriteEscaped(w, r.NextChar());
    if (!r.EndOfText())
      w.WriteChar(r.NextChar());
  };
  std::int64_t string_end = -1;  // behind the last string's closing apostrophe
  // With the apostrophe just read: how many open a string of lines (an odd
  // number of three or more, a line break behind them), else 0. Not when it
  // opens the string again right where the one before closed: the two
  // apostrophes are one inside a string ('it''s').
  auto opening_quotes = [&]() -> std::size_t {
    if (r.Position - 1 == string_end)
      return 0;
    std::size_t at = static_cast<std::size_t>(r.Position);
    while (at < r.Text.size() && r.Text[at] == '\'')
      ++at;
    const std::size_t quotes = at - static_cast<std::size_t>(r.Position) + 1;
    const bool broken = at < r.Text.size() && (r.Text[at] == '\r' || r.Text[at] == '\n');
    return quotes >= 3 && quotes % 2 == 1 && broken ? quotes : 0;
  };
  w.WriteLine(style.CodeStart);
  std::int64_t start = r.Position;
  while (!r.EndOfText()) {
    char ch = r.NextChar();
    if (IsIdentifierChar(ch))
      continue;
    word_step(r.Extract(start, r.Position - start - 1), start);
    if (ch == '\t') {
      w.Write(tab);
    } else if (const std::size_t quotes = ch == '\'' ? opening_quotes() : 0; quotes != 0) {
      // A string of lines: on to the first as many apostrophes in a row.
      const std::string closing(quotes, '\'');
      w.WriteChar(ch);
      for (std::size_t i = 1; i < quotes; ++i)
        w.WriteChar(r.NextChar());
      while (!r.EndOfText()) {
        if (r.Text.compare(static_cast<std::size_t>(r.Position), quotes, closing) == 0) {
          for (std::size_t i = 0; i < quotes; ++i)
            w.WriteChar(r.NextChar());
          break;
        }
        WriteEscaped(w, r.NextChar());
      }
    } else if (ch == '\'') {
      w.WriteChar(ch);
      copy_until('\'');
      string_end = r.Position;
    } else if (ch == '(' && r.PeekChar() == '*') {
      w.Write(style.CommentsStart);
      w.WriteChar('(');
      w.WriteChar(r.NextChar());
      char c;
      do {
        if (r.EndOfText())
          break;
        c = r.NextChar();
        WriteEscaped(w, c);
      } while (!(c == '*' && r.PeekChar() == ')'));
      if (!r.EndOfText())
        w.WriteChar(r.NextChar());
      w.Write(style.CommentsEnd);
    } else if (ch == '/' && r.PeekChar() == '/') {
      w.Write(style.CommentsStart);
      w.WriteChar('/');
      w.WriteChar(r.NextChar());
      while (r.PeekChar() != '\n' && r.PeekChar() != '\r' && !r.EndOfText())
        WriteEscaped(w, r.NextChar());
      w.Write(style.CommentsEnd);
    } else if (ch == ';') {
      leading.clear();
      w.WriteChar(ch);
    } else if (ch == '{') {
      w.Write(style.CommentsStart);
      w.WriteChar(ch);
      copy_until('}');
      w.Write(style.CommentsEnd);
    } else {
      WriteEscaped(w, ch);
    }
    start = r.Position;
  }
  word_step(r.Extract(start, r.Position - start), start);
  w.WriteLine(style.CodeEnd);
  return w.GetText();
}

}  // namespace quillmar::test
