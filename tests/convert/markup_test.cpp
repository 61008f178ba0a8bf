// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "convert/markup.h"
#include "convert_test_support.h"

namespace quillmar {
namespace {

TEST(TagBuilders, CodeTags) {
  EXPECT_EQ(CodeStartTags("#123456"), "<pre><font color=\"#123456\">");
  EXPECT_EQ(CodeEndTags("#123456"), "</font></pre>");
  EXPECT_EQ(CodeStartTags(""), "<pre>");
  EXPECT_EQ(CodeEndTags(""), "</pre>");
  // The colour keeps its text but cannot leave its attribute.
  EXPECT_EQ(CodeStartTags(" red\"&"), "<pre><font color=\" red&quot;&amp;\">");
  EXPECT_EQ(CodeStartTags("\"><script>"), "<pre><font color=\"&quot;&gt;&lt;script&gt;\">");
}

// A colour keeps its text, and its declarations still work, but it cannot
// end the style element, the CDATA section around a sheet, or its attribute.
TEST(TagBuilders, ColoursAreEscapedForWhereTheyStand) {
  struct {
    const char* colour;
    TColourContext context;
    const char* written;
  } cases[] = {
      {"#123456", TColourContext::StyleSheet, "#123456"},
      {"red; font-size: 20pt", TColourContext::StyleSheet, "red; font-size: 20pt"},
      {"red}</style><script>", TColourContext::StyleSheet, "red}\\3c /style\\3e \\3c script\\3e "},
      {"]]>&", TColourContext::StyleSheet, "]]\\3e \\26 "},
      {"#12\f3", TColourContext::StyleSheet, "#12\\c 3"},
      {"\"><script>", TColourContext::Attribute, "&quot;&gt;&lt;script&gt;"},
      {"#12\f3", TColourContext::Attribute,
       "#12\xE2\x90\x8C"
       "3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EscapedColour(c.colour, c.context), c.written) << c.colour;
}

TEST(TagBuilders, WordTagsNestFontItalicBold) {
  struct {
    const char* colour;
    bool italic, bold;
    const char *start, *end;
  } cases[] = {
      {"#ff0000", false, false, "<font color=\"#ff0000\">", "</font>"},
      {"#ff0000", true, false, "<font color=\"#ff0000\"><i>", "</i></font>"},
      {"#ff0000", false, true, "<font color=\"#ff0000\"><b>", "</b></font>"},
      {"#ff0000", true, true, "<font color=\"#ff0000\"><i><b>", "</b></i></font>"},
      {"", false, false, "", ""},
      {"", true, true, "<i><b>", "</b></i>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.colour << "' " << c.italic << c.bold);
    EXPECT_EQ(WordStartTags(c.colour, c.italic, c.bold), c.start);
    EXPECT_EQ(WordEndTags(c.colour, c.italic, c.bold), c.end);
  }
}

TEST(TagBuilders, StyleSheetWords) {
  EXPECT_EQ(FontWeightText(true), "bold");
  EXPECT_EQ(FontWeightText(false), "normal");
  EXPECT_EQ(FontStyleText(true), "italic");
  EXPECT_EQ(FontStyleText(false), "normal");
}

// The start and end texts of a kind, as one line for a table.
std::string MarkupOf(const TRenderStyle& style, TTokenKind kind) {
  return style[kind].Start + "|" + style[kind].End;
}

TEST(MarkupRecords, Html32FromThePreferences) {
  const TPreferenceValues p = test::DistinctPreferences();

  const TRenderStyle c = RenderStyleFor(TLanguage::C, 0, p);
  EXPECT_EQ(c.CodeStart, "<pre><font color=\"#c00001\">");
  EXPECT_EQ(c.CodeEnd, "</font></pre>");
  EXPECT_EQ(MarkupOf(c, TTokenKind::Keyword), "<font color=\"#c00003\"><i>|</i></font>");
  EXPECT_EQ(MarkupOf(c, TTokenKind::Comment), "<font color=\"#c00004\"><i><b>|</b></i></font>");
  EXPECT_EQ(c.TabLength, 0);

  const TRenderStyle pas = RenderStyleFor(TLanguage::Delphi, 0, p);
  EXPECT_EQ(pas.CodeStart, "<pre><font color=\"#d00001\">");
  EXPECT_EQ(pas.CodeEnd, "</font></pre>");
  EXPECT_EQ(MarkupOf(pas, TTokenKind::ReservedWord), "<font color=\"#d00003\"><i>|</i></font>");
  EXPECT_EQ(MarkupOf(pas, TTokenKind::Directive), "<font color=\"#d00004\">|</font>");
  EXPECT_EQ(MarkupOf(pas, TTokenKind::Comment), "<font color=\"#d00005\"><i><b>|</b></i></font>");
  EXPECT_EQ(pas.TabLength, 0);

  // Kinds a language does not mark, strings and plain code, get no markup.
  for (const TRenderStyle* style : {&c, &pas})
    for (TTokenKind kind : {TTokenKind::Code, TTokenKind::String})
      EXPECT_EQ(MarkupOf(*style, kind), "|");
  EXPECT_EQ(MarkupOf(c, TTokenKind::ReservedWord), "|");
  EXPECT_EQ(MarkupOf(pas, TTokenKind::Keyword), "|");
}

TEST(MarkupRecords, Html32FallsBackToTheCodeColour) {
  TPreferenceValues p;  // keyword and reserved-word colours are empty
  EXPECT_EQ(RenderStyleFor(TLanguage::C, 0, p)[TTokenKind::Keyword].Start,
            "<font color=\"#000000\"><b>");
  EXPECT_EQ(RenderStyleFor(TLanguage::C, 0, p)[TTokenKind::Comment].Start,
            "<font color=\"#000077\">");
  p.SetDelphiCodeColor("#0000ff");
  const TRenderStyle pas = RenderStyleFor(TLanguage::Delphi, 0, p);
  EXPECT_EQ(pas[TTokenKind::ReservedWord].Start, "<font color=\"#0000ff\"><b>");
  EXPECT_EQ(pas[TTokenKind::Directive].Start, "<font color=\"#0000ff\"><b>");
}

TEST(MarkupRecords, StyleSheetFlavoursUseFixedClasses) {
  const TPreferenceValues p = test::DistinctPreferences();
  for (int flavour : {1, 2, 3, 4, 7, -1}) {
    SCOPED_TRACE(flavour);
    const TRenderStyle c = RenderStyleFor(TLanguage::C, flavour, p);
    EXPECT_EQ(c.CodeStart, "<pre class=\"code\">");
    EXPECT_EQ(c.CodeEnd, "</pre>");
    EXPECT_EQ(MarkupOf(c, TTokenKind::Keyword), "<strong class=\"keyword\">|</strong>");
    EXPECT_EQ(MarkupOf(c, TTokenKind::Comment), "<em class=\"comment\">|</em>");

    const TRenderStyle pas = RenderStyleFor(TLanguage::Delphi, flavour, p);
    EXPECT_EQ(pas.CodeStart, "<pre class=\"code\">");
    EXPECT_EQ(pas.CodeEnd, "</pre>");
    EXPECT_EQ(MarkupOf(pas, TTokenKind::ReservedWord), "<strong class=\"reserved\">|</strong>");
    EXPECT_EQ(MarkupOf(pas, TTokenKind::Directive), "<strong class=\"directives\">|</strong>");
    EXPECT_EQ(MarkupOf(pas, TTokenKind::Comment), "<em class=\"comments\">|</em>");
  }
}

}  // namespace
}  // namespace quillmar
