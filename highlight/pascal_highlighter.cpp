// SPDX-License-Identifier: MIT
#include "highlight/pascal_highlighter.h"

#include <algorithm>
#include <array>

#include "highlight/char_class.h"
#include "highlight/string_reader.h"
#include "highlight/string_writer.h"
#include "highlight/text_file.h"
#include "highlight/word_list.h"
#include "highlight/word_step.h"

namespace quillmar {

namespace {

// Bytes the scanner must stop at; everything between them is copied in one go.
using CodeStops = TByteSet<false, '\t', '\'', '(', '/', ';', '{', '&', '<', '>', '"'>;
using StringStops = TByteSet<false, '\'', '&', '<', '>', '"'>;
using ParenCommentStops = TByteSet<false, '*', '&', '<', '>', '"'>;
using BraceCommentStops = TByteSet<false, '}', '&', '<', '>', '"'>;
using LineCommentStops = TByteSet<false, '\r', '\n', '&', '<', '>', '"'>;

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

class TPascalConverter {
 public:
  TPascalConverter(TStringReader& reader, const TPascalCodeStyle& style, const TWordTable& words)
      : FText(reader.Text),
        FStyle(style),
        FWords(words),
        FWriter(2 * static_cast<std::int64_t>(FText.size())),
        FTabText(static_cast<std::size_t>(std::max(style.TabLength, 0)), ' ') {}

  std::string Run() {
    FWriter.WriteLine(FStyle.CodeStart);
    TBlockScanner<CodeStops> scanner(FText);
    while (FPos < FText.size()) {
      std::size_t end = scanner.IdentifierEnd(FPos);
      if (end > FPos)
        WriteWord(FText.substr(FPos, end - FPos));
      FPos = end;
      end = scanner.PlainEnd(FPos);
      if (end > FPos)
        FWriter.Write(FText.substr(FPos, end - FPos));
      FPos = end;
      if (FPos < FText.size() && !IsIdentifierChar(FText[FPos]))
        Act(FText[FPos++]);
    }
    FWriter.WriteLine(FStyle.CodeEnd);
    return FWriter.GetText();
  }

 private:
  void WriteWord(std::string_view word) {
    // The first word of a statement is its leading word, itself included.
    if (FLeadingWord.empty())
      FLeadingWord = word;
    const TWordTable::THit hit = FWords.Find(word);
    if (hit.Lists & kReservedWord) {
      WriteMarked(FStyle.ReservedWordsStart, word, FStyle.ReservedWordsEnd);
    } else if ((hit.Lists & kDirective) && IsDirectiveInContext(hit.Lower, FLeadingWord)) {
      WriteMarked(FStyle.DirectivesStart, word, FStyle.DirectivesEnd);
    } else {
      FWriter.Write(word);
    }
  }

  void WriteMarked(const std::string& start, std::string_view word, const std::string& end) {
    FWriter.Write(start);
    FWriter.Write(word);
    FWriter.Write(end);
  }

  // ch has just been read; FPos stands behind it.
  void Act(char ch) {
    switch (ch) {
      case '\t':
        FWriter.Write(FTabText);
        break;
      case '\'':
        String();
        break;
      case '(':
        if (Peek() == '*')
          ParenComment();
        else
          FWriter.WriteChar('(');
        break;
      case '/':
        if (Peek() == '/')
          LineComment();
        else
          FWriter.WriteChar('/');
        break;
      case ';':
        FLeadingWord = {};
        FWriter.WriteChar(';');
        break;
      case '{':
        BraceComment();
        break;
      default:
        WriteEscaped(FWriter, ch);
        break;
    }
  }

  char Peek() const { return FPos < FText.size() ? FText[FPos] : '\0'; }

  // Copies plain bytes up to the next stop and returns it ('\0' at the end),
  // leaving FPos on it.
  template <typename Stops>
  char CopyUntil() {
    std::size_t start = FPos;
    FPos = Stops::FindFrom(FText, FPos);
    if (FPos > start)
      FWriter.Write(FText.substr(start, FPos - start));
    return Peek();
  }

  // Copies escaped bytes up to the closing character, which is read and
  // written; at the end of the text nothing stands in for it.
  template <typename Stops>
  void CopyUntilClosing(char closing) {
    for (;;) {
      char ch = CopyUntil<Stops>();
      if (ch == '\0')
        return;
      ++FPos;
      WriteEscaped(FWriter, ch);
      if (ch == closing)
        return;
    }
  }

  // A doubled apostrophe ends one string and opens the next: same characters.
  void String() {
    FWriter.WriteChar('\'');
    CopyUntilClosing<StringStops>('\'');
  }

  void BraceComment() {
    FWriter.Write(FStyle.CommentsStart);
    FWriter.WriteChar('{');
    CopyUntilClosing<BraceCommentStops>('}');
    FWriter.Write(FStyle.CommentsEnd);
  }

  // After the parenthesis, with the asterisk next. Ends at the first asterisk
  // and parenthesis after the opening pair.
  void ParenComment() {
    FWriter.Write(FStyle.CommentsStart);
    FWriter.Write("(*");
    ++FPos;
    for (;;) {
      char ch = CopyUntil<ParenCommentStops>();
      if (ch == '\0')
        break;
      ++FPos;
      WriteEscaped(FWriter, ch);
      if (ch == '*' && Peek() == ')') {
        ++FPos;
        FWriter.WriteChar(')');
        break;
      }
    }
    FWriter.Write(FStyle.CommentsEnd);
  }

  // After the first slash, with the second next. The line break stays unread.
  void LineComment() {
    FWriter.Write(FStyle.CommentsStart);
    FWriter.Write("//");
    ++FPos;
    for (;;) {
      char ch = CopyUntil<LineCommentStops>();
      if (ch == '\0' || ch == '\r' || ch == '\n')
        break;
      ++FPos;
      WriteEscaped(FWriter, ch);
    }
    FWriter.Write(FStyle.CommentsEnd);
  }

  std::string_view FText;
  const TPascalCodeStyle& FStyle;
  const TWordTable& FWords;  // list 0 the reserved words, list 1 the directives
  TStringWriter FWriter;
  const std::string FTabText;
  std::size_t FPos = 0;
  std::string_view FLeadingWord;  // the current statement's first word, as written
};

}  // namespace

bool IsDirectiveInContext(std::string_view lower_word, std::string_view leading_word) {
  for (const auto& context : kDirectiveContexts) {
    if (context.Directive != lower_word)
      continue;
    return std::find(context.LeadingWords.begin(), context.LeadingWords.end(), leading_word) !=
           context.LeadingWords.end();
  }
  return true;
}

std::string ConvertPascalCode(std::string source, const TPascalCodeStyle& style,
                              const THighlightContext& context) {
  const std::filesystem::path reserved_file = context.DataFolder / "reserved_words.txt";
  const std::filesystem::path directive_file = context.DataFolder / "directives.txt";
  if (!DataFileExists(reserved_file)) {
    ShowHighlightMessage(context, "Can't load reserved_words.txt!!");
    return {};
  }
  if (!DataFileExists(directive_file)) {
    ShowHighlightMessage(context, "Can't load directives.txt!!");
    return {};
  }
  const TWordList reserved_words = TWordList::Load(reserved_file);
  const TWordList directives = TWordList::Load(directive_file);
  const TWordTable words({&reserved_words, &directives});
  source.resize(CutAtNul(source).size());
  TStringReader reader(std::move(source));
  return TPascalConverter(reader, style, words).Run();
}

}  // namespace quillmar
