// SPDX-License-Identifier: MIT
// The C/C++ highlighter on any bytes with any markup.
//
// Input: a tab length (one signed byte), an options byte (bit 0: out-of-order
// word lists), the six markup texts (each a length byte and its bytes), then
// the source, which may hold NUL bytes and anything else.
//
// Properties: the output equals the character-by-character reference's; and
// with marker bytes for markup, the markup is balanced and well placed, no NUL
// is written, and the text with the markup taken out and the entities turned
// back is the source with only tabs outside strings and comments changed;
// and marking more categories changes only where markup goes.

#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/highlight_properties.h"
#include "highlight/c_highlighter.h"
#include "reference_highlighter.h"

namespace quillmar::fuzz {
namespace {

TCommentForm CComment(std::string_view comment) {
  if (comment.starts_with("//"))
    return LineComment(comment);
  return DelimitedComment(comment, "/*", "*/");
}

void Run(TInput& input) {
  const int tab_length = static_cast<std::int8_t>(input.Byte());
  const bool unsorted = input.Byte() & 1;
  TCCodeStyle style;
  style.TabLength = tab_length;
  for (std::string* text : {&style.CodeStart, &style.CodeEnd, &style.KeywordStart,
                            &style.KeywordEnd, &style.CommentStart, &style.CommentEnd})
    *text = input.Text(16);
  const std::string source = input.Rest();

  const std::filesystem::path& data =
      unsorted ? WordListFolders().Unsorted : WordListFolders().Sorted;
  const THighlightContext context{
      data, [](const std::string& message) { Violation("a message box: " + message); }};
  static const TWordList sorted_list = TWordList::Load(WordListFolders().Sorted / "keyword.txt");
  static const TWordList unsorted_list =
      TWordList::Load(WordListFolders().Unsorted / "keyword.txt");
  const TWordList& keywords = unsorted ? unsorted_list : sorted_list;

  // The highlighter ends the text at its first NUL.
  const std::string text(CutAtNul(source));
  const std::string output = ConvertCCode(source, style, context);
  const std::string expected = test::ReferenceCCode(text, style, keywords);
  QUILLMAR_FUZZ_CHECK(output == expected, "differs from the reference:\n  got      " +
                                              Printable(output) + "\n  expected " +
                                              Printable(expected));

  const std::string markers = MarkerBytes(text, 6);
  if (markers.empty())
    return;  // the source holds nearly every byte; the reference had to do
  TCCodeStyle marked{std::string(1, markers[0]),
                     std::string(1, markers[1]),
                     std::string(1, markers[2]),
                     std::string(1, markers[3]),
                     std::string(1, markers[4]),
                     std::string(1, markers[5]),
                     tab_length};
  TMarkedOutput m;
  m.CodeStart = markers[0];
  m.CodeEnd = markers[1];
  m.Words = {{markers[2], markers[3], &keywords}};
  m.CommentStart = markers[4];
  m.TabsVanish = tab_length <= 0;
  m.CommentEnd = markers[5];
  m.BlankLineBeforeEnd = true;
  const std::string code = CheckMarkup(ConvertCCode(source, marked, context), m, CComment);
  CheckOnlyTabsChanged(Unescape(code), text, tab_length);

  if (const std::optional<TWordTable> words = LoadLanguageWords(TLanguage::C, context))
    CheckMoreChangesOnlyMarkup(TLanguage::C, text, *words);
}

}  // namespace
}  // namespace quillmar::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillmar::fuzz::TInput input(data, size);
  quillmar::fuzz::Run(input);
  return 0;
}
