// SPDX-License-Identifier: MIT
// The highlighters against their character-by-character references, on random
// texts drawn from the characters that matter to the scanners.
#include <gtest/gtest.h>

#include <random>

#include "base/text_file.h"
#include "highlight/code_scanner.h"
#include "highlight/highlighter.h"
#include "highlight/string_writer.h"
#include "reference_highlighter.h"
#include "tests/highlight/word_list_folder.h"

namespace quillmar {
namespace {

std::string RandomText(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "int",     "INT",      "void", "x",     "_a1",   "0x1F", " ",        "\t",     "\r\n",
      "\n",      "\r",       "\"",   "'",     "\\",    "/",    "*",        "(",      ")",
      "{",       "}",        ";",    "&",     "<",     ">",    "\xe9",     "\xff",   "begin",
      "end",     "property", "read", "write", "index", "name", "external", "export", "Property",
      "string",  "virtual",  "#",    "$",     "R",     "u8R",  "LR",       "R\"x(",  ")x\"",
      "FOOR",    "01234567", "1",    ".5",    "1e",    "-",    "+",        "$FF",    "#13",
      "&7",      "%1",       "{$",   "(*$",   "'a'",   "L",    "u8",       ".",      "'''",
      "'''\r\n", "_"};
  std::string text;
  for (int i = 0, n = static_cast<int>(random() % 40); i < n; ++i)
    text += pieces[random() % pieces.size()];
  return text;
}

// The sixteen-at-a-time masks must say of every byte what the byte-by-byte
// test says: each byte value in each place of a block, among bytes of both
// answers and the pairs' firsts and seconds, in a whole block with the byte
// after it (which a pair may end in), without it, and in a part of one.
template <typename Stops>
void ExpectMasksAgreeForEveryByte() {
  for (int value = 0; value < 256; ++value) {
    for (std::size_t place = 0; place < 16; ++place) {
      std::string text = "aZ_9(*//\x80\xFF. (a_*";
      text[place] = static_cast<char>(value);
      const std::string block = text + text + text + text + "*";
      for (const std::size_t size : {block.size(), std::size_t{64}, std::size_t{40}}) {
        const std::string_view view(block.data(), size);
        const TCodeMasks<Stops> masks(view, 0);
        for (std::size_t i = 0; i < std::min<std::size_t>(size, 64); ++i) {
          const char next = i + 1 < size ? block[i + 1] : '\0';
          ASSERT_EQ((masks.Identifiers >> i) & 1, IsIdentifierChar(block[i]) ? 1u : 0u)
              << "byte " << value << " at " << i << " of " << size;
          ASSERT_EQ((masks.Stops_ >> i) & 1, Stops::Contains(block[i], next) ? 1u : 0u)
              << "byte " << value << " at " << i << " of " << size;
        }
      }
    }
  }
}

TEST(ScannerAgreement, CodeMasksAgreeWithTheByteTests) {
  ExpectMasksAgreeForEveryByte<TCodeStops<TByteSet<false, '"', '/'>>>();
  ExpectMasksAgreeForEveryByte<
      TCodeStops<TByteSet<false, '\'', '{'>, TBytePair<'(', '*'>, TBytePair<'/', '/'>>>();
}

TEST(ScannerAgreement, BothHighlightersMatchTheirReferences) {
  const test::TWordListFolder data("include\nint\nreturn\nvoid\n",
                                   "begin\nend\nprocedure\nproperty\nstring\n",
                                   "end\nexport\nexternal\nindex\nname\nread\nvirtual\nwrite\n");
  const THighlightContext context = data.Context();
  const auto keywords = TWordList::Load(data.Path() / "keyword.txt");
  const auto reserved = TWordList::Load(data.Path() / "reserved_words.txt");
  const auto directives = TWordList::Load(data.Path() / "directives.txt");

  std::mt19937 random(2026);
  for (int round = 0; round < 20000; ++round) {
    const std::string text = RandomText(random);
    const int tab = static_cast<int>(random() % 4) - 1;
    const TCCodeStyle c_style{"<S>", "<E>", "<K>", "</K>", "<C>", "</C>", tab};
    ASSERT_EQ(ConvertCCode(text, c_style, context), test::ReferenceCCode(text, c_style, keywords))
        << ::testing::PrintToString(text);
    const TPascalCodeStyle p_style{"<S>", "<E>", "<R>", "</R>", "<D>", "</D>", "<C>", "</C>", tab};
    ASSERT_EQ(ConvertPascalCode(text, p_style, context),
              test::ReferencePascalCode(text, p_style, reserved, directives))
        << ::testing::PrintToString(text);
  }
}

// The text a block shows with every kind's markup taken out, tabs as blanks.
std::string Shown(TLanguage language, const std::string& text, const TWordTable& words, bool more) {
  TRenderStyle style;
  style.MarkMore = more;
  style.TabLength = 1;
  for (std::size_t i = 0; i < kTokenKindCount; ++i)
    style.Kinds[i] = {"\x01", "\x02"};
  TStringWriter out(1024);
  RenderCode(language, text, words, style, out);
  std::string shown;
  for (char c : out.GetText())
    if (c != '\x01' && c != '\x02')
      shown += c == '\t' ? ' ' : c;
  return shown;
}

// Marking more categories changes only where markup goes, never the text.
TEST(ScannerAgreement, MoreCategoriesChangeOnlyTheMarkup) {
  const test::TWordListFolder data("include\nint\nreturn\nvoid\n",
                                   "begin\nend\nprocedure\nproperty\nstring\n",
                                   "end\nexport\nexternal\nindex\nname\nread\nvirtual\nwrite\n");
  const THighlightContext context = data.Context();
  std::mt19937 random(14);
  for (TLanguage language : {TLanguage::C, TLanguage::Delphi}) {
    const auto words = LoadLanguageWords(language, context);
    for (int round = 0; round < 10000; ++round) {
      const std::string text = RandomText(random);
      ASSERT_EQ(Shown(language, text, *words, true), Shown(language, text, *words, false))
          << ::testing::PrintToString(text);
    }
  }
}

}  // namespace
}  // namespace quillmar
