// SPDX-License-Identifier: MIT
// The highlighters against their character-by-character references, on random
// texts drawn from the characters that matter to the scanners.
#include <gtest/gtest.h>

#include <random>

#include "base/text_file.h"
#include "reference_highlighter.h"
#include "tests/support/temp_folder.h"

namespace quillmar {
namespace {

std::string RandomText(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "int",  "INT",      "void",   "x",        "_a1",      "0x1F",    " ",     "\t",
      "\r\n", "\n",       "\r",     "\"",       "'",        "\\",      "/",     "*",
      "(",    ")",        "{",      "}",        ";",        "&",       "<",     ">",
      "\xe9", "\xff",     "begin",  "end",      "property", "read",    "write", "index",
      "name", "external", "export", "Property", "string",   "virtual", "#",     "$",
      "R",    "u8R",      "LR",     "R\"x(",    ")x\"",     "FOOR",    "0123456789abcdef"};
  std::string text;
  for (int i = 0, n = static_cast<int>(random() % 40); i < n; ++i)
    text += pieces[random() % pieces.size()];
  return text;
}

TEST(ScannerAgreement, BothHighlightersMatchTheirReferences) {
  test::TTempFolder data;
  data.Write("keyword.txt", "include\nint\nreturn\nvoid\n");
  data.Write("reserved_words.txt", "begin\nend\nprocedure\nproperty\nstring\n");
  data.Write("directives.txt", "end\nexport\nexternal\nindex\nname\nread\nvirtual\nwrite\n");
  const THighlightContext context{data.Path(), {}};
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

}  // namespace
}  // namespace quillmar
