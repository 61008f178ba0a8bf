// SPDX-License-Identifier: MIT
// Strings, character literals, numbers, preprocessor lines and compiler
// directives, as the scanners tell them apart when more categories are asked
// for.
#include <gtest/gtest.h>

#include "highlight/highlighter.h"
#include "highlight/string_writer.h"
#include "tests/support/temp_folder.h"

namespace quillmar {
namespace {

class MoreCategories : public ::testing::Test {
 protected:
  MoreCategories() {
    FData.Write("keyword.txt", "define\ninclude\nint\nreturn\n");
    FData.Write("reserved_words.txt", "begin\nend\n");
    FData.Write("directives.txt", "read\n");
  }

  // The code between the block's first line and its end, every kind marked
  // by a letter: K keyword, R reserved word, D directive, C comment, S
  // string, N number, P preprocessor line, $ compiler directive.
  std::string Body(TLanguage language, const std::string& source, bool more = true) {
    TRenderStyle style;
    style.MarkMore = more;
    style.TabLength = 2;
    const std::pair<TTokenKind, const char*> marks[] = {
        {TTokenKind::Keyword, "K"},      {TTokenKind::ReservedWord, "R"},
        {TTokenKind::Directive, "D"},    {TTokenKind::Comment, "C"},
        {TTokenKind::String, "S"},       {TTokenKind::Number, "N"},
        {TTokenKind::Preprocessor, "P"}, {TTokenKind::CompilerDirective, "$"}};
    for (const auto& [kind, letter] : marks)
      style[kind] = {std::string("<") + letter + ">", std::string("</") + letter + ">"};
    const THighlightContext context{FData.Path(), {}};
    const auto words = LoadLanguageWords(language, context);
    TStringWriter out(1024);
    RenderCode(language, source, *words, style, out);
    std::string block = out.GetText();
    const std::string tail = language == TLanguage::C ? "\r\n\r\n" : "\r\n";
    EXPECT_TRUE(block.starts_with("\r\n") && block.ends_with(tail)) << block;
    return block.substr(2, block.size() - 2 - tail.size());
  }

