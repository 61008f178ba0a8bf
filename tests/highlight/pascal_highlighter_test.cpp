// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "highlight/pascal_highlighter.h"
#include "tests/support/temp_folder.h"

namespace quillmar {
namespace {

// Converts short Pascal sources with tag-like markup and compares the exact output. A fixture
// writes two small word lists into a temporary folder, strips the fixed head and tail from each
// block and gathers the messages reported, so the tables hold just a source and its marked body.
// The lists are read again at each conversion, so a test can rewrite or remove them first and see
// the effect in its next call.
TPascalCodeStyle TestStyle(int tab_length = 4) {
  return {"<S>", "<E>", "<R>", "</R>", "<D>", "</D>", "<C>", "</C>", tab_length};
}

class PascalHighlighter : public ::testing::Test {
 protected:
  PascalHighlighter() {
    FData.Write("reserved_words.txt", "begin\nend\nprocedure\nproperty\nstring\n");
    // end stands in both lists: it is a reserved word.
    FData.Write("directives.txt", "end\nexternal\nindex\nname\nread\nvirtual\nwrite\n");
  }

  // The converted source between the first line and the closing markup, which
  // follows the last code character directly.
  std::string Body(const std::string& source, int tab_length = 4) {
    // A missing list makes the conversion return an empty string, which has no head or tail to cut
    // off, so the test for missing files calls ConvertPascalCode directly.
    std::string block = ConvertPascalCode(source, TestStyle(tab_length), Context());
    const std::string head = "<S>\r\n", tail = "<E>\r\n";
    EXPECT_EQ(block.substr(0, head.size()), head);
    EXPECT_GE(block.size(), head.size() + tail.size());
    EXPECT_EQ(block.substr(block.size() - tail.size()), tail);
    // For "end" the block is <S>, CR LF, <R>end</R>, <E>, CR LF: 20 bytes with a head and a tail
    // of 5 each, which leaves the 10 bytes of the marked word.
    return block.substr(head.size(), block.size() - head.size() - tail.size());
  }

  THighlightContext Context() {
    // The callback holds a pointer to this fixture, so the context must not outlive the test that
    // made it.
    return {FData.Path(), [this](const std::string& message) { FMessages.push_back(message); }};
  }

