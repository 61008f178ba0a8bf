// SPDX-License-Identifier: MIT
#pragma once

// Properties every highlighter output must have, whatever the source: checked
// on a run whose markup texts are single marker bytes that the source does not
// hold, so that the markup can be told apart from the text.

#include <array>
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/char_class.h"
#include "base/text_file.h"
#include "fuzz/fuzz_support.h"
#include "highlight/highlighter.h"
#include "highlight/string_writer.h"
#include "highlight/word_list.h"

namespace quillmar::fuzz {

// Two data folders with small word lists: one in the order lookup relies on,
// one out of order, where binary search misses some words on purpose.
struct TWordListFolders {
  std::filesystem::path Sorted;
  std::filesystem::path Unsorted;
};

inline const TWordListFolders& WordListFolders() {
  static const TWordListFolders folders = [] {
    TWordListFolders made{ScratchFolder() / "sorted", ScratchFolder() / "unsorted"};
    std::filesystem::create_directories(made.Sorted);
    std::filesystem::create_directories(made.Unsorted);
    // A word of 30 characters and more takes another path through the word table.
    WriteFile(made.Sorted / "keyword.txt",
              "_Bool\r\na_keyword_much_longer_than_thirty_characters\r\nchar\r\nelse\r\nfor\r\n"
              "if\r\ninclude\r\nint\r\nNULL\r\nreturn\r\nvoid\r\nwhile\r\n");
    WriteFile(made.Sorted / "reserved_words.txt",
              "begin\r\nend\r\non\r\nprocedure\r\nproperty\r\nstring\r\n");
    WriteFile(made.Sorted / "directives.txt",
              "default\r\nexternal\r\nindex\r\nname\r\non\r\nread\r\nvirtual\r\nwrite\r\n");
    WriteFile(made.Unsorted / "keyword.txt", "while\nif\nint \nint\n\nvoid\n_Bool\rreturn");
    WriteFile(made.Unsorted / "reserved_words.txt", "string\nbegin\nproperty\nEND\n");
    WriteFile(made.Unsorted / "directives.txt", "write\nread\nindex\nname\nexternal\nbegin");
    return made;
  }();
  return folders;
}

// count distinct bytes that text does not hold and that mean nothing to a
// scanner or to the entities: control bytes and bytes from 0x7F on. Empty
// when text holds too many of them.
inline std::string MarkerBytes(std::string_view text, std::size_t count) {
  std::bitset<256> present;
  for (char c : text)
    present.set(static_cast<unsigned char>(c));
  std::string markers;
  for (unsigned b = 1; b < 256 && markers.size() < count; ++b) {
    const bool candidate = (b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b >= 0x7F;
    if (candidate && !present[b])
      markers += static_cast<char>(b);
  }
  return markers.size() == count ? markers : std::string();
}

// The escaped text with the four entities turned back; every ampersand must
// begin one, and no quotation mark or angle bracket may stand unescaped.
inline std::string Unescape(std::string_view escaped) {
  static constexpr std::array<std::pair<std::string_view, char>, 4> kEntities{
      {{"&quot;", '"'}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}}};
  std::string plain;
  for (std::size_t i = 0; i < escaped.size();) {
    const char c = escaped[i];
    QUILLMAR_FUZZ_CHECK(
        c != '"' && c != '<' && c != '>',
        std::string("an unescaped ").append(1, c).append(" at ").append(std::to_string(i)));
    if (c != '&') {
      plain += c;
      ++i;
      continue;
    }
    bool known = false;
    for (const auto& [entity, ch] : kEntities) {
      if (escaped.substr(i, entity.size()) == entity) {
        plain += ch;
        i += entity.size();
        known = true;
        break;
      }
    }
    QUILLMAR_FUZZ_CHECK(known, "an ampersand that begins no entity at " + std::to_string(i));
  }
  return plain;
}

// plain must be source with nothing changed but tabs outside strings and
// comments, each of which becomes tab_length spaces (none for zero or less).
// A kept tab is never next to a replaced one: a string or comment delimiter
// stands between them. So each source tab is matched by a tab if there is
// one, and by the spaces otherwise.
inline void CheckOnlyTabsChanged(std::string_view plain, std::string_view source, int tab_length) {
  const std::string spaces(static_cast<std::size_t>(tab_length > 0 ? tab_length : 0), ' ');
  std::size_t at = 0;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    if (c == '\t' && at < plain.size() && plain[at] == '\t') {
      ++at;
    } else if (c == '\t') {
      QUILLMAR_FUZZ_CHECK(plain.substr(at, spaces.size()) == spaces,
                          "source tab " + std::to_string(i) + " is neither kept nor the tab text");
      at += spaces.size();
    } else {
      QUILLMAR_FUZZ_CHECK(at < plain.size() && plain[at] == c,
                          "source byte " + std::to_string(i) + " differs in the output text at " +
                              std::to_string(at));
      ++at;
    }
  }
  QUILLMAR_FUZZ_CHECK(at == plain.size(), "the output text goes on past the source");
}

