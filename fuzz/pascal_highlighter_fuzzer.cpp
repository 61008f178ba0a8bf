// SPDX-License-Identifier: MIT
// The Delphi highlighter on any bytes with any markup.
//
// Input: a tab length (one signed byte), an options byte (bit 0: out-of-order
// word lists), the eight markup texts (each a length byte and its bytes), then
// the source, which may hold NUL bytes and anything else.
//
// Properties: the output equals the character-by-character reference's; and
// with marker bytes for markup, the markup is balanced and well placed, no NUL
// is written, and the text with the markup taken out and the entities turned
// back is the source with only tabs outside strings and comments changed;
// marking more categories changes only where markup goes; and with more,
// strings of lines, escaped names and numbers with digit separators are whole.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/highlight_properties.h"
#include "highlight/pascal_highlighter.h"
#include "reference_highlighter.h"

namespace quillmar::fuzz {
namespace {

TCommentForm PascalComment(std::string_view comment) {
  if (comment.starts_with("//"))
    return LineComment(comment);
  if (comment.starts_with("{"))
    return DelimitedComment(comment, "{", "}");
  return DelimitedComment(comment, "(*", "*)");
}

// With more categories: a string that opens with an odd number of three or
// more apostrophes and a line break ends at the first as many in a row (or
// at the end of the text); no word right behind an ampersand is marked; and
// a number takes all the digits and digit separators of its base.
void CheckMoreTokens(std::string_view text, const TWordTable& words) {
  const auto tokens = ScannedTokens(TLanguage::Delphi, text, words, true);
  if (!tokens)
    return;
  auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
  for (const TScannedToken& token : *tokens) {
    const std::string_view bytes = text.substr(token.Begin, token.End - token.Begin);
    const std::string where = " at " + std::to_string(token.Begin);
    switch (token.Kind) {
      case TTokenKind::String: {
        std::size_t quotes = 0;  // in the text: the string may end inside them
        while (at(token.Begin + quotes) == '\'')
          ++quotes;
        const char after = at(token.Begin + quotes);
        if (quotes < 3 || quotes % 2 == 0 || (after != '\r' && after != '\n'))
          break;
        const std::string closing(quotes, '\'');
        const std::size_t first = bytes.find(closing, quotes);
        QUILLMAR_FUZZ_CHECK(
            first == std::string_view::npos ? token.End == text.size()
                                            : first + quotes == bytes.size(),
            "a string of lines that does not end at its closing apostrophes" + where);
        break;
      }
      case TTokenKind::ReservedWord:
      case TTokenKind::Directive:
        QUILLMAR_FUZZ_CHECK(token.Begin == 0 || text[token.Begin - 1] != '&',
                            "a marked word behind an ampersand" + where);
        break;
      case TTokenKind::Number: {
        const char sign = bytes[0] == '#' && bytes.size() > 1 && bytes[1] == '$' ? '$' : bytes[0];
        const char next = at(token.End);
        const bool digit = sign == '$'   ? std::isxdigit(static_cast<unsigned char>(next)) != 0
                           : sign == '&' ? next >= '0' && next <= '7'
                           : sign == '%' ? next == '0' || next == '1'
                           : sign == '#' ? next >= '0' && next <= '9'
                                         : IsIdentifierChar(next);
        QUILLMAR_FUZZ_CHECK(!digit && next != '_', "a number that stops inside its digits" + where);
        break;
      }
      default:
        break;
    }
  }
}

struct TLists {
  TWordList Reserved, Directives;
  // What the directive markup may hold: words of the second list that the
  // first does not find.
  TWordList DirectivesOnly;
};

TLists LoadLists(const std::filesystem::path& folder) {
  TLists lists{TWordList::Load(folder / "reserved_words.txt"),
               TWordList::Load(folder / "directives.txt"),
               {}};
  std::vector<std::string> only;
  for (const std::string& word : lists.Directives.Entries())
    if (lists.Directives.Contains(word) && !lists.Reserved.Contains(word))
      only.push_back(word);
  std::sort(only.begin(), only.end(),
            [](const std::string& a, const std::string& b) { return CompareTextNoCase(a, b) < 0; });
  lists.DirectivesOnly = TWordList(std::move(only));
  return lists;
}

void Run(TInput& input) {
  const int tab_length = static_cast<std::int8_t>(input.Byte());
  const bool unsorted = input.Byte() & 1;
  TPascalCodeStyle style;
  style.TabLength = tab_length;
  for (std::string* text :
       {&style.CodeStart, &style.CodeEnd, &style.ReservedWordsStart, &style.ReservedWordsEnd,
        &style.DirectivesStart, &style.DirectivesEnd, &style.CommentsStart, &style.CommentsEnd})
    *text = input.Text(16);
  const std::string source = input.Rest();

  const std::filesystem::path& data =
      unsorted ? WordListFolders().Unsorted : WordListFolders().Sorted;
  const THighlightContext context{
      data, [](const std::string& message) { Violation("a message box: " + message); }};
  static const TLists sorted_lists = LoadLists(WordListFolders().Sorted);
  static const TLists unsorted_lists = LoadLists(WordListFolders().Unsorted);
  const TLists& lists = unsorted ? unsorted_lists : sorted_lists;

  // The highlighter ends the text at its first NUL.
  const std::string text(CutAtNul(source));
  const std::string output = ConvertPascalCode(source, style, context);
  const std::string expected =
      test::ReferencePascalCode(text, style, lists.Reserved, lists.Directives);
  QUILLMAR_FUZZ_CHECK(output == expected, "differs from the reference:\n  got      " +
                                              Printable(output) + "\n  expected " +
                                              Printable(expected));

  const std::string markers = MarkerBytes(text, 8);
  if (markers.empty())
    return;  // the source holds nearly every byte; the reference had to do
  TPascalCodeStyle marked;
  for (int i = 0;
       std::string * field :
       {&marked.CodeStart, &marked.CodeEnd, &marked.ReservedWordsStart, &marked.ReservedWordsEnd,
        &marked.DirectivesStart, &marked.DirectivesEnd, &marked.CommentsStart, &marked.CommentsEnd})
    *field = std::string(1, markers[i++]);
  marked.TabLength = tab_length;
  TMarkedOutput m;
  m.CodeStart = markers[0];
  m.CodeEnd = markers[1];
  m.Words = {{markers[2], markers[3], &lists.Reserved},
             {markers[4], markers[5], &lists.DirectivesOnly}};
  m.CommentStart = markers[6];
  m.TabsVanish = tab_length <= 0;
  m.CommentEnd = markers[7];
  const std::string code =
      CheckMarkup(ConvertPascalCode(source, marked, context), m, PascalComment);
  CheckOnlyTabsChanged(Unescape(code), text, tab_length);

  if (const std::optional<TWordTable> words = LoadLanguageWords(TLanguage::Delphi, context)) {
    CheckMoreChangesOnlyMarkup(TLanguage::Delphi, text, *words);
    CheckMoreTokens(text, *words);
  }
}

}  // namespace
}  // namespace quillmar::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillmar::fuzz::TInput input(data, size);
  quillmar::fuzz::Run(input);
  return 0;
}
