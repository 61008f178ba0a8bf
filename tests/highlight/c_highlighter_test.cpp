// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "highlight/c_highlighter.h"
#include "tests/support/temp_folder.h"

namespace quillmar {
namespace {

// Checks how ConvertCCode turns C source into a marked-up block, comparing its exact output with
// short, visible marks in place of real HTML tags. Most tests go through the fixture's Body, which
// converts with a keyword list from a temporary folder, checks the block's outer lines and returns
// what lies between them. Tests that expect no block, or use another style, call ConvertCCode
// directly. Those about the keyword file change it in the folder before converting again, and the
// messages the converter reports gather in the fixture for them to inspect.
TCCodeStyle TestStyle(int tab_length = 4) {
  return {"<S>", "<E>", "<K>", "</K>", "<C>", "</C>", tab_length};
}

// GoogleTest builds a new fixture for each test, so a list removed or rewritten in one test can't
// affect the next.
class CHighlighter : public ::testing::Test {
 protected:
  // The list is in lower case, yet INT and Return are expected to be marked as well: matching
  // ignores case, and the source's own spelling is kept.
  CHighlighter() { FData.Write("keyword.txt", "include\nint\nreturn\nvoid\n"); }

  // The converted source between the code block's first and last lines.
  std::string Body(const std::string& source, int tab_length = 4) {
    // Needs a complete block. A conversion that yields an empty string has no head or tail to cut
    // off, so such tests don't come through here.
    std::string block = ConvertCCode(source, TestStyle(tab_length), Context());
    const std::string head = "<S>\r\n", tail = "\r\n<E>\r\n";
    EXPECT_EQ(block.substr(0, head.size()), head);
    EXPECT_GE(block.size(), head.size() + tail.size());
    EXPECT_EQ(block.substr(block.size() - tail.size()), tail);
    return block.substr(head.size(), block.size() - head.size() - tail.size());
  }

  THighlightContext Context() {
    // The callback holds this fixture's address, so a context must not be used after the test that
    // made it.
    return {FData.Path(), [this](const std::string& message) { FMessages.push_back(message); }};
  }