// The markup a run writes, as marker bytes. A word kind is a start and end
// marker around a single word from List; a comment kind is around a comment.
struct TMarkedOutput {
  char CodeStart = 0;
  char CodeEnd = 0;
  struct TWordKind {
    char Start, End;
    const TWordList* List;
  };
  std::vector<TWordKind> Words;
  char CommentStart = 0;
  char CommentEnd = 0;
  bool BlankLineBeforeEnd = false;  // the C highlighter's extra CR LF
  bool TabsVanish = false;          // a tab length of zero or less: words may touch
};

// What a comment's text (escaped, its delimiters included) shows: whether it
// has the form of one of the language's comments, whether it was closed, and
// whether it is a line comment, which the line break must follow.
struct TCommentForm {
  bool Known = false;
  bool Closed = false;
  bool Line = false;
};
using TCommentCheck = TCommentForm (*)(std::string_view comment);

inline bool IsMarker(const std::string& markers, char c) {
  return markers.find(c) != std::string::npos;
}

// Checks the structure of a marked output and returns the code in between
// (still escaped, markup taken out).
inline std::string CheckMarkup(std::string_view output, const TMarkedOutput& m,
                               TCommentCheck comment_check) {
  QUILLMAR_FUZZ_CHECK(output.find('\0') == std::string_view::npos, "a NUL in the output");
  std::string markers{m.CodeStart, m.CodeEnd, m.CommentStart, m.CommentEnd};
  for (const auto& kind : m.Words)
    markers += {kind.Start, kind.End};

  const std::string head = std::string(1, m.CodeStart) + "\r\n";
  const std::string tail =
      std::string(m.BlankLineBeforeEnd ? "\r\n" : "") + m.CodeEnd + std::string("\r\n");
  QUILLMAR_FUZZ_CHECK(output.starts_with(head),
                      "the output does not begin with the code start and CR LF");
  QUILLMAR_FUZZ_CHECK(output.size() >= head.size() + tail.size() && output.ends_with(tail),
                      "the output does not end with the code end and CR LF");
  const std::string_view body =
      output.substr(head.size(), output.size() - head.size() - tail.size());

  std::string code;
  for (std::size_t i = 0; i < body.size();) {
    const char c = body[i];
    if (!IsMarker(markers, c)) {
      code += c;
      ++i;
      continue;
    }
    QUILLMAR_FUZZ_CHECK(c != m.CodeStart && c != m.CodeEnd, "code markup inside the code");
    QUILLMAR_FUZZ_CHECK(c != m.CommentEnd,
                        "a comment end without its start at " + std::to_string(i));
    const bool comment = c == m.CommentStart;
    const TMarkedOutput::TWordKind* kind = nullptr;
    for (const auto& k : m.Words)
      if (c == k.Start)
        kind = &k;
    QUILLMAR_FUZZ_CHECK(comment || kind != nullptr,
                        "a word end without its start at " + std::to_string(i));
    const char end = comment ? m.CommentEnd : kind->End;

    std::size_t close = i + 1;
    while (close < body.size() && !IsMarker(markers, body[close]))
      ++close;
    QUILLMAR_FUZZ_CHECK(close < body.size() && body[close] == end,
                        "markup opened at " + std::to_string(i) + " is not closed by its own end");
    const std::string_view inside = body.substr(i + 1, close - i - 1);
    if (comment) {
      const TCommentForm form = comment_check(inside);
      QUILLMAR_FUZZ_CHECK(form.Known, "a comment of no known form: " + Printable(inside, 200));
      // A comment the end of the text cuts off runs to the end of the code.
      QUILLMAR_FUZZ_CHECK(form.Closed || close + 1 == body.size(),
                          "an unclosed comment before the end");
      QUILLMAR_FUZZ_CHECK(!form.Line || close + 1 == body.size() || body[close + 1] == '\r' ||
                              body[close + 1] == '\n',
                          "a line comment that ends before the end of its line");
    } else {
      QUILLMAR_FUZZ_CHECK(!inside.empty(), "an empty marked word");
      for (char w : inside)
        QUILLMAR_FUZZ_CHECK(IsIdentifierChar(w),
                            "a marked word with a byte that is no identifier character");
      QUILLMAR_FUZZ_CHECK(kind->List->Contains(LowerAscii(inside)),
                          "a marked word that its list does not find");
      // A word is a maximal run: no identifier character right beside it,
      // unless a vanished tab stood between them.
      std::size_t before = i, after = close + 1;
      while (before > 0 && IsMarker(markers, body[before - 1]))
        --before;
      while (after < body.size() && IsMarker(markers, body[after]))
        ++after;
      QUILLMAR_FUZZ_CHECK(m.TabsVanish || before == 0 || !IsIdentifierChar(body[before - 1]),
                          "a marked word begins mid-word");
      QUILLMAR_FUZZ_CHECK(m.TabsVanish || after == body.size() || !IsIdentifierChar(body[after]),
                          "a marked word ends mid-word");
    }
    code += inside;
    i = close + 1;
  }
  return code;
}

