// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "convert/markup.h"
#include "convert_test_support.h"

namespace quillmar {
namespace {

// Checks the markup put around code and around each kind of token, from the small tag builders up
// to the complete style record for a language and a format. Preference values go into
// RenderStyleFor() or InlineRenderStyle(), which return start and end texts by token kind, and
// into StyleSheetArguments(), which returns the values for a style sheet in a fixed order. Font
// tags and inline styles carry the colours themselves, whereas the sheet flavours carry class
// names and leave colours to the sheet. Colour texts come from the user, so the tests also cover
// texts that are no colours.
TEST(TagBuilders, CodeTags) {
  EXPECT_EQ(CodeStartTags("#123456"), "<pre><font color=\"#123456\">");
  EXPECT_EQ(CodeEndTags("#123456"), "</font></pre>");
  EXPECT_EQ(CodeStartTags(""), "<pre>");
  EXPECT_EQ(CodeEndTags(""), "</pre>");
  // A text that is no colour stays in the attribute, which it cannot end.
  EXPECT_EQ(CodeStartTags("\"><script>"), "<pre><font color=\"&quot;&gt;&lt;script&gt;\">");
  EXPECT_EQ(CodeEndTags("\"><script>"), "</font></pre>");
}

// What a colour's text may be is the same everywhere; what stands for one
// that is not depends on the place.
TEST(ColourText, KeepsColoursAndNothingThatCouldEndItsPlace) {
  // The refused texts are grouped by what they would end: the attribute, the style element or
  // CDATA section, the declaration, or a bracket. Hex colours are accepted with 3, 4, 6 or 8
  // digits, so "#12" and "#12345" fail on length alone.
  struct {
    const char* colour;
    bool kept;
  } cases[] = {
      {"#0aF", true},
      {"#0aF8", true},
      {"#00aaFF", true},
      {"#00aaFF80", true},
      {"red", true},
      {"DarkSlateGray", true},
      {"rgb(0, 128, 255)", true},
      {"hsl(120deg 100% 50% / 0.5)", true},
      {"color-mix(in srgb, #f00 40%, blue)", true},
      {"", false},
      {"#", false},
      {"#12", false},
      {"#12345", false},
      {"#ggg", false},
      {" #fff", false},
      {"#fff ", false},
      {"dark-red", false},
      {"abcdefghijklmnopqrstuvwxyzabcdefg", false},  // longer than any name
      {"#12\f3", false},
      {"red\n", false},
      // The attribute.
      {"red\" onmouseover=\"x", false},
      {"red' x='", false},
      {"#a0<b&c", false},
      // The style element, an XHTML sheet's CDATA section.
      {"red}</style><script>alert(1)</script><style>x{", false},
      {"red]]>", false},
      // The declaration and its rule.
      {"red;x:y", false},
      {"red}", false},
      {"red{", false},
      {"red !important", false},
      {"red\\3b x", false},
      {"rgb(1/*", false},
      // A bracket left open would take in the rules after it.
      {"rgb(1, 2, 3", false},
      {"rgb(1, (2), 3)", false},
      {"rgb(1)2)", false},
      {"(1)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.colour << "'");
    // In a sheet a refused text becomes "inherit", which keeps the declaration well formed and
    // gives the surrounding colour.
    EXPECT_EQ(ColourText(c.colour, TColourContext::Style), c.kept ? c.colour : "inherit");
    // A font tag's attribute keeps any text, but nothing that ends it.
    const std::string attribute = ColourText(c.colour, TColourContext::FontColor);
    // The length of 6 is needed because the list holds a NUL: without it the string would stop
    // after the angle brackets, and the line break and form feed would go unchecked.
    if (c.kept)
      EXPECT_EQ(attribute, c.colour);
    else
      EXPECT_EQ(attribute.find_first_of(std::string("\"<>\0\n\f", 6)), std::string::npos)
          << attribute;
  }
}

// End tags come in the reverse order of the start tags, so the builders must be given the same
// three values at both ends. An empty colour drops the font tag and leaves the emphasis.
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
  // The bar keeps the two halves apart, so a kind without markup reads "|" and text that slipped
  // from the end to the start would show.
  return style[kind].Start + "|" + style[kind].End;
}

TEST(MarkupRecords, Html32FromThePreferences) {
  const TPreferenceValues p = test::DistinctPreferences();

  // The background #c00002 appears nowhere in this record, as the font tags carry text colours
  // alone. The other values differ from one another, so a colour taken from the wrong preference
  // fails the comparison.
  const TRenderStyle c = RenderStyleFor(TLanguage::C, TOutputFormat::Html32, p);
  EXPECT_EQ(c.CodeStart, "<pre><font color=\"#c00001\">");
  EXPECT_EQ(c.CodeEnd, "</font></pre>");
  EXPECT_EQ(MarkupOf(c, TTokenKind::Keyword), "<font color=\"#c00003\"><i>|</i></font>");
  EXPECT_EQ(MarkupOf(c, TTokenKind::Comment), "<font color=\"#c00004\"><i><b>|</b></i></font>");
  EXPECT_EQ(c.TabLength, 0);

  const TRenderStyle pas = RenderStyleFor(TLanguage::Delphi, TOutputFormat::Html32, p);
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
  // C marks its words as Keyword and Delphi as ReservedWord; each leaves the other's kind bare.
  EXPECT_EQ(MarkupOf(c, TTokenKind::ReservedWord), "|");
  EXPECT_EQ(MarkupOf(pas, TTokenKind::Keyword), "|");
}

TEST(MarkupRecords, Html32FallsBackToTheCodeColour) {
  TPreferenceValues p;  // keyword and reserved-word colours are empty
  // With no keyword colour set, the code colour #000000 is used, while the comment has a default
  // of its own, #000077, and does not fall back.
  EXPECT_EQ(RenderStyleFor(TLanguage::C, TOutputFormat::Html32, p)[TTokenKind::Keyword].Start,
            "<font color=\"#000000\"><b>");
  EXPECT_EQ(RenderStyleFor(TLanguage::C, TOutputFormat::Html32, p)[TTokenKind::Comment].Start,
            "<font color=\"#000077\">");
  // Changing this one colour must recolour both reserved words and directives, because neither has
  // a colour set. Their bold comes from the defaults.
  p.SetDelphiCodeColor("#0000ff");
  const TRenderStyle pas = RenderStyleFor(TLanguage::Delphi, TOutputFormat::Html32, p);
  EXPECT_EQ(pas[TTokenKind::ReservedWord].Start, "<font color=\"#0000ff\"><b>");
  EXPECT_EQ(pas[TTokenKind::Directive].Start, "<font color=\"#0000ff\"><b>");
}

TEST(MarkupRecords, StyleSheetFlavoursUseFixedClasses) {
  const TPreferenceValues p = test::DistinctPreferences();
  // The preferences hold distinct colours, yet none may turn up here. The class names have to
  // agree with the selectors in the shipped sheets, which use the singular "comment" for C and the
  // plural "comments" for Delphi.
  for (TOutputFormat flavour :
       {TOutputFormat::Html401, TOutputFormat::Xhtml10, TOutputFormat::Xhtml11}) {
    SCOPED_TRACE(ChoiceIndex(flavour));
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

TEST(MarkupRecords, Html5SpansOfTheKindsClasses) {
  const TPreferenceValues p = test::DistinctPreferences();
  const TRenderStyle c = RenderStyleFor(TLanguage::C, TOutputFormat::Html5, p);
  const TRenderStyle pas = RenderStyleFor(TLanguage::Delphi, TOutputFormat::Html5, p);
  for (const TRenderStyle* style : {&c, &pas}) {
    // The start is in two parts because a line break goes between them on a page. HTML drops a
    // line break that directly follows the pre tag, so the code can begin on a line of its own
    // without an empty line being shown.
    EXPECT_EQ(style->CodeStart, "<pre class=\"code\">");
    EXPECT_EQ(style->CodeOpen, "<code>");
    EXPECT_EQ(style->CodeEnd, "</code></pre>");
    EXPECT_EQ(MarkupOf(*style, TTokenKind::Code), "|");
  }
  EXPECT_EQ(MarkupOf(c, TTokenKind::Keyword), "<span class=\"keyword\">|</span>");
  EXPECT_EQ(MarkupOf(c, TTokenKind::Comment), "<span class=\"comment\">|</span>");
  EXPECT_EQ(MarkupOf(pas, TTokenKind::ReservedWord), "<span class=\"reserved\">|</span>");
  EXPECT_EQ(MarkupOf(pas, TTokenKind::Directive), "<span class=\"directives\">|</span>");
  EXPECT_EQ(MarkupOf(pas, TTokenKind::Comment), "<span class=\"comments\">|</span>");
  // The other flavours open nothing after the first line.
  for (int flavour : {0, 1, 2, 3})
    EXPECT_EQ(RenderStyleFor(TLanguage::C, FlavourOfIndex(flavour), p).CodeOpen, "") << flavour;
}

TEST(MarkupRecords, InlineStylesCarryEveryColourAndEmphasis) {
  const TPreferenceValues p = test::DistinctPreferences();
  const TRenderStyle c = InlineRenderStyle(TLanguage::C, p, 3);
  // The tag is left open here and its closing bracket comes with CodeOpen. The two must be written
  // as a pair, and a line break between them then falls inside the tag, where it does not count as
  // text.
  EXPECT_EQ(c.CodeStart,
            "<pre style=\"color:#c00001;background-color:#c00002;font-family:'DejaVu Sans "
            "Mono','Liberation Mono',Consolas,'Courier New',monospace;"
            "tab-size:3\"");
  EXPECT_EQ(c.CodeOpen, "><code>");
  EXPECT_EQ(c.CodeEnd, "</code></pre>");
  // An emphasis that is off is left out of the attribute, and weight comes before style when both
  // are on.
  EXPECT_EQ(MarkupOf(c, TTokenKind::Keyword),
            "<span style=\"color:#c00003;font-style:italic\">|</span>");
  EXPECT_EQ(MarkupOf(c, TTokenKind::Comment),
            "<span style=\"color:#c00004;font-weight:bold;font-style:italic\">|</span>");
  EXPECT_EQ(MarkupOf(c, TTokenKind::String), "|");

  // A negative tab length is raised to 0, since CSS takes no negative tab-size and would drop the
  // declaration.
  const TRenderStyle pas = InlineRenderStyle(TLanguage::Delphi, p, -2);
  EXPECT_EQ(pas.CodeStart,
            "<pre style=\"color:#d00001;background-color:#d00002;font-family:'DejaVu Sans "
            "Mono','Liberation Mono',Consolas,'Courier New',monospace;"
            "tab-size:0\"");
  EXPECT_EQ(MarkupOf(pas, TTokenKind::ReservedWord),
            "<span style=\"color:#d00003;font-style:italic\">|</span>");
  // This directive has neither emphasis, so its style is the colour alone.
  EXPECT_EQ(MarkupOf(pas, TTokenKind::Directive), "<span style=\"color:#d00004\">|</span>");
  EXPECT_EQ(MarkupOf(pas, TTokenKind::Comment),
            "<span style=\"color:#d00005;font-weight:bold;font-style:italic\">|</span>");

  // The defaults: keywords bold in the code colour, which they fall back to.
  EXPECT_EQ(MarkupOf(InlineRenderStyle(TLanguage::C, TPreferenceValues(), 4), TTokenKind::Keyword),
            "<span style=\"color:#000000;font-weight:bold\">|</span>");
}

TEST(StyleSheetArguments, TakeTheirColoursThroughColourText) {
  TPreferenceValues p = test::DistinctPreferences();
  p.SetCCodeColor("#a0<b");
  p.SetCommentColor("rgb(1, 2, 3)");
  // The order is code colour, background, then colour, weight and style for the keyword and again
  // for the comment: 2 + 2 * 3 = 8 values. "#a0<b" is no colour and gives "inherit", while the
  // rgb() text passes unchanged.
  EXPECT_EQ(StyleSheetArguments(TLanguage::C, p),
            (std::vector<std::string>{"inherit", "#c00002", "#c00003", "normal", "italic",
                                      "rgb(1, 2, 3)", "bold", "italic"}));
}

// The values of the categories marked on request, each different: colour,
// italic, bold.
TPreferenceValues WithMoreLooks() {
  // C reads the singular preferences and Delphi the plural ones, so each language gets its own
  // set. The mix is deliberately uneven: a kind without a colour, one without emphasis, and one
  // with a colour and both emphases.
  TPreferenceValues p = test::DistinctPreferences();
  using P = TPreference;
  p.SetBoxText(P::StringColor, "#e00001");
  p.SetFlag(P::StringItalic, true);
  p.SetBoxText(P::NumberColor, "#e00002");
  p.SetFlag(P::NumberBold, true);
  p.SetFlag(P::PreprocessorItalic, true);  // no colour of its own
  p.SetBoxText(P::StringsColor, "#f00001");
  p.SetFlag(P::StringsBold, true);
  p.SetBoxText(P::NumbersColor, "#f00002");
  p.SetBoxText(P::CompilerDirectivesColor, "#f00003");
  p.SetFlag(P::CompilerDirectivesItalic, true);
  p.SetFlag(P::CompilerDirectivesBold, true);
  return p;
}

TEST(MarkupRecords, MoreCategoriesInEachFlavour) {
  const TPreferenceValues p = WithMoreLooks();
  struct {
    TLanguage language;
    TTokenKind kind;
    // The first text is for font tags and the second for the three sheet flavours. Preprocessor
    // lines without a colour get a bare italic tag, not the code colour that keywords would fall
    // back to.
    const char *html32, *sheets;
  } cases[] = {
      {TLanguage::C, TTokenKind::String, "<font color=\"#e00001\"><i>|</i></font>",
       "<span class=\"string\">|</span>"},
      {TLanguage::C, TTokenKind::Number, "<font color=\"#e00002\"><b>|</b></font>",
       "<span class=\"number\">|</span>"},
      {TLanguage::C, TTokenKind::Preprocessor, "<i>|</i>", "<span class=\"preprocessor\">|</span>"},
      {TLanguage::Delphi, TTokenKind::String, "<font color=\"#f00001\"><b>|</b></font>",
       "<span class=\"strings\">|</span>"},
      {TLanguage::Delphi, TTokenKind::Number, "<font color=\"#f00002\">|</font>",
       "<span class=\"numbers\">|</span>"},
      {TLanguage::Delphi, TTokenKind::CompilerDirective,
       "<font color=\"#f00003\"><i><b>|</b></i></font>",
       "<span class=\"compilerdirectives\">|</span>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.language == TLanguage::C ? "C " : "Delphi ") << static_cast<int>(c.kind));
    // Index 0 is the flavour with font tags, the one place where the colours and emphases show in
    // the markup. The other three must give the same class whatever the preferences are.
    for (int flavour : {0, 1, 2, 3}) {
      // The last argument turns the further categories on. It is left out for the second record
      // below, which shows that marking is off by default even with looks set.
      const TRenderStyle on = RenderStyleFor(c.language, FlavourOfIndex(flavour), p, true);
      EXPECT_TRUE(on.MarkMore);
      EXPECT_EQ(MarkupOf(on, c.kind), flavour == 0 ? c.html32 : c.sheets) << flavour;
      // Off: not told apart and not marked, whatever the values say.
      const TRenderStyle off = RenderStyleFor(c.language, FlavourOfIndex(flavour), p);
      EXPECT_FALSE(off.MarkMore);
      EXPECT_EQ(MarkupOf(off, c.kind), "|") << flavour;
    }
  }
}

TEST(MarkupRecords, MoreSheetArgumentsComeAfterThoseOfOld) {
  const TPreferenceValues p = WithMoreLooks();
  const std::vector<std::string> c_old = StyleSheetArguments(TLanguage::C, p);
  const std::vector<std::string> c = StyleSheetArguments(TLanguage::C, p, true);
  // These two sizes are asserted because the comparison and the slice after them read the first 8
  // values. Three further kinds at three values each give 8 + 9 = 17.
  ASSERT_EQ(c_old.size(), 8u);
  ASSERT_EQ(c.size(), 17u);
  // Values are taken by position, so the first 8 must stay where they are for a sheet that knows
  // no others.
  EXPECT_TRUE(std::equal(c_old.begin(), c_old.end(), c.begin()));
  const std::vector<std::string> c_more(c.begin() + 8, c.end());
  EXPECT_EQ(c_more, (std::vector<std::string>{"#e00001", "normal", "italic", "#e00002", "bold",
                                              "normal", "inherit", "normal", "italic"}));
  // The further values can also be had alone, and must equal the tail of the long list. The
  // preprocessor has no colour, so its first value is "inherit".
  EXPECT_EQ(MoreStyleSheetArguments(TLanguage::C, p), c_more);

  const std::vector<std::string> pas = StyleSheetArguments(TLanguage::Delphi, p, true);
  // Delphi has three kinds at the start where C has two, so 2 + 3 * 3 = 11 values come first and
  // 11 + 9 = 20 in all.
  ASSERT_EQ(pas.size(), 20u);
  EXPECT_EQ(StyleSheetArguments(TLanguage::Delphi, p).size(), 11u);
  EXPECT_EQ(MoreStyleSheetArguments(TLanguage::Delphi, p),
            (std::vector<std::string>{"#f00001", "bold", "normal", "#f00002", "normal", "normal",
                                      "#f00003", "bold", "italic"}));
}

}  // namespace
}  // namespace quillmar
