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
  // The colour goes in as the user typed it.
  EXPECT_EQ(CodeStartTags(" red\"&"), "<pre><font color=\" red\"&\">");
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

TEST(MarkupRecords, Html32FromThePreferences) {
  const TPreferenceValues p = test::DistinctPreferences();

  const TCCodeStyle c = CCodeStyleFor(0, p);
  EXPECT_EQ(c.CodeStart, "<pre><font color=\"#c00001\">");
  EXPECT_EQ(c.CodeEnd, "</font></pre>");
  EXPECT_EQ(c.KeywordStart, "<font color=\"#c00003\"><i>");
  EXPECT_EQ(c.KeywordEnd, "</i></font>");
  EXPECT_EQ(c.CommentStart, "<font color=\"#c00004\"><i><b>");
  EXPECT_EQ(c.CommentEnd, "</b></i></font>");
  EXPECT_EQ(c.TabLength, 0);

  const TPascalCodeStyle pas = PascalCodeStyleFor(0, p);
  EXPECT_EQ(pas.CodeStart, "<pre><font color=\"#d00001\">");
  EXPECT_EQ(pas.CodeEnd, "</font></pre>");
  EXPECT_EQ(pas.ReservedWordsStart, "<font color=\"#d00003\"><i>");
  EXPECT_EQ(pas.ReservedWordsEnd, "</i></font>");
  EXPECT_EQ(pas.DirectivesStart, "<font color=\"#d00004\">");
  EXPECT_EQ(pas.DirectivesEnd, "</font>");
  EXPECT_EQ(pas.CommentsStart, "<font color=\"#d00005\"><i><b>");
  EXPECT_EQ(pas.CommentsEnd, "</b></i></font>");
  EXPECT_EQ(pas.TabLength, 0);
}

TEST(MarkupRecords, Html32FallsBackToTheCodeColour) {
  TPreferenceValues p;  // keyword and reserved-word colours are empty
  EXPECT_EQ(CCodeStyleFor(0, p).KeywordStart, "<font color=\"#000000\"><b>");
  EXPECT_EQ(CCodeStyleFor(0, p).CommentStart, "<font color=\"#000077\">");
  p.SetDelphiCodeColor("#0000ff");
  const TPascalCodeStyle pas = PascalCodeStyleFor(0, p);
  EXPECT_EQ(pas.ReservedWordsStart, "<font color=\"#0000ff\"><b>");
  EXPECT_EQ(pas.DirectivesStart, "<font color=\"#0000ff\"><b>");
}

TEST(MarkupRecords, StyleSheetFlavoursUseFixedClasses) {
  const TPreferenceValues p = test::DistinctPreferences();
  for (int flavour : {1, 2, 3, 4, 7, -1}) {
    SCOPED_TRACE(flavour);
    const TCCodeStyle c = CCodeStyleFor(flavour, p);
    EXPECT_EQ(c.CodeStart, "<pre class=\"code\">");
    EXPECT_EQ(c.CodeEnd, "</pre>");
    EXPECT_EQ(c.KeywordStart, "<strong class=\"keyword\">");
    EXPECT_EQ(c.KeywordEnd, "</strong>");
    EXPECT_EQ(c.CommentStart, "<em class=\"comment\">");
    EXPECT_EQ(c.CommentEnd, "</em>");

    const TPascalCodeStyle pas = PascalCodeStyleFor(flavour, p);
    EXPECT_EQ(pas.CodeStart, "<pre class=\"code\">");
    EXPECT_EQ(pas.CodeEnd, "</pre>");
    EXPECT_EQ(pas.ReservedWordsStart, "<strong class=\"reserved\">");
    EXPECT_EQ(pas.ReservedWordsEnd, "</strong>");
    EXPECT_EQ(pas.DirectivesStart, "<strong class=\"directives\">");
    EXPECT_EQ(pas.DirectivesEnd, "</strong>");
    EXPECT_EQ(pas.CommentsStart, "<em class=\"comments\">");
    EXPECT_EQ(pas.CommentsEnd, "</em>");
  }
}

}  // namespace
}  // namespace quillmar