// A comment that begins with open and, when closed, ends at the first close
// after the opening (which may not share a character with the close).
inline TCommentForm DelimitedComment(std::string_view comment, std::string_view open,
                                     std::string_view close) {
  TCommentForm form;
  if (!comment.starts_with(open))
    return form;
  const std::size_t first = comment.find(close, open.size());
  form.Closed = first != std::string_view::npos;
  form.Known = !form.Closed || first + close.size() == comment.size();
  return form;
}

// A line comment holds no line break; the main loop writes the break after it.
inline TCommentForm LineComment(std::string_view comment) {
  TCommentForm form;
  form.Line = true;
  form.Closed = true;
  form.Known = comment.starts_with("//") && comment.find_first_of("\r\n") == std::string_view::npos;
  return form;
}

// Marking more categories (numbers, preprocessor lines, compiler
// directives...) changes only where markup goes: with every kind's markup a
// pair of marker bytes, the marked runs open and close in turn, never inside
// one another, and the text between them is the text without more, tabs
// taken as blanks (a tab in a character literal stays one).
inline void CheckMoreChangesOnlyMarkup(TLanguage language, std::string_view text,
                                       const TWordTable& words) {
  const std::string markers = MarkerBytes(text, 2);
  if (markers.empty())
    return;
  auto shown = [&](bool more) {
    TRenderStyle style;
    style.MarkMore = more;
    style.TabLength = 1;
    for (TMarkup& markup : style.Kinds)
      markup = {std::string(1, markers[0]), std::string(1, markers[1])};
    TStringWriter out(1024);
    RenderCode(language, text, words, style, out);
    std::string plain;
    bool open = false;
    for (char c : out.GetText()) {
      if (c == markers[0] || c == markers[1]) {
        QUILLMAR_FUZZ_CHECK(open == (c == markers[1]), "marked runs nest or do not close");
        open = !open;
      } else {
        plain += c == '\t' ? ' ' : c;
      }
    }
    QUILLMAR_FUZZ_CHECK(!open, "a marked run is not closed");
    return plain;
  };
  QUILLMAR_FUZZ_CHECK(shown(true) == shown(false), "more categories changed the text");
}

// A run of the text as a scan tells it: its kind, and its bytes in the text.
struct TScannedToken {
  TTokenKind Kind;
  std::size_t Begin, End;
};

// The runs of a scan of text, with more categories or without, as the
// renderer writes them: each kind's markup a marker byte of its own before
// the run and one shared marker after it, tabs in code a single blank, so
// that each run keeps its length in the text. Nothing when text holds too
// many bytes to leave markers.
inline std::optional<std::vector<TScannedToken>> ScannedTokens(TLanguage language,
                                                               std::string_view text,
                                                               const TWordTable& words, bool more) {
  const std::string markers = MarkerBytes(text, kTokenKindCount + 1);
  if (markers.empty())
    return std::nullopt;
  const char end = markers[kTokenKindCount];
  TRenderStyle style;
  style.MarkMore = more;
  style.TabLength = 1;
  for (std::size_t i = 0; i < kTokenKindCount; ++i)
    style.Kinds[i] = {std::string(1, markers[i]), std::string(1, end)};
  TStringWriter out(1024);
  RenderCode(language, text, words, style, out);
  const std::string block = out.GetText();
  std::vector<TScannedToken> tokens;
  std::size_t at = 0;  // in text
  for (std::size_t i = 0; i < block.size(); ++i) {
    const std::size_t kind = markers.find(block[i]);
    if (kind == std::string::npos)
      continue;  // the block's own line breaks
    QUILLMAR_FUZZ_CHECK(kind < kTokenKindCount, "a run's end without its start");
    const std::size_t close = block.find(end, i + 1);
    QUILLMAR_FUZZ_CHECK(close != std::string::npos, "a run that is not closed");
    const std::string bytes = Unescape(std::string_view(block).substr(i + 1, close - i - 1));
    QUILLMAR_FUZZ_CHECK(!bytes.empty() && at + bytes.size() <= text.size(),
                        "an empty run, or one past the text");
    for (std::size_t b = 0; b < bytes.size(); ++b)
      QUILLMAR_FUZZ_CHECK(bytes[b] == text[at + b] || (bytes[b] == ' ' && text[at + b] == '\t'),
                          "a run's bytes differ from the text at " + std::to_string(at + b));
    tokens.push_back({static_cast<TTokenKind>(kind), at, at + bytes.size()});
    at += bytes.size();
    i = close;
  }
  QUILLMAR_FUZZ_CHECK(at == text.size(), "the runs do not cover the text");
  return tokens;
}

}  // namespace quillmar::fuzz