  test::TTempFolder FData;
};

TEST_F(MoreCategories, CMarksStringsCharactersNumbersAndPreprocessorLines) {
  struct {
    std::string source, body;
  } cases[] = {
      {"s = \"a\" 'b' L\"c\" u8'd';",
       "s = <S>&quot;a&quot;</S> <S>'b'</S> <S>L&quot;c&quot;</S> <S>u8'd'</S>;"},
      {"case '\\\"': case '\\'':", "case <S>'\\&quot;'</S>: case <S>'\\''</S>:"},
      {"x = R\"(a \" int)\";", "x = <S>R&quot;(a &quot; int)&quot;</S>;"},
      {"FOOR\"x\"", "FOOR<S>&quot;x&quot;</S>"},  // no prefix in a longer word
      {"it's", "it's"},                           // an apostrophe without its pair
      {"0x1F 1.5e-3 .5 1'000'000 0x1p+4 12u",
       "<N>0x1F</N> <N>1.5e-3</N> <N>.5</N> <N>1'000'000</N> <N>0x1p+4</N> <N>12u</N>"},
      {"a1 x.y a-1", "a1 x.y a-<N>1</N>"},
      {"#include <a.h>\r\nint", "<P>#include &lt;a.h&gt;</P>\r\n<K>int</K>"},
      {"  #\tdefine X 1\r\n", "  <P>#  define X 1</P>\r\n"},  // tabs in it are code's
      {"#define A \\\r\n  int\r\nint", "<P>#define A \\\r\n  int</P>\r\n<K>int</K>"},
      {"#define U \"http://x\" // c\r\n", "<P>#define U &quot;http://x&quot; </P><C>// c</C>\r\n"},
      {"#if /* a\r\nb */ X\r\n", "<P>#if </P><C>/* a\r\nb */</C><P> X</P>\r\n"},
      {"#if '/' == X", "<P>#if '/' == X</P>"},
      {"a # b", "a # b"},  // not at the start of a line
      {"#", "<P>#</P>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Body(TLanguage::C, c.source), c.body) << c.source;
}

TEST_F(MoreCategories, DelphiMarksStringsNumbersAndCompilerDirectives) {
  struct {
    std::string source, body;
  } cases[] = {
      {"s := 'it''s'#13#10'x';", "s := <S>'it''s'</S><N>#13</N><N>#10</N><S>'x'</S>;"},
      {"x := $FF + &777 + %1010 + #$0D + 1.5e-3 + 2E8;",
       "x := <N>$FF</N> + <N>&amp;777</N> + <N>%1010</N> + <N>#$0D</N> + <N>1.5e-3</N> + "
       "<N>2E8</N>;"},
      {"a[1..5]", "a[<N>1</N>..<N>5</N>]"},  // a range, not a fraction
      {"{$R *.res} (*$I x*) { c } (* d *)",
       "<$>{$R *.res}</$> <$>(*$I x*)</$> <C>{ c }</C> <C>(* d *)</C>"},
      {"&begin $ # & %", "&amp;begin $ # &amp; %"},  // no digits: no number
      {"&777 &read &8", "<N>&amp;777</N> &amp;read &amp;<N>8</N>"},
      // Digit separators in every base.
      {"$FF_FF %1010_0101 &7_7 #1_3 #$0_D 1_000 1_000.5e1_0 2.5E-1_0",
       "<N>$FF_FF</N> <N>%1010_0101</N> <N>&amp;7_7</N> <N>#1_3</N> <N>#$0_D</N> <N>1_000</N> "
       "<N>1_000.5e1_0</N> <N>2.5E-1_0</N>"},
      {"$_F x_1", "$_F x_1"},  // a separator only after a digit
      {"S := '''\r\n  it's {$R x} (*y*) // z #13 $FF\r\n  begin\r\n  ''';\r\nend",
       "S := <S>'''\r\n  it's {$R x} (*y*) // z #13 $FF\r\n  begin\r\n  '''</S>;\r\n<R>end</R>"},
      {"begin 1 end", "<R>begin</R> <N>1</N> <R>end</R>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Body(TLanguage::Delphi, c.source), c.body) << c.source;
}

// Each line of a string that spans lines gets its number, inside the
// string's markup, and the lines behind it keep theirs.
TEST_F(MoreCategories, NumberedLinesOfAMultiLineString) {
  TRenderStyle style;
  style.MarkMore = true;
  style[TTokenKind::String] = {"<S>", "</S>"};
  style[TTokenKind::ReservedWord] = {"<R>", "</R>"};
  style.LineStart = [](TByteSink& out, std::uint64_t line) {
    out.Write(std::to_string(line));
    out.Write(":");
  };
  const THighlightContext context{FData.Path(), {}};
  const auto words = LoadLanguageWords(TLanguage::Delphi, context);
  ASSERT_TRUE(words);
  TStringWriter out(1024);
  RenderCode(TLanguage::Delphi, "S = '''\r\n  a'\r\n  ''';\r\nend", *words, style, out);
  EXPECT_EQ(out.GetText(), "\r\n1:S = <S>'''\r\n2:  a'\r\n3:  '''</S>;\r\n4:<R>end</R>\r\n");
}

// With the switch off, the same sources come out as they always have: the
// new kinds are never told apart, whatever markup they would get.
TEST_F(MoreCategories, OffLeavesThemCodeAndComments) {
  EXPECT_EQ(Body(TLanguage::C, "#include \"a\" 'b' 1.5\t", false),
            "#<K>include</K> <S>&quot;a&quot;</S> 'b' 1.5  ");
  EXPECT_EQ(Body(TLanguage::Delphi, "{$R x} $FF #13 1", false), "<C>{$R x}</C> $FF #13 1");
}

}  // namespace
}  // namespace quillmar
