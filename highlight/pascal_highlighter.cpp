// SPDX-License-Identifier: MIT
#include "highlight/pascal_highlighter.h"

#include <algorithm>
#include <array>

#include "highlight/char_class.h"
#include "highlight/code_scanner.h"
#include "highlight/string_reader.h"
#include "highlight/string_writer.h"
#include "highlight/text_file.h"
#include "highlight/word_list.h"

namespace quillmar {

namespace {

// Bytes of code with an action of their own, and the bytes that end a run of
// plain bytes in a string and in comments.
using CodeStops = TByteSet<false, '\t', '\'', '(', '/', ';', '{', '&', '<', '>', '"'>;
using StringStops = TByteSet<false, '\'', '&', '<', '>', '"'>;
using ParenCommentStops = TByteSet<false, '*', '&', '<', '>', '"'>;
using BraceCommentStops = TByteSet<false, '}', '&', '<', '>', '"'>;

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

class TPascalConverter : public TCodeScanner<TPascalConverter, CodeStops> {
 public:
  TPascalConverter(const TStringReader& reader, const TPascalCodeStyle& style,
                   const TWordTable& words)
      : TCodeScanner(reader.Text, style.TabLength), FStyle(style), FWords(words) {}

  std::string Run() {
    FWriter.WriteLine(FStyle.CodeStart);
    ScanCode();
    FWriter.WriteLine(FStyle.CodeEnd);
    return FWriter.GetText();
  }

 private:
  friend class TCodeScanner<TPascalConverter, CodeStops>;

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
          StarComment<ParenCommentStops>(FStyle.CommentsStart, '(', ')', FStyle.CommentsEnd);
        else
          FWriter.WriteChar('(');
        break;
      case '/':
        if (Peek() == '/')
          LineComment(FStyle.CommentsStart, FStyle.CommentsEnd);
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

  const TPascalCodeStyle& FStyle;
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

std::string ConvertPascalCode(std::string source, const TPascalCodeStyle& style,
                              const THighlightContext& context) {
  // List 0 the reserved words, list 1 the directives.
  const std::optional<TWordTable> words =
      LoadWordTable(context, {"reserved_words.txt", "directives.txt"});
  if (!words)
    return {};
  source.resize(CutAtNul(source).size());
  const TStringReader reader(std::move(source));
  return TPascalConverter(reader, style, *words).Run();
}

}  // namespace quillmar