  test::TTempFolder FData;
  std::vector<std::string> FMessages;
};

TEST_F(CHighlighter, MarksKeywordsAndComments) {
  struct {
    std::string source, body;
  } cases[] = {
      {"int main(void)", "<K>int</K> main(<K>void</K>)"},
      {"INT total;", "<K>INT</K> total;"},
      {"Return x;", "<K>Return</K> x;"},
      {"x = y / z; // half", "x = y / z; <C>// half</C>"},
      {"/* a */ int b;", "<C>/* a */</C> <K>int</K> b;"},
      {"/**/ return 0;", "<C>/**/</C> <K>return</K> 0;"},
      {"c = '/';", "c = '/';"},
      {"int_8 x;", "int_8 x;"},
      {"#include <stdio.h>", "#<K>include</K> &lt;stdio.h&gt;"},
      {"0x1F int1 1.5", "0x1F int1 1.5"},
      {"return", "<K>return</K>"},                         // a word at the very end
      {"x = y", "x = y"},                                  // a one-letter word at the very end
      {"int\xe9int\x80", "<K>int</K>\xe9<K>int</K>\x80"},  // high bytes end words
      {"a & b < c > d", "a &amp; b &lt; c &gt; d"},
      {"a /", "a /"},
      {"x\r\n", "x\r\n"},  // the source's CR LF, then the block's own
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Body(c.source), c.body) << c.source;
  // With the list in place, no conversion above may report anything.
  EXPECT_TRUE(FMessages.empty());
}

// A wrongly opened or closed string shows in the int after it. In '"' int, a string opened at the
// quote would swallow int and leave it unmarked. In "a\\" int, the second backslash is itself
// escaped, so the next quote closes the string and int is marked.
TEST_F(CHighlighter, StringsAndCharacterLiterals) {
  struct {
    std::string source, body;
  } cases[] = {
      {"s = \"int // x /* y\"; int", "s = &quot;int // x /* y&quot;; <K>int</K>"},
      {"'\"' int", "'&quot;' <K>int</K>"},  // no string after an apostrophe
      {"'\\\"' int \"x\" int", "'\\&quot;' <K>int</K> &quot;x&quot; <K>int</K>"},
      {"\"a\\\"b\" int", "&quot;a\\&quot;b&quot; <K>int</K>"},
      {"\"a\\\\\" int", "&quot;a\\\\&quot; <K>int</K>"},
      {"\"a\r\nint\" int", "&quot;a\r\nint&quot; <K>int</K>"},  // strings span lines
      {"\"<&>\"", "&quot;&lt;&amp;&gt;&quot;"},
      {"\"int", "&quot;int"},      // the first character opens a string
      {"\"abc\\", "&quot;abc\\"},  // cut off after a backslash: nothing more
      {"x = \"unclosed", "x = &quot;unclosed"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Body(c.source), c.body) << c.source;
}

// Where R is no prefix, the quotes pair up as usual. In FOOR"(" int)" int, the string is just "(",
// the first int is code, and the last quote opens an unclosed string that hides the second int.
TEST_F(CHighlighter, RawStrings) {
  struct {
    std::string source, body;
  } cases[] = {
      {"R\"(x \" int /* z )\" int", "R&quot;(x &quot; int /* z )&quot; <K>int</K>"},
      {"u8R\"(\" int)\" int", "u8R&quot;(&quot; int)&quot; <K>int</K>"},
      {"uR\"(a)\" UR\"(b)\" LR\"(c)\" int",
       "uR&quot;(a)&quot; UR&quot;(b)&quot; LR&quot;(c)&quot; <K>int</K>"},
      // The delimiter: only its own closing counts, and it may span lines.
      {"R\"sql(a )\" int\r\n)sql\" int", "R&quot;sql(a )&quot; int\r\n)sql&quot; <K>int</K>"},
      {"R\"0123456789abcdef(x)0123456789abcdef\" int",
       "R&quot;0123456789abcdef(x)0123456789abcdef&quot; <K>int</K>"},
      // Seventeen bytes, a blank or a backslash in the delimiter: an ordinary string.
      {"R\"0123456789abcdefg(\" int", "R&quot;0123456789abcdefg(&quot; <K>int</K>"},
      {"R\"a b(\" int", "R&quot;a b(&quot; <K>int</K>"},
      {"R\"\\(\" int", "R&quot;\\(&quot; <K>int</K>"},
      // R at the end of a longer word is no prefix.
      {"FOOR\"(\" int)\" int", "FOOR&quot;(&quot; <K>int</K>)&quot; int"},
      {"xu8R\"(\" int", "xu8R&quot;(&quot; <K>int</K>"},
      {"R\"(int", "R&quot;(int"},  // cut off: a string to the end
      {"R\"x", "R&quot;x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Body(c.source), c.body) << c.source;
}

// A line comment's closing mark comes before the line break, which stays outside it, and the int
// on the next line is code again.
TEST_F(CHighlighter, Comments) {
  struct {
    std::string source, body;
  } cases[] = {
      {"/*/ int */ int", "<C>/*/ int */</C> <K>int</K>"},  // /*/ does not close
      {"/***/int", "<C>/***/</C><K>int</K>"},
      {"/* \"int\" */", "<C>/* &quot;int&quot; */</C>"},             // no string inside
      {"/* a /* b */ int */", "<C>/* a /* b */</C> <K>int</K> */"},  // no nesting
      {"// c\r\nint", "<C>// c</C>\r\n<K>int</K>"},
      {"// c\rint", "<C>// c</C>\r<K>int</K>"},
      {"// a \\\nint", "<C>// a \\</C>\n<K>int</K>"},  // no continuation
      {"// <&>", "<C>// &lt;&amp;&gt;</C>"},
      {"/* int", "<C>/* int</C>"},  // cut off, still closed
      {"/*", "<C>/*</C>"},
      {"//", "<C>//</C>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Body(c.source), c.body) << c.source;
}

TEST_F(CHighlighter, TabsBecomeSpacesOnlyInCode) {
  // A tab becomes a fixed number of spaces, not a step to the next tab stop: the one after int
  // starts at column 7 and still gives four.
  EXPECT_EQ(Body("\tint\t\"\t\"/*\t*/ //\t"),
            "    <K>int</K>    &quot;\t&quot;<C>/*\t*/</C> <C>//\t</C>");
  EXPECT_EQ(Body("\tx\t", 0), "x");
  // A negative length acts like zero, and tabs in code vanish.
  EXPECT_EQ(Body("\tx\t", -1), "x");
  EXPECT_EQ(Body("\tx", 2), "  x");
}

TEST_F(CHighlighter, MarkupIsWrittenAsItStands) {
  // The quotes and ampersand in the opening tag must come out unescaped, and empty comment marks
  // leave the comment bare.
  TCCodeStyle style{"<pre a=\"&\">", "</pre>", "<b>", "</b>", "", "", 1};
  EXPECT_EQ(ConvertCCode("int /*c*/", style, Context()),
            "<pre a=\"&\">\r\n<b>int</b> /*c*/\r\n</pre>\r\n");
}

TEST_F(CHighlighter, TextEndsAtItsFirstNul) {
  // The length of 7 keeps the NUL and the second int in the string; without it, the constructor
  // would stop at the NUL and the test would prove nothing.
  EXPECT_EQ(Body(std::string("int\0int", 7)), "<K>int</K>");
}

TEST_F(CHighlighter, MissingKeywordFileGivesItsMessageAndNothingElse) {
  std::filesystem::remove(FData.Path() / "keyword.txt");
  // Not even the block's first and last lines are written.
  EXPECT_EQ(ConvertCCode("int x;", TestStyle(), Context()), "");
  EXPECT_EQ(FMessages, std::vector<std::string>{"Can't load keyword.txt!! (looked in \"" +
                                                FData.Path().string() + "\")"});
}

TEST_F(CHighlighter, UnreadableKeywordFileThrowsAnErrorNamingIt) {
  std::filesystem::remove(FData.Path() / "keyword.txt");
  // A folder under the file's name exists but can't be read as a list, which sets this case apart
  // from a missing file.
  std::filesystem::create_directory(FData.Path() / "keyword.txt");
  try {
    ConvertCCode("int x;", TestStyle(), Context());
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("keyword.txt"), std::string::npos);
  }
  // This failure is thrown, not reported through the callback as a missing file is.
  EXPECT_TRUE(FMessages.empty());
}

// The list is read anew for each conversion, so nothing from the first call may linger in the
// second.
TEST_F(CHighlighter, ListEditsTakeEffectAtTheNextCall) {
  EXPECT_EQ(Body("main"), "main");
  FData.Write("keyword.txt", "main\n");
  EXPECT_EQ(Body("main"), "<K>main</K>");
}

// A plain TEST needs a suite name of its own, since GoogleTest doesn't allow TEST and TEST_F in
// one suite.
TEST(CHighlighterDataFolders, UsersWordListWinsOverTheShippedOne) {
  test::TTempFolder user;
  user.Write("keyword.txt", "frob\n");
  const THighlightContext context{
      TDataFolders({user.Path(), std::filesystem::path(QUILLMAR_SOURCE_DIR) / "data"}), {}};
  const TCCodeStyle style{"", "", "<K>", "</K>", "", "", 4};
  // The first folder's list is used alone: int isn't in it and stays plain. With empty block
  // marks, only their line breaks remain around the code.
  EXPECT_EQ(ConvertCCode("frob int", style, context), "\r\n<K>frob</K> int\r\n\r\n");
}

}  // namespace
}  // namespace quillmar
