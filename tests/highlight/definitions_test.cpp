// SPDX-License-Identifier: MIT
// The engine of the desktop's language definitions on small definitions of
// our own (tests/fixtures/definitions), each made to show one rule of how
// the desktop's component highlights. Every expected run here is what
// tools/lang_reference.py gives for the same definition and text.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "highlight/definitions.h"

namespace quillmar {
namespace {

const std::filesystem::path kFolder = std::filesystem::path(QUILLMAR_FIXTURES_DIR) / "definitions";

const TDefinitionFiles& Fixtures() {
  static const TDefinitionFiles files({kFolder});
  return files;
}

// The text with each run written {style|bytes}, the language's own styles
// without its id: "{keyword|if} x", "{base:number|1}".
std::string Runs(std::string_view id, std::string_view text) {
  const std::shared_ptr<const TDefinedLanguage> language = CompileDefinition(Fixtures(), id);
  const std::string own = std::string(id) + ":";
  std::string out;
  std::size_t at = 0;
  ScanDefinedStyles(*language, text, [&](std::size_t begin, std::size_t end, std::string_view style) {
    EXPECT_LE(at, begin) << "runs out of order or overlapping";
    EXPECT_LT(begin, end);
    EXPECT_LE(end, text.size());
    if (at > begin || end > text.size())
      return;
    if (style.substr(0, own.size()) == own)
      style.remove_prefix(own.size());
    out.append(text.substr(at, begin - at));
    out += '{';
    out += style;
    out += '|';
    out.append(text.substr(begin, end - begin));
    out += '}';
    at = end;
  });
  out.append(text.substr(std::min(at, text.size())));
  return out;
}

struct TCase {
  const char* What;
  const char* Language;
  std::string_view Text;
  std::string_view Runs;
};

// Each line's runs, as the desktop's component gives them.
constexpr TCase kCases[] = {
    // Where two could start at one place.
    {"a child's match goes before its parent's end at the same place", "precedence",
     "<x>>y> z", "{angle|<x}{double|>>}{angle|y>} z"},
    {"of two siblings at one place the first listed, though the other is longer", "precedence",
     "ab<a>", "{first|a}b{angle|<a>}"},

    // Line ends.
    {"a context inside one that ends at the line's end keeps both open", "line-end",
     "# a ( b\nc ) d\ne", "{line|# a }{paren|( b}\n{paren|c )}{line| d}\ne"},
    {"CR LF and a lone CR end lines", "line-end", "# a\r\nb\rc # d\r# e",
     "{line|# a}\r\nb\rc {line|# d}\r{line|# e}"},

    // Contexts that may not extend their parent.
    {"a container that may not extend its parent ends with it at the parent's end", "extend",
     "[ \"a] b", "{outer|[ }{string|\"a}{outer|]} b"},
    {"a container that may not extend its parent ends of its own before it", "extend",
     "[ \"a\"] b", "{outer|[ }{string|\"a\"}{outer|]} b"},
    {"a match that would run past its parent's end does not match", "extend", "[ x]x]",
     "{outer|[ x]}x]"},
    {"the line's end is not the parent's end", "cut-short", "(a) x\n(a\n",
     "{paren|(a)} x\n{paren|(}{last|a}\n"},
    {"a match may look past its parent's end", "cut-short", "(b) x", "{paren|(}{look|b}{paren|)} x"},
    {"a match that runs past its parent's end is the one on the line cut there", "cut-short",
     "(g b) c", "{paren|(}{greedy|g b}{paren|)} c"},

    // Matches of nothing.
    {"a start and end of nothing come to nothing, the next sibling matches there", "empty",
     "ab", "a{bee|b}"},
    {"a match of nothing still ends its parent", "empty", "{a;b}", "{group|{a};{bee|b}}"},
    {"a context that ends by its end takes its parent when it ends its parent", "empty",
     "xA1B2Y3Z", "x{outer|A1}{middle|B2Y}3Z"},

    // Ends made of the start's text; the styles of groups.
    {"an end of a named group of the start, at the start of a line", "captures",
     "<<EOF\nx EOF\nEOF\ny", "{heredoc|<<EOF}\n{heredoc|x EOF}\n{heredoc|EOF}\ny"},
    {"an end of a numbered group of the start is that text as it stands", "captures", "q.ab.c",
     "{quoted|q.ab.}c"},
    {"the start's text is taken literally, a sign of expressions too", "captures", "q|a|b",
     "{quoted|q|a|}b"},
    {"groups of a match by number and by name, a start's and an end's", "captures",
     "ab=12 <em x/>", "{name|ab}={value|12} {tag|<}{name|em}{tag| x}{value|/}{tag|>}"},
    {"style-inside leaves the start and end unstyled", "captures", "a\"bc\"d",
     "a\"{string|bc}\"d"},

    // Contexts that match once.
    {"first-line-only matches on the first line alone; once-only once in each parent", "once",
     "%a @ @\n%b @ (@ @) (@)",
     "{first|%a @ @}\n%b {once|@} {block|(}{once|@}{block| @)} {block|(}{once|@}{block|)}"},

    // References to another definition.
    {"ref lang:id:* takes that context's includes, replaced where a replace says", "refs",
     "[1 ab AB]", "{bracket|[}{base:number|1}{bracket| ab }{shout|AB}{bracket|]}"},
    {"ignore-style and original=\"true\" on a reference", "refs", "(2 ab AB)",
     "{paren|(2 }{base:word|ab}{paren| AB)}"},
    {"a style-ref on a reference", "refs", "{3 a}", "{brace|{}{other|3}{brace| a}}"},
    {"an expression another definition defines, with its own options", "refs", "0xFF 0xg",
     "{hex|0xFF} 0xg"},

    // Keyword lists.
    {"keywords in any case by the default options, bounded by the keyword-char-class",
     "keywords", "IF x end-if if-not xif End-If",
     "{keyword|IF} x {keyword|end-if} if-not xif {keyword|End-If}"},
    {"keywords between a prefix and a suffix", "keywords", "$HOME $homes $path",
     "{variable|$HOME} $homes {variable|$path}"},
    {"words of any beginning and words that share theirs, in the order of the list",
     "word-lists", "ADD ADDRESS ADD_SUB ADDX x_DIR _DIR a_ROOT A AB DIR SUBDIR ADDITION a_DIRx",
     "{keyword|ADD} {keyword|ADDRESS} {keyword|ADD_SUB} ADDX {keyword|x_DIR} _DIR "
     "{keyword|a_ROOT} {keyword|A} AB {keyword|DIR} {keyword|SUBDIR} {other|ADDITION} a_DIRx"},
    {"plain words among words of more parts: of two at one place, the first in the list",
     "word-lists", "GROUP BY ORDER BY GROUP ORDER  x GROUP\tBY SORT_BY GROUPS BY",
     "{keyword|GROUP BY} {keyword|ORDER} BY {keyword|GROUP} {keyword|ORDER}  x "
     "{keyword|GROUP\tBY} {keyword|SORT_BY} GROUPS BY"},
    {"keywords between boundaries of the definition's own, and between two of different kinds",
     "own-boundaries",
     "Align-Items color colors x-color $ref font  size font auto-x auto -auto a$ref",
     "{keyword|Align-Items} {keyword|color} colors x-color {keyword|$ref} {keyword|font  size} "
     "{keyword|font} {value|auto}-x {value|auto} -auto a$ref"},
    {"a word in any case in a list in one case takes the words after it along", "word-lists",
     "ZED zed Quux quux ADD", "{other|ZED} {other|zed} {other|Quux} {other|quux} {keyword|ADD}"},
    {"words that begin with a choice, in any case", "word-lists",
     "lpad RPad chr nchr xchr compose decompose is  null acos asinx xacos",
     "{other|lpad} {other|RPad} {other|chr} {other|nchr} xchr {other|compose} "
     "{other|decompose} {other|is  null} {other|acos} asinx xacos"},

    // Text that is not UTF-8.
    {"bytes of Windows-1252 are characters no expression of ASCII matches", "base",
     "ab\xe9"
     "cd 12\n\xe9\xe9x",
     "{word|ab}\xe9{word|cd} {number|12}\n\xe9\xe9{word|x}"},
    {"UTF-8 is taken as characters", "base", "caf\xc3\xa9 x", "{word|caf}\xc3\xa9 {word|x}"},
};

// A build without PCRE2 compiles no definition.
class DefinedLanguage : public testing::Test {
 protected:
  void SetUp() override {
    if (!DefinitionsSupported())
      GTEST_SKIP() << "this build highlights with no definitions";
  }
};

TEST_F(DefinedLanguage, HighlightsAsTheDesktopDoes) {
  for (const TCase& test : kCases)
    EXPECT_EQ(Runs(test.Language, test.Text), test.Runs) << test.What;
}

// A simple context that ends its parent ends that parent alone, though the
// parent would take its own parent with it had it ended by its end.
TEST_F(DefinedLanguage, AMatchThatEndsItsParentEndsNoMore) {
  EXPECT_EQ(Runs("empty", "A1B2!3Z"), "{outer|A1}{middle|B2}{stop|!}{outer|3Z}");
}

// A container that ends its parent when it ends takes the parent's parent
// too where the parent ends its own.
TEST_F(DefinedLanguage, AContainerThatEndsItsParentTakesTheParentsOwn) {
  EXPECT_EQ(Runs("empty", "A1B2?x?3Z"), "{outer|A1}{middle|B2}{stop|?x?}3Z");
}

// U+2029, the paragraph separator, ends a line as a line break does.
TEST_F(DefinedLanguage, AParagraphSeparatorEndsALine) {
  EXPECT_EQ(Runs("line-end", "# a\xe2\x80\xa9" "b"), "{line|# a}\xe2\x80\xa9" "b");
}

// A definition of an expression that does not compile highlights without it.
TEST_F(DefinedLanguage, AnExpressionThatDoesNotCompileNeverMatches) {
  EXPECT_EQ(Runs("broken-regex", "ab (c\nd"), "{word|ab} ({word|c}\n{word|d}");
}

TEST_F(DefinedLanguage, AReferenceToAMissingContextNamesTheFile) {
  try {
    CompileDefinition(Fixtures(), "missing-ref");
    FAIL() << "compiled";
  } catch (const TDefinitionError& error) {
    const std::string what = error.what();
    EXPECT_NE(what.find((kFolder / "missing-ref.lang").string()), std::string::npos) << what;
    EXPECT_NE(what.find("nowhere"), std::string::npos) << what;
  }
}

TEST_F(DefinedLanguage, AnIdOfNoDefinitionIsRefused) {
  EXPECT_THROW(CompileDefinition(Fixtures(), "no-such-language"), TDefinitionError);
}

TEST_F(DefinedLanguage, KnowsItsIdAndName) {
  const std::shared_ptr<const TDefinedLanguage> language = CompileDefinition(Fixtures(), "refs");
  EXPECT_EQ(DefinedLanguageId(*language), "refs");
  EXPECT_EQ(DefinedLanguageName(*language), "References");
}

}  // namespace
}  // namespace quillmar