  test::TTempFolder FData;
  std::vector<std::string> FMessages;
};

TEST_F(PascalHighlighter, MarksReservedWordsAndDirectivesInContext) {
  // What counts is the leading word, the first one since the last semicolon outside comments and
  // strings. In the row with { ; } the semicolon is comment text, so property still leads and
  // write is marked; behind public, read stays plain.
  struct {
    std::string source, body;
  } cases[] = {
      {"procedure X; virtual;", "<R>procedure</R> X; <D>virtual</D>;"},
      {"property Name: string read FName write FName;",
       "<R>property</R> Name: <R>string</R> <D>read</D> FName <D>write</D> FName;"},
      {"Property Name: string read FName;", "<R>Property</R> Name: <R>string</R> read FName;"},
      {"public property Count: Integer read FCount;",
       "public <R>property</R> Count: Integer read FCount;"},
      {"property Items[Index: Integer]: string read Get;",
       "<R>property</R> Items[<D>Index</D>: Integer]: <R>string</R> <D>read</D> Get;"},
      {"procedure P; external 'p.dll' name 'Q';",
       "<R>procedure</R> P; <D>external</D> 'p.dll' <D>name</D> 'Q';"},
      {"read X; write Y;", "read X; write Y;"},  // their own leading words
      {"exports P index 1 name 'x';", "exports P index 1 name 'x';"},
      {"external P index 1 name 'x';", "<D>external</D> P <D>index</D> 1 <D>name</D> 'x';"},
      {"property X: Integer read FX { ; } write FX;",
       "<R>property</R> X: Integer <D>read</D> FX <C>{ ; }</C> <D>write</D> FX;"},
      {"property X: Integer read FX ';' write FX;",
       "<R>property</R> X: Integer <D>read</D> FX ';' <D>write</D> FX;"},
      {"{c} 's' property X read Y;", "<C>{c}</C> 's' <R>property</R> X <D>read</D> Y;"},
      {"property\r\nX read Y; X read", "<R>property</R>\r\nX <D>read</D> Y; X read"},
      {"BEGIN Begin end", "<R>BEGIN</R> <R>Begin</R> <R>end</R>"},
      {"x := #13 + $FF;", "x := #13 + $FF;"},
      {"end\xe9"
       "end",
       "<R>end</R>\xe9<R>end</R>"},
      {"end", "<R>end</R>"},  // the closing markup follows on the same line
      {"x", "x"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Body(c.source), c.body) << c.source;
  // Both list files were found in every conversion above, so nothing may have been reported.
  EXPECT_TRUE(FMessages.empty());
}

TEST_F(PascalHighlighter, StringsAndComments) {
  // Inside a string or comment other openers are plain text, and only the matching closer ends it.
  // In "(*) x *)" the star of the opener cannot serve the closer as well, so the comment runs on
  // to the second parenthesis. One cut off by the end of the text still gets its closing markup.
  struct {
    std::string source, body;
  } cases[] = {
      {"x := 'It''s';", "x := 'It''s';"},
      {"{ a } b // c", "<C>{ a }</C> b <C>// c</C>"},
      {"'end // { (*' end", "'end // { (*' <R>end</R>"},
      {"{ ' } end", "<C>{ ' }</C> <R>end</R>"},
      {"(*) x *) end", "<C>(*) x *)</C> <R>end</R>"},
      {"(**)end", "<C>(**)</C><R>end</R>"},
      {"{ (* }end", "<C>{ (* }</C><R>end</R>"},
      {"(* { *)end", "<C>(* { *)</C><R>end</R>"},
      {"{ // }end", "<C>{ // }</C><R>end</R>"},
      {"{$R *.res}", "<C>{$R *.res}</C>"},
      {"{ a\r\nb }", "<C>{ a\r\nb }</C>"},
      {"// c\r\nend", "<C>// c</C>\r\n<R>end</R>"},
      {"a / b ( c /* d", "a / b ( c /* d"},
      {"a \"&<> '\"&<>' {\"&<>} (*\"*) //\"",
       "a &quot;&amp;&lt;&gt; '&quot;&amp;&lt;&gt;' <C>{&quot;&amp;&lt;&gt;}</C> "
       "<C>(*&quot;*)</C> <C>//&quot;</C>"},
      {"'abc", "'abc"},  // cut off by the end of the text
      {"{ abc", "<C>{ abc</C>"},
      {"(* abc", "<C>(* abc</C>"},
      {"(*", "<C>(*</C>"},
      {"// abc", "<C>// abc</C>"},
      {"(", "("},
      {"/", "/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Body(c.source), c.body) << c.source;
}

// A string opened by an odd number of three or more apostrophes at a line's
// end runs to the same number of apostrophes: whatever it holds is text.
TEST_F(PascalHighlighter, MultiLineStrings) {
  struct {
    std::string source, body;
  } cases[] = {
      {"const S = '''\r\n  it's { (* // begin\r\n  ''';\r\nbegin end.",
       "const S = '''\r\n  it's { (* // begin\r\n  ''';\r\n<R>begin</R> <R>end</R>."},
      {"'''''\n  a ''' end\n  ''''' end", "'''''\n  a ''' end\n  ''''' <R>end</R>"},
      {"'''\rend;\r''' end", "'''\rend;\r''' <R>end</R>"},        // lone CRs
      {"'''\n\tend\n'''\tend", "'''\n\tend\n'''    <R>end</R>"},  // a tab in it stays
      {"'''\r\nend {", "'''\r\nend {"},                           // cut off by the end of the text
      // Not one: an even number, no line break behind, or a run inside a string.
      {"''''\nend'", "''''\n<R>end</R>'"},
      {"''' end' end", "''' end' <R>end</R>"},
      {"'a''''\nend' end", "'a''''\nend' <R>end</R>"},
      {"'''", "'''"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Body(c.source), c.body) << c.source;
}

// An ampersand makes the word behind it a plain name, even as the first word
// of a statement: &property leads no property declaration.
TEST_F(PascalHighlighter, EscapedIdentifiersAreNames) {
  struct {
    std::string source, body;
  } cases[] = {
      {"var &begin: Integer;", "var &amp;begin: Integer;"},
      {"&String := &end + end;", "&amp;String := &amp;end + <R>end</R>;"},
      {"&property X read Y;", "&amp;property X read Y;"},
      {"external P &name 'x' name 'y';", "<D>external</D> P &amp;name 'x' <D>name</D> 'y';"},
      {"&&end & end", "&amp;&amp;end &amp; <R>end</R>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Body(c.source), c.body) << c.source;
}

TEST_F(PascalHighlighter, TabsBecomeSpacesOnlyInCode) {
  EXPECT_EQ(Body("\tx\t'\t'{\t}(*\t*)//\t"), "    x    '\t'<C>{\t}</C><C>(*\t*)</C><C>//\t</C>");
  // A negative tab length drops the tab, as zero would.
  EXPECT_EQ(Body("\tx", -4), "x");
}

TEST_F(PascalHighlighter, DirectiveContextIsExactAndCaseSensitive) {
  struct {
    // The leading word is compared as spelled, so read counts behind property but not behind
    // Property. For virtual the leading word makes no difference.
    std::string_view word, leading;
    bool counts;
  } cases[] = {
      {"read", "property", true},    {"read", "Property", false},   {"write", "public", false},
      {"stored", "property", true},  {"index", "export", true},     {"index", "exports", false},
      {"index", "external", true},   {"index", "property", true},   {"name", "property", false},
      {"name", "export", true},      {"virtual", "anything", true}, {"readonly", "property", true},
      {"implements", "type", false}, {"name", "", false},  // not even where "name" has an unused
                                                           // place
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsDirectiveInContext(c.word, c.leading), c.counts) << c.word << " " << c.leading;
}

TEST_F(PascalHighlighter, MissingListFilesGiveTheirMessages) {
  // The reserved words are still there at this point, so the first message must be about the
  // directives alone.
  std::filesystem::remove(FData.Path() / "directives.txt");
  EXPECT_EQ(ConvertPascalCode("end", TestStyle(), Context()), "");
  std::filesystem::remove(FData.Path() / "reserved_words.txt");
  EXPECT_EQ(ConvertPascalCode("end", TestStyle(), Context()), "");
  // With both missing only the first is reported.
  const std::string tried = " (looked in \"" + FData.Path().string() + "\")";
  // Two conversions give two messages. The second one names the reserved words although
  // directives.txt is still missing, so that list is checked first.
  EXPECT_EQ(FMessages, (std::vector<std::string>{"Can't load directives.txt!!" + tried,
                                                 "Can't load reserved_words.txt!!" + tried}));
}

TEST_F(PascalHighlighter, EmptyListsFindNothing) {
  // An empty file still counts as found: the conversion runs and marks nothing, where a removed
  // file would give an empty result.
  FData.Write("reserved_words.txt", "");
  FData.Write("directives.txt", "");
  EXPECT_EQ(Body("begin end;"), "begin end;");
}

}  // namespace
}  // namespace quillmar
