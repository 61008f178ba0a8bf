// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <stdexcept>

#include "base/source_file.h"
#include "base/text_buffer.h"
#include "convert/converter.h"
#include "convert/dropped_file.h"
#include "convert/markup.h"
#include "convert_test_support.h"
#include "settings/main_choices.h"

namespace quillmar {
namespace {

using test::DistinctPreferences;

// Status events as TRecordingHost stores them, with its "status: " prefix, so that they compare
// directly with entries of FHost.Events.
const char* const kCStart = "status: Convert Start (C/C++ Source)";
const char* const kPascalStart = "status: Convert Start (Delphi Source)";

// A count of zero or less gives an empty string, since the loop body never runs.
std::string Repeat(const std::string& text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i)
    result += text;
  return result;
}

// Style-sheet templates that show which file was read and every argument in
// order: "c_css" followed by its eight arguments.
std::string SheetFixture(const std::string& name, int arguments) {
  // The name becomes part of the template, so it is formatted too: SheetFixture("%%", 8) yields a
  // sheet that begins with a single "%". With two arguments, "c_css" would give "c_css %s %s" and
  // a line feed.
  return name + Repeat(" %s", arguments) + "\n";
}

class Converter : public testing::Test {
 protected:
  // Convert needs the word lists even for code-only output: without them it shows a message and
  // renders an empty block. No page template is written here, so a test that makes a page has to
  // supply its own.
  Converter() {
    FData.Write("keyword.txt", "int\nreturn\n");
    FData.Write("reserved_words.txt", "begin\nend\n");
    FData.Write("directives.txt", "virtual\n");
  }

  // The language and flavour as the window's integers.
  TConvertChoices Choices(int language, int flavour, bool code_only,
                          std::filesystem::path folder = {}) const {
    TConvertChoices choices;
    choices.Language = LanguageOfIndex(language);
    choices.Format = FlavourOfIndex(flavour);
    choices.CodeOnly = code_only;
    choices.DataFolders = folder.empty() ? FData.Path() : folder;
    return choices;
  }

  // Convert replaces the text in place, so the by-value parameter serves as its working copy and
  // is then returned. If Convert throws, that copy is lost; tests that look at the text after an
  // error call Convert directly.
  std::string Run(std::string text, const TConvertChoices& choices,
                  const TPreferenceValues& preferences = {}) {
    Convert(text, choices, preferences, FHost);
    return text;
  }

  // The events of a conversion that got through, with the finish text's time
  // replaced by "T".
  std::vector<std::string> EventsWithoutTime() const {
    // Works on a copy, so FHost.Events keeps the real times.
    std::vector<std::string> events = FHost.Events;
    // The elapsed milliseconds differ from run to run and can't be compared. The pattern is
    // anchored at the start and ends after "ms, ", so the size that follows stays in the event and
    // is still checked.
    static const std::regex finish(R"(^status: Convert Finish \((\d+) ms, )");
    for (std::string& event : events)
      event = std::regex_replace(event, finish, "status: Convert Finish (T ms, ");
    return events;
  }

  // Holds just the word lists at first. Tests add templates by name, and a second Write of the
  // same name is how a test swaps a template between conversions.
  test::TTempDataFolder FData;
  // Gathers the events of each conversion made through the fixture, in order, until a test clears
  // them.
  test::TRecordingHost FHost;
};

// Compares whole code blocks per language and flavour. Code-only output reads no page template, so
// the shipped folder is used here just for its word lists.
TEST_F(Converter, CodeBlocksOfEachFlavour) {
  // Covers both comment forms, a leading tab, which the default tab length turns into four spaces,
  // and a string whose quotes and markup characters must come out as entities.
  const std::string c_source = "int x; /* c */ // d\r\n\treturn \"<&>\";";
  // Neither source ends in a line break. The C block still gets CR LF before its closing tag,
  // while the Delphi block closes right after the last token; the expected texts below keep that
  // difference.
  const std::string pas_source = "begin virtual; { c } end";
  const std::string c_classes =
      "<pre class=\"code\">\r\n"
      "<strong class=\"keyword\">int</strong> x; <em class=\"comment\">/* c */</em> "
      "<em class=\"comment\">// d</em>\r\n"
      "    <strong class=\"keyword\">return</strong> &quot;&lt;&amp;&gt;&quot;;\r\n"
      "</pre>\r\n";
  const std::string pas_classes =
      "<pre class=\"code\">\r\n"
      "<strong class=\"reserved\">begin</strong> <strong class=\"directives\">virtual</strong>; "
      "<em class=\"comments\">{ c }</em> <strong class=\"reserved\">end</strong></pre>\r\n";
  // One row lists several flavours when they must give the same text. Flavours 7 and -1 stand for
  // values outside the known ones: they render with classes, as 1 to 3 do.
  struct {
    int language;
    std::vector<int> flavours;
    bool distinct_preferences;
    std::string expected;
  } cases[] = {
      // Default preferences: keywords in the code colour and bold, comments
      // in #000077 with no emphasis.
      {0,
       {0},
       false,
       "<pre><font color=\"#000000\">\r\n"
       "<font color=\"#000000\"><b>int</b></font> x; <font color=\"#000077\">/* c */</font> "
       "<font color=\"#000077\">// d</font>\r\n"
       "    <font color=\"#000000\"><b>return</b></font> &quot;&lt;&amp;&gt;&quot;;\r\n"
       "</font></pre>\r\n"},
      {0,
       {0},
       true,
       "<pre><font color=\"#c00001\">\r\n"
       "<font color=\"#c00003\"><i>int</i></font> x; "
       "<font color=\"#c00004\"><i><b>/* c */</b></i></font> "
       "<font color=\"#c00004\"><i><b>// d</b></i></font>\r\n"
       "    <font color=\"#c00003\"><i>return</i></font> &quot;&lt;&amp;&gt;&quot;;\r\n"
       "</font></pre>\r\n"},
      {0, {1, 2, 3, 7, -1}, false, c_classes},
      {0, {1, 2, 3}, true, c_classes},  // no preference value reaches the output
      {1,
       {0},
       false,
       "<pre><font color=\"#000000\">\r\n"
       "<font color=\"#000000\"><b>begin</b></font> <font color=\"#000000\"><b>virtual</b></font>; "
       "<font color=\"#000077\">{ c }</font> <font color=\"#000000\"><b>end</b></font>"
       "</font></pre>\r\n"},
      {1,
       {0},
       true,
       "<pre><font color=\"#d00001\">\r\n"
       "<font color=\"#d00003\"><i>begin</i></font> <font color=\"#d00004\">virtual</font>; "
       "<font color=\"#d00005\"><i><b>{ c }</b></i></font> <font "
       "color=\"#d00003\"><i>end</i></font>"
       "</font></pre>\r\n"},
      {1, {1, 2, 3, 9}, true, pas_classes},
      {-1, {1}, false, pas_classes},  // any language but 0 is Delphi
  };
  for (const auto& c : cases) {
    for (int flavour : c.flavours) {
      SCOPED_TRACE(testing::Message() << "language " << c.language << ", flavour " << flavour
                                      << (c.distinct_preferences ? ", distinct" : ", defaults"));
      // The distinct set has italic on and bold off for keywords, and both on for comments, so
      // swapped flags or colours change the HTML 3.2 output. Class-based rows expect the same text
      // with either set.
      const TPreferenceValues preferences =
          c.distinct_preferences ? DistinctPreferences() : TPreferenceValues();
      // The shipped word lists.
      EXPECT_EQ(Run(c.language == 0 ? c_source : pas_source,
                    Choices(c.language, flavour, true, test::TTempDataFolder::ShippedDataFolder()),
                    preferences),
                c.expected);
    }
  }
}

TEST_F(Converter, PagesReadOnlyTheirTemplates) {
  const std::string c_args = " #c00001 #c00002 #c00003 normal italic #c00004 bold italic\r\n";
  const std::string pas_args =
      " #d00001 #d00002 #d00003 normal italic #d00004 normal normal #d00005 bold italic\r\n";
  const std::string c_html32 = "<pre><font color=\"#c00001\">\r\nx\r\n</font></pre>\r\n";
  const std::string c_classes = "<pre class=\"code\">\r\nx\r\n</pre>\r\n";
  const std::string pas_html32 = "<pre><font color=\"#d00001\">\r\nx</font></pre>\r\n";
  const std::string pas_classes = "<pre class=\"code\">\r\nx</pre>\r\n";
  // Page templates put the style sheet first and the code block second.
  const std::map<std::string, std::string> fixtures = {
      {"html3.txt", "html3[%s]\n"},
      {"html4.txt", "html4[%s|%s]\n"},
      {"xhtml1.txt", "xhtml1[%s|%s]\n"},
      {"xhtml11.txt", "xhtml11[%s|%s]\n"},
      {"c_css.txt", SheetFixture("c_css", 8)},
      {"c_pcss.txt", SheetFixture("c_pcss", 8)},
      {"pas_css.txt", SheetFixture("pas_css", 11)},
      {"pas_pcss.txt", SheetFixture("pas_pcss", 11)},
  };
  struct {
    int language, flavour;
    std::vector<std::string> templates;
    std::string expected;
  } cases[] = {
      {0, 0, {"html3.txt"}, "html3[" + c_html32 + "]\r\n"},
      {0, 1, {"html4.txt", "c_css.txt"}, "html4[c_css" + c_args + "|" + c_classes + "]\r\n"},
      {0, 2, {"xhtml1.txt", "c_pcss.txt"}, "xhtml1[c_pcss" + c_args + "|" + c_classes + "]\r\n"},
      {0, 3, {"xhtml11.txt", "c_pcss.txt"}, "xhtml11[c_pcss" + c_args + "|" + c_classes + "]\r\n"},
      {1, 0, {"html3.txt"}, "html3[" + pas_html32 + "]\r\n"},
      {1,
       1,
       {"html4.txt", "pas_css.txt"},
       "html4[pas_css" + pas_args + "|" + pas_classes + "]\r\n"},
      {1,
       2,
       {"xhtml1.txt", "pas_pcss.txt"},
       "xhtml1[pas_pcss" + pas_args + "|" + pas_classes + "]\r\n"},
      {1,
       3,
       {"xhtml11.txt", "pas_pcss.txt"},
       "xhtml11[pas_pcss" + pas_args + "|" + pas_classes + "]\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "language " << c.language << ", flavour " << c.flavour);
    // Only the templates the case should read exist, so reading any other fails.
    test::TTempDataFolder data;
    data.CopyShipped({"keyword.txt", "reserved_words.txt", "directives.txt"});
    for (const std::string& name : c.templates)
      data.Write(name, fixtures.at(name));
    try {
      EXPECT_EQ(Run("x", Choices(c.language, c.flavour, false, data.Path()), DistinctPreferences()),
                c.expected);
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
  }
}

// With more categories, the language's sheet gets their values after its
// own, and the rules for them follow it; a page background adds its rule
// whether or not more is on. HTML 3.2 has no sheet to take either.
TEST_F(Converter, MoreCategoriesAndThePageBackgroundInPages) {
  TPreferenceValues p = DistinctPreferences();
  // One colour for the C number category and another for the Delphi one, so a value taken from the
  // wrong language shows in the output.
  p.SetBoxText(TPreference::NumberColor, "#e00002");
  p.SetBoxText(TPreference::NumbersColor, "#f00002");
  // Three further categories of colour, weight and style. Only the middle one has a colour set;
  // the others read "inherit". The same nine values appear twice in a page: at the end of the
  // language's sheet and in the sheet of further rules.
  const std::string c_more = " inherit normal normal #e00002 normal normal inherit normal normal";
  const std::string pas_more = " inherit normal normal #f00002 normal normal inherit normal normal";
  FData.Write("html3.txt", "html3[%s]\n");
  FData.Write("html4.txt", "html4[%s|%s]\n");
  // 17 is the usual 8 arguments plus the 9 of the further categories; the Delphi sheet takes 11 +
  // 9 = 20.
  FData.Write("c_css.txt", SheetFixture("c_css", 17));
  FData.Write("pas_pcss.txt", SheetFixture("pas_pcss", 20));
  FData.Write("xhtml1.txt", "xhtml1[%s|%s]\n");
  FData.Write("c_more_css.txt", SheetFixture("c_more", 9));
  FData.Write("pas_more_css.txt", SheetFixture("pas_more", 9));
  FData.Write("page_css.txt", "page %s\n");
  // The HTML 3.2 row has a page colour that must not show up anywhere, yet its number is still
  // coloured, because that colour is written into the block itself.
  struct {
    int language, flavour;
    bool more;
    std::string page, expected;
  } cases[] = {
      {0, 1, true, "",
       "html4[c_css #c00001 #c00002 #c00003 normal italic #c00004 bold italic" + c_more +
           "\r\nc_more" + c_more +
           "\r\n|<pre class=\"code\">\r\n<span class=\"number\">1</span>\r\n</pre>\r\n]\r\n"},
      {1, 2, true, "#123456",
       "xhtml1[pas_pcss #d00001 #d00002 #d00003 normal italic #d00004 normal normal #d00005 bold "
       "italic" +
           pas_more + "\r\npas_more" + pas_more +
           "\r\npage #123456\r\n|<pre class=\"code\">\r\n<span "
           "class=\"numbers\">1</span></pre>\r\n]\r\n"},
      {0, 0, true, "#123456",
       "html3[<pre><font color=\"#c00001\">\r\n<font "
       "color=\"#e00002\">1</font>\r\n</font></pre>\r\n]\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "language " << c.language << ", flavour " << c.flavour);
    TConvertChoices choices = Choices(c.language, c.flavour, false);
    choices.MoreCategories = c.more;
    // The preferences are shared by the rows, so each row must set its own page colour or it would
    // inherit the one before.
    p.SetBoxText(TPreference::PageBGColor, c.page);
    EXPECT_EQ(Run("1", choices, p), c.expected);
  }
  // A page background alone: the old sheet, then its rule.
  p.SetBoxText(TPreference::PageBGColor, "#654321");
  // With the further categories off, just 8 arguments are passed, and a sheet that still asked for
  // 17 would be refused as incompatible. The digit also loses its span.
  FData.Write("c_css.txt", SheetFixture("c_css", 8));
  EXPECT_EQ(Run("1", Choices(0, 1, false), p),
            "html4[c_css #c00001 #c00002 #c00003 normal italic #c00004 bold italic\r\n"
            "page #654321\r\n|<pre class=\"code\">\r\n1\r\n</pre>\r\n]\r\n");
}

// A page in the shipped templates: HTML 3.2's body takes the page's
// background and the code's colour, with no sheet to take them; an HTML5
// page fits a phone's width; the block scrolls a long line on its own.
TEST_F(Converter, ShippedPagesShowTheirBackgroundAndFitTheScreen) {
  TPreferenceValues p;
  p.SetBoxText(TPreference::PageBGColor, "#121212");
  p.SetBoxText(TPreference::CCodeColor, "#d4d4d4");
  const auto page = [&](int flavour, const TPreferenceValues& values) {
    return Run("int x;", Choices(0, flavour, false, test::TTempDataFolder::ShippedDataFolder()),
               values);
  };
  EXPECT_NE(page(0, p).find("<body bgcolor=\"#121212\" text=\"#d4d4d4\">"), std::string::npos);
  EXPECT_NE(page(0, {}).find("<body>"), std::string::npos);  // no background set
  const std::string html5 = page(4, p);
  EXPECT_NE(html5.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"),
            std::string::npos);
  EXPECT_NE(html5.find("overflow-x: auto;"), std::string::npos);
  // The numbers' column as wide as the last number, past the sheet's four.
  TConvertChoices numbered = Choices(0, 4, false, test::TTempDataFolder::ShippedDataFolder());
  numbered.LineNumbers = true;
  for (const auto& [lines, rule] : {std::pair{9999, false}, std::pair{10000, true}}) {
    std::string source;
    for (int i = 0; i < lines; ++i)
      source += "x;\n";
    EXPECT_EQ(Run(source, numbered, {}).find("min-width: 5ch;") != std::string::npos, rule)
        << lines;
  }
}

// Numbers from a first line of one's choice, as wide as the last one shown, in
// every form: written out, and by the page's counter; a page's title of
// one's choice, escaped, in every flavour's template.
TEST_F(Converter, LinesNumberedFromTheirFirstAndPagesTitled) {
  const std::filesystem::path shipped = test::TTempDataFolder::ShippedDataFolder();
  TConvertChoices font = Choices(0, 0, true, shipped);
  font.LineNumbers = true;
  font.FirstLine = 98;
  const std::string block = Run("a;\nb;\nc;\n", font);
  for (const char* number : {"> 98 </font>a;", "> 99 </font>b;", ">100 </font>c;"})
    EXPECT_NE(block.find(number), std::string::npos) << number << " in " << block;
  TConvertChoices ansi = font;
  ansi.Format = TOutputFormat::Ansi;
  EXPECT_NE(Run("a;\nb;\nc;\n", ansi).find(" 99 "), std::string::npos);
  TConvertChoices counter = Choices(0, 1, false, shipped);
  counter.LineNumbers = true;
  counter.FirstLine = 9998;
  const std::string page = Run("a;\nb;\nc;\n", counter);
  EXPECT_NE(page.find("counter-reset: line-number 9997;"), std::string::npos) << page;
  EXPECT_NE(page.find("min-width: 5ch;"), std::string::npos) << page;  // 10000 is the last
  // A page's lines are links' targets by the numbers shown; a block's are not.
  EXPECT_NE(page.find("<span class=\"line-number\" id=\"L10000\"></span>c;"), std::string::npos)
      << page;
  TConvertChoices numbered_block = counter;
  numbered_block.CodeOnly = true;
  EXPECT_EQ(Run("a;\n", numbered_block).find(" id="), std::string::npos);
  TConvertChoices font_page = font;
  font_page.CodeOnly = false;
  EXPECT_NE(Run("a;\n", font_page).find("<a name=\"L98\"></a><font"), std::string::npos);
  EXPECT_EQ(block.find("<a name"), std::string::npos);
  // Lines marked by the numbers shown: a span the sheet colours, one of its
  // own style inline; HTML 3.2 has no means for it.
  TConvertChoices marked = counter;
  marked.MarkedLines = {{9999, 9999}};
  const std::string marked_page = Run("a;\nb;\nc;\n", marked);
  EXPECT_NE(marked_page.find("pre.code span.marked {"), std::string::npos) << marked_page;
  EXPECT_NE(marked_page.find("></span><span class=\"marked\">b;</span>\n"), std::string::npos)
      << marked_page;
  EXPECT_EQ(marked_page.find("<span class=\"marked\">a;"), std::string::npos);
  marked.InlineStyles = true;
  EXPECT_NE(Run("a;\nb;\n", marked).find("<span style=\"background-color:rgba("),
            std::string::npos);
  TConvertChoices unmarked = font;
  unmarked.MarkedLines = {{98, 100}};
  EXPECT_EQ(Run("a;\nb;\nc;\n", unmarked), block);
  for (int flavour = 0; flavour < 5; ++flavour) {
    TConvertChoices titled = Choices(0, flavour, false, shipped);
    titled.SourceName = "a.c";
    titled.Title = "Tom & <Jerry>";
    const std::string titled_page = Run("int x;", titled);
    EXPECT_NE(titled_page.find("<title>Tom &amp; &lt;Jerry&gt;</title>"), std::string::npos)
        << flavour << ": " << titled_page;
  }
}

// A colour set to a text that is no colour, in a settings file or a theme,
// ends nothing in the page: in a style it reads "inherit", as a colour that
// really says so does, and in HTML 3.2's font tags it stays inside the
// attribute, its markup characters as entities.
TEST_F(Converter, TextThatIsNoColourCannotLeaveItsPlace) {
  const std::string hostile = "red;}</style><script>alert(1)</script><style>x{";
  const char* const sources[] = {"#define N 1\r\nint x = 2; /* c */ \"s\";\r\n",
                                 "{$R+} begin x := 2; virtual; { c } 's' end"};
  TPreferenceValues looks = DistinctPreferences();
  using P = TPreference;
  for (P colour : {P::StringColor, P::NumberColor, P::PreprocessorColor, P::StringsColor,
                   P::NumbersColor, P::CompilerDirectivesColor, P::PageBGColor})
    looks.SetBoxText(colour, "#abcdef");
  struct {
    const char* where;
    int flavour;
    bool inline_styles;
  } places[] = {
      {"HTML 3.2", 0, false},  {"HTML 4.01", 1, false},        {"XHTML 1.0", 2, false},
      {"XHTML 1.1", 3, false}, {"HTML5", test::kHtml5, false}, {"inline styles", 1, true},
  };
  for (const auto& place : places) {
    for (int language : {0, 1}) {
      TConvertChoices choices =
          Choices(language, place.flavour, false, test::TTempDataFolder::ShippedDataFolder());
      choices.InlineStyles = place.inline_styles;
      choices.MoreCategories = true;
      choices.LineNumbers = true;
      for (const TPreferenceInfo& info : PreferenceTable()) {
        if (info.Kind != TPreferenceKind::Colour)
          continue;
        SCOPED_TRACE(testing::Message()
                     << place.where << ", language " << language << ", " << info.Name);
        TPreferenceValues p = looks;
        p.SetBoxText(info.Value, hostile);
        const std::string page = Run(sources[language], choices, p);
        EXPECT_EQ(page.find("<script"), std::string::npos) << page;
        if (place.flavour == 0) {
          if (page.find("alert") != std::string::npos) {
            // In an attribute's value: the font's colour, or the body's.
            EXPECT_NE(page.find("=\"red;}&lt;/style&gt;&lt;script&gt;alert(1)"), std::string::npos)
                << page;
          }
        } else {
          EXPECT_EQ(page.find("alert"), std::string::npos) << page;
          p.SetBoxText(info.Value, "inherit");
          EXPECT_EQ(page, Run(sources[language], choices, p));
        }
      }
    }
  }
}

// CR LF, a lone CR and a lone LF each end a template line and are written as CR LF; the last line
// gets one although the file ends without a break. The two breaks after the block are its own and
// the one that follows "%s" in the template.
TEST_F(Converter, TemplateLinesEndInCrLf) {
  FData.Write("html3.txt", "a\r\n%s\rb\nc");
  EXPECT_EQ(Run("x", Choices(1, 0, false)),
            "a\r\n<pre><font color=\"#000000\">\r\nx</font></pre>\r\n\r\nb\r\nc\r\n");
}

TEST_F(Converter, PercentSignsInArgumentsAreCopied) {
  FData.Write("html4.txt", "100%% %s|%s\n");
  FData.Write("c_css.txt", SheetFixture("%%", 8));
  TPreferenceValues preferences;
  preferences.SetCCodeColor("rgb(0%,0%,0%)");
  EXPECT_EQ(Run("a %s %d %", Choices(0, 1, false), preferences),
            "100% % rgb(0%,0%,0%) #ffffff rgb(0%,0%,0%) bold normal #000077 normal normal\r\n|"
            "<pre class=\"code\">\r\na %s %d %\r\n</pre>\r\n\r\n");
}

TEST_F(Converter, TemplateErrorsKeepTheCodeBlock) {
  struct {
    int language, flavour;
    std::string file;
    std::optional<std::string> content;  // none: the file is missing
  } cases[] = {
      {0, 0, "html3.txt", std::nullopt},
      {0, 1, "html4.txt", std::nullopt},
      {0, 1, "c_css.txt", std::nullopt},
      {0, 2, "xhtml1.txt", std::nullopt},
      {0, 3, "xhtml11.txt", std::nullopt},
      {0, 3, "c_pcss.txt", std::nullopt},
      {1, 1, "pas_css.txt", std::nullopt},
      {1, 2, "pas_pcss.txt", std::nullopt},
      // One specifier more than the template is given arguments for.
      {0, 0, "html3.txt", "%s%s"},
      {0, 1, "html4.txt", "%s%s%s"},
      {1, 3, "xhtml11.txt", "%2:s"},
      {0, 1, "c_css.txt", Repeat("%s", 9)},
      {0, 2, "c_pcss.txt", Repeat("%s", 9)},
      {1, 1, "pas_css.txt", Repeat("%s", 12)},
      {1, 3, "pas_pcss.txt", Repeat("%s", 12)},
      {0, 1, "c_css.txt", "%d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "language " << c.language << ", flavour " << c.flavour << ", " << c.file);
    test::TTempDataFolder data;
    data.CopyShipped({"keyword.txt", "reserved_words.txt", "directives.txt", "html3.txt",
                      "html4.txt", "xhtml1.txt", "xhtml11.txt", "c_css.txt", "c_pcss.txt",
                      "pas_css.txt", "pas_pcss.txt"});
    if (c.content)
      data.Write(c.file, *c.content);
    else
      data.Remove(c.file);
    FHost.Events.clear();
    std::string text = "x";
    try {
      Convert(text, Choices(c.language, c.flavour, false, data.Path()), TPreferenceValues(), FHost);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      const std::string message = error.what();
      if (!c.content) {
        EXPECT_EQ(message,
                  "Can't load " + c.file + "!! (looked in \"" + data.Path().string() + "\")");
      }
      if (c.content) {
        EXPECT_NE(message.find((data.Path() / c.file).string()), std::string::npos) << message;
        EXPECT_NE(message.find("invalid or incompatible with argument list"), std::string::npos)
            << message;
      }
    }
    const std::string code_start =
        c.flavour == 0 ? "<pre><font color=\"#000000\">" : "<pre class=\"code\">";
    const std::string code_end = c.flavour == 0 ? "</font></pre>" : "</pre>";
    EXPECT_EQ(text, code_start + (c.language == 0 ? "\r\nx\r\n" : "\r\nx") + code_end + "\r\n");
    // The status bar keeps the start text.
    EXPECT_EQ(FHost.Events.size(), 2u);
  }
}

// The search goes file by file, not folder by folder: the first folder holds just html3.txt, and
// the keyword list is found in the second. If it weren't, the block would be empty instead of
// holding "x".
TEST_F(Converter, TemplatesComeFromTheFirstFolderThatHoldsThem) {
  test::TTempFolder user;
  user.Write("html3.txt", "mine[%s]");
  TConvertChoices choices = Choices(0, 0, false);
  choices.DataFolders = TDataFolders({user.Path(), test::TTempDataFolder::ShippedDataFolder()});
  EXPECT_EQ(Run("x", choices), "mine[<pre><font color=\"#000000\">\r\nx\r\n</font></pre>\r\n]\r\n");
}

// A successful conversion shows the start text, lets pending messages be processed, then shows the
// finish text. In the first run "x" becomes a block of 31 characters, which rounds to 0.0KB.
TEST_F(Converter, StatusTexts) {
  Run("x", Choices(0, 1, true));
  EXPECT_EQ(EventsWithoutTime(),
            (std::vector<std::string>{kCStart, "process", "status: Convert Finish (T ms, 0.0KB)"}));

  FHost.Events.clear();
  FData.Write("html3.txt", "%s");
  Run("begin end", Choices(1, 0, false));
  EXPECT_EQ(
      EventsWithoutTime(),
      (std::vector<std::string>{kPascalStart, "process", "status: Convert Finish (T ms, 0.1KB)"}));
}

// The sources are runs of spaces, which come out one for one, so the output length is the source
// length plus the fixed markup. 2018 + 30 and 2020 + 28 both give 2048, shown as 2.0; 3249 + 28 =
// 3277 gives 3.2.
TEST_F(Converter, SizeOfTheOutput) {
  // A block of the fixed classes is 30 characters around a C source, 28
  // around a Delphi one.
  struct {
    int language;
    std::size_t source_length;
    char separator;
    const char* finish;
  } cases[] = {
      {0, 70, '.', "status: Convert Finish (T ms, 0.1KB)"},
      {0, 2018, '.', "status: Convert Finish (T ms, 2.0KB)"},
      {1, 2020, ',', "status: Convert Finish (T ms, 2,0KB)"},
      {1, 3249, ',', "status: Convert Finish (T ms, 3,2KB)"},
  };
  for (const auto& c : cases) {
    FHost.Events.clear();
    TConvertChoices choices = Choices(c.language, 1, true);
    choices.DecimalSeparator = c.separator;
    Run(std::string(c.source_length, ' '), choices);
    EXPECT_EQ(EventsWithoutTime().back(), c.finish) << c.source_length;
  }
}

// The unit is 1024 characters. 51 / 1024 is 0.0498 and gives 0.0, while 52 / 1024 is 0.0508 and
// gives 0.1. 256 is exactly 0.25 and must go up to 0.3, and 10189, at 9.9502, carries over to
// 10.0. Large sizes get no thousands separator.
TEST(SizeText, RoundsTenthsHalfUp) {
  struct {
    std::size_t length;
    const char* text;
  } cases[] = {
      {0, "0.0"},
      {51, "0.0"},
      {52, "0.1"},
      {100, "0.1"},
      {256, "0.3"},
      {1024, "1.0"},
      {2048, "2.0"},
      {3277, "3.2"},
      {10188, "9.9"},
      {10189, "10.0"},
      {104857600, "102400.0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SizeText(c.length, '.'), c.text) << c.length;
  EXPECT_EQ(SizeText(1536, ','), "1,5");
}

// A missing word list is shown as a message and the conversion goes on to its finish text. The
// block is empty, but a page is still made around it with its sheet. Delphi needs both of its
// lists, and the lack of either one empties the block.
TEST_F(Converter, MissingWordListGivesAnEmptyBlock) {
  struct {
    int language;
    const char* file;
    bool code_only;
    const char* output;
  } cases[] = {
      {0, "keyword.txt", true, ""},
      {0, "keyword.txt", false,
       "html4[c_css #000000 #ffffff #000000 bold normal #000077 normal normal\r\n|]\r\n"},
      {1, "reserved_words.txt", true, ""},
      {1, "directives.txt", false,
       "html4[pas_css #000000 #ffffff #000000 bold normal #000000 bold normal #000077 normal "
       "normal\r\n|]\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    test::TTempDataFolder data;
    data.CopyShipped({"keyword.txt", "reserved_words.txt", "directives.txt"});
    data.Remove(c.file);
    data.Write("html4.txt", "html4[%s|%s]");
    data.Write("c_css.txt", SheetFixture("c_css", 8));
    data.Write("pas_css.txt", SheetFixture("pas_css", 11));
    FHost.Events.clear();
    EXPECT_EQ(Run("int begin", Choices(c.language, 1, c.code_only, data.Path())), c.output);
    // Empty output is 0.0. The pages hold 75 characters for C and 97 for Delphi, and both round to
    // 0.1.
    const std::string size = c.code_only ? "0.0" : "0.1";
    EXPECT_EQ(EventsWithoutTime(),
              (std::vector<std::string>{c.language == 0 ? kCStart : kPascalStart, "process",
                                        "message: Can't load " + std::string(c.file) +
                                            "!! (looked in \"" + data.Path().string() + "\")",
                                        "status: Convert Finish (T ms, " + size + "KB)"}));
  }
}

// A file read as it stands, with its lone line breaks written as CR LF on the
// way out, gives what the same file loaded as lines gives; also past the
// point where a large file's pages are let go behind the conversion.
TEST_F(Converter, SourceFileAsItStandsGivesWhatItsLinesGive) {
  std::string large;
  while (large.size() < (34u << 20))
    large += "int x; /* a\n b */ // c\r\n\tbegin \"s\\\n\" end; { d }\r'e''f'\n";
  // Files looked through in parts by several threads: what a later part holds
  // decides for the whole.
  std::string crlf;
  while (crlf.size() < (6u << 20))
    crlf += "int x; /* a\r\n b */ // c\r\n\tbegin \"s\\\r\n\" end; { d }\r\n'e''f'\r\n";
  std::string nul_late = crlf, latin_late = crlf, lone_late = crlf, control_late = crlf;
  nul_late[(9u << 20) / 2] = '\0';
  latin_late[5u << 20] = '\xe9';
  control_late[(11u << 20) / 2] = '\x01';
  lone_late.insert(lone_late.size() - 3, "\n");
  // Every byte from 0x80 on, in a comment, a string and plain code, and the
  // C0 controls: Windows-1252 (its five undefined bytes among them), or
  // ill-formed UTF-8 where UTF-8 is asked for.
  std::string high_bytes = "x = 1; // ";
  for (int byte = 0x80; byte <= 0xFF; ++byte)
    high_bytes += static_cast<char>(byte);
  high_bytes += "\r\ns := '\xE9\x81' + \x9D\x01\x1F\x7F; { \xC3\xA9 }\r\n";
  const std::string sources[] = {"", "int x;", "int x;\n", "a\rb\r\nc\n\n\r", "/* open at the end",
                                 "{ open", "x // line comment at the end", "x = \"open string",
                                 "a\x00b\nc", "\x00", "end\r", "a\r\nb\r\n", "a\r\nb", "a\r\n\n",
                                 "a\x01b\x7F\r\n", crlf, nul_late, latin_late, lone_late,
                                 control_late, large,
                                 // Decoded as they are rendered from the mapping.
                                 high_bytes, "\xEF\xBB\xBFint x; // \xC3\xA9\r\n", "\xEF\xBB\xBF",
                                 "\xEF\xBB\xBF{ \xE9 }\r\n", std::string("\xFF\xFEi\0;\0", 6),
                                 "nonchar \xEF\xB7\x90 \xEF\xBF\xBE \xF0\x9F\xBF\xBF "
                                 "\xF4\x8F\xBF\xBE; fine \xF0\x9F\x98\x80 \xEF\xB7\xB0\r\n",
                                 // Numbered lines as wide as the last one's number, which
                                 // a mapped file counts as it is looked through.
                                 Repeat("x;\n", 9) + "y", "\xEF\xBB\xBF" + Repeat("x;\r", 9) + "\r",
                                 Repeat("a\r\n", 99) + "\r\n"};
  test::TTempFolder folder;
  for (const std::string& source : sources) {
    const std::filesystem::path file = folder.Write("source.txt", source);
    for (int language : {0, 1}) {
      for (bool code_only : {true, false}) {
        const bool is_large = source.size() > (1u << 20);
        if (is_large && (language != 0 || !code_only))
          continue;  // once is enough to pass the pages let go
        SCOPED_TRACE(testing::Message() << source.substr(0, 40) << ", language " << language
                                        << (code_only ? ", code only" : ", page"));
        TConvertChoices choices =
            Choices(language, 1, code_only, test::TTempDataFolder::ShippedDataFolder());
        // HTML 3.2's written line numbers, for the texts of a few lines.
        if (!is_large && source.size() < 400) {
          choices.Format = TOutputFormat::Html32;
          choices.LineNumbers = true;
        }
        for (const TSourceEncoding encoding :
             {TSourceEncoding::Detect, TSourceEncoding::Utf8, TSourceEncoding::Windows1252}) {
          if (is_large && encoding != TSourceEncoding::Detect)
            continue;
          SCOPED_TRACE(static_cast<int>(encoding));
          std::string expected = LoadSourceFile(file, encoding);
          Convert(expected, choices, TPreferenceValues(), FHost);
          // A large file looked through and rendered on several threads too.
          for (unsigned threads : {1u, 4u}) {
            if (threads > 1 && !is_large)
              continue;
            const TSourceFile mapped(file, encoding, TFileKinds::Any, 0, threads);
            TConvertChoices with_threads = choices;
            with_threads.Threads = threads;
            TTextBuffer out;
            Convert(mapped, with_threads, TPreferenceValues(), FHost, out);
            ASSERT_EQ(out.View().size(), expected.size());
            EXPECT_TRUE(out.View() == expected);
          }
        }
      }
    }
  }
}

TEST_F(Converter, TabLengths) {
  struct {
    int language;
    const char* tab_length;
    std::string expected;
  } cases[] = {
      {0, " 4", "<pre class=\"code\">\r\n    x&quot;\t&quot;\r\n</pre>\r\n"},
      {0, "$8", "<pre class=\"code\">\r\n        x&quot;\t&quot;\r\n</pre>\r\n"},
      {0, "0x8", "<pre class=\"code\">\r\n        x&quot;\t&quot;\r\n</pre>\r\n"},
      {0, "1", "<pre class=\"code\">\r\n x&quot;\t&quot;\r\n</pre>\r\n"},
      {1, "X2", "<pre class=\"code\">\r\n  x'\t'</pre>\r\n"},
      {1, "1024", "<pre class=\"code\">\r\n" + std::string(1024, ' ') + "x'\t'</pre>\r\n"},
  };
  for (const auto& c : cases) {
    TPreferenceValues preferences;
    preferences.SetTabLength(c.tab_length);
    EXPECT_EQ(
        Run(c.language == 0 ? "\tx\"\t\"" : "\tx'\t'", Choices(c.language, 1, true), preferences),
        c.expected)
        << c.tab_length;
  }
}

TEST_F(Converter, BadTabLengthStopsBeforeTheStartText) {
  for (int language : {0, 1}) {
    const std::string out_of_range = " is no tab length; from 1 to 1024 spaces make a tab";
    const std::string no_number = " is not a valid integer value";
    struct {
      const char* tab_length;
      const std::string& error;
    } cases[] = {
        {"abc", no_number},
        {"", no_number},
        {"4 ", no_number},
        {"-$4", no_number},
        {"1025", out_of_range},
        {"$7FFFFFFF", out_of_range},
        // No spaces for a tab would delete the tabs and join the words they part.
        {"0", out_of_range},
        {"-3", out_of_range},
        {"$FFFFFFFF", out_of_range},  // -1
        {"-2147483648", out_of_range},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << language << " '" << c.tab_length << "'");
      TPreferenceValues preferences;
      preferences.SetTabLength(c.tab_length);
      std::string text = "int x;\r\n";
      try {
        Convert(text, Choices(language, 1, false), preferences, FHost);
        ADD_FAILURE() << "no error";
      } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), "'" + std::string(c.tab_length) + "'" + c.error);
      }
      EXPECT_EQ(text, "int x;\r\n");
      EXPECT_TRUE(FHost.Events.empty());
    }
  }
}

TEST(ConvertChoicesOf, TakesTheWindowsChoices) {
  TMainChoices window;
  window.Language.SetItemIndex(1);
  window.Html.SetItemIndex(2);
  window.SetCodeOnly(false);
  const TConvertChoices choices = ConvertChoicesOf(window, TDataFolders("/data/here"), ',');
  EXPECT_EQ(choices.Language, TLanguage::Delphi);
  EXPECT_EQ(choices.Format, TOutputFormat::Xhtml10);
  EXPECT_FALSE(choices.CodeOnly);
  EXPECT_EQ(choices.DataFolders, TDataFolders("/data/here"));
  EXPECT_EQ(choices.DecimalSeparator, ',');

  window.Html.SetItemIndex(-1);
  window.SetCodeOnly(true);
  // No choice, which only code can set, is xhtml1.1, as a value past the
  // versions of a settings file is.
  EXPECT_EQ(ConvertChoicesOf(window, TDataFolders(), '.').Format, TOutputFormat::Xhtml11);
  EXPECT_TRUE(ConvertChoicesOf(window, TDataFolders(), '.').CodeOnly);
}

// "Other" converts by its definition; one the own scanners serve is theirs,
// and with none the front end picks by name or first line, else C/C++.
TEST(ConvertChoicesOf, TakesTheOtherLanguagesDefinition) {
  const struct {
    const char* Id;
    TLanguage Language;
    const char* Defined;
  } cases[] = {
      {"python3", TLanguage::Other, "python3"},
      {"", TLanguage::C, ""},
      {"cpp", TLanguage::C, ""},
      {"pascal", TLanguage::Delphi, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Id);
    TMainChoices window;
    window.Language.SetItemIndex(TMainChoices::kOtherLanguage);
    window.SetOtherLanguage(c.Id);
    const TConvertChoices choices = ConvertChoicesOf(window, TDataFolders(), '.');
    EXPECT_EQ(choices.Language, c.Language);
    EXPECT_EQ(choices.DefinedLanguage, c.Defined);
    // Another language chosen leaves the definition out.
    window.Language.SetItemIndex(1);
    EXPECT_EQ(ConvertChoicesOf(window, TDataFolders(), '.').DefinedLanguage, "");
  }
}

TEST_F(Converter, Html5PageTakesTitleSheetAndBlock) {
  FData.Write("html5.txt", "html5[%s|%s|%s]\n");
  FData.Write("c_css5.txt", SheetFixture("c_css5", 8));
  FData.Write("pas_css5.txt", SheetFixture("pas_css5", 11));
  TConvertChoices choices = Choices(0, test::kHtml5, false);
  EXPECT_EQ(Run("x", choices, DistinctPreferences()),
            "html5[Source code|c_css5 #c00001 #c00002 #c00003 normal italic #c00004 bold "
            "italic\r\n|<pre class=\"code\">\r\n<code>x\r\n</code></pre>\r\n]\r\n");
  choices.Language = TLanguage::Delphi;
  choices.SourceName = "a<b>&\"c\".pas";
  EXPECT_EQ(Run("x", choices, DistinctPreferences()),
            "html5[a&lt;b&gt;&amp;&quot;c&quot;.pas|pas_css5 #d00001 #d00002 #d00003 normal "
            "italic #d00004 normal normal #d00005 bold italic\r\n|<pre class=\"code\">\r\n"
            "<code>x</code></pre>\r\n]\r\n");
  // The other flavours' templates keep their arguments: no title.
  FData.Write("html4.txt", "html4[%s|%s]\n");
  FData.Write("c_css.txt", "c_css\n");
  choices = Choices(0, 1, false);
  choices.SourceName = "a.c";
  EXPECT_EQ(Run("x", choices), "html4[c_css\r\n|<pre class=\"code\">\r\nx\r\n</pre>\r\n]\r\n");
}

TEST(PageTitle, EscapesMarkupAndReplacesControlCharacters) {
  EXPECT_EQ(PageTitle(""), "Source code");
  EXPECT_EQ(PageTitle("main.cpp"), "main.cpp");
  EXPECT_EQ(PageTitle("<a&b>\"'.c"), "&lt;a&amp;b&gt;&quot;'.c");
  // A name is read as a source is: Windows-1252 where it is not UTF-8, and
  // no C1 control or noncharacter.
  EXPECT_EQ(PageTitle("a\tb\x01\x7f\xe9.c"), "a?b??\xC3\xA9.c");
  EXPECT_EQ(PageTitle("caf\xC3\xA9 \xC2\x85 \xEF\xB7\x90 \xF0\x9F\xBF\xBF.c"),
            "caf\xC3\xA9 \xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD.c");
  EXPECT_EQ(PageTitle("\x81.c"), "\xEF\xBF\xBD.c");  // undefined in Windows-1252: C1
}

TEST_F(Converter, LineNumbersInEachFlavour) {
  const std::string source = "int a;\r\n/* b\r\nc */\r\n";
  const std::string counter = "<span class=\"line-number\"></span>";
  const std::string grey_span =
      "<span style=\"color:#737373;font-style:normal;font-weight:normal;user-select:none;"
      "-webkit-user-select:none\">";
  struct {
    int flavour;
    bool inline_styles;
    std::string expected;
  } cases[] = {
      {0, false,
       "<pre><font color=\"#000000\">\r\n"
       "<font color=\"#737373\">1 </font><font color=\"#000000\"><b>int</b></font> a;\r\n"
       "<font color=\"#737373\">2 </font><font color=\"#000077\">/* b\r\n"
       "<font color=\"#737373\">3 </font>c */</font>\r\n\r\n</font></pre>\r\n"},
      {1, false,
       "<pre class=\"code\">\r\n" + counter + "<strong class=\"keyword\">int</strong> a;\r\n" +
           counter + "<em class=\"comment\">/* b\r\n" + counter + "c */</em>\r\n\r\n</pre>\r\n"},
      {test::kHtml5, false,
       "<pre class=\"code\">\r\n<code>" + counter + "<span class=\"keyword\">int</span> a;\r\n" +
           counter + "<span class=\"comment\">/* b\r\n" + counter +
           "c */</span>\r\n\r\n</code></pre>\r\n"},
      {1, true,
       "<pre style=\"color:#000000;background-color:#FFFFFF;font-family:'DejaVu Sans "
       "Mono','Liberation Mono',Consolas,'Courier New',monospace;tab-size:4\""
       "\r\n><code>" +
           grey_span +
           "1 </span><span style=\"color:#000000;font-weight:bold\">int"
           "</span> a;\r\n" +
           grey_span + "2 </span><span style=\"color:#000077\">/* b\r\n" + grey_span +
           "3 </span>c */</span>\r\n\r\n</code></pre>\r\n"},
  };
  TPreferenceValues preferences;
  preferences.SetCCodeBGColor("");  // reads #FFFFFF
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "flavour " << c.flavour << ", inline " << c.inline_styles);
    TConvertChoices choices = Choices(0, c.flavour, true);
    choices.LineNumbers = true;
    choices.InlineStyles = c.inline_styles;
    EXPECT_EQ(Run(source, choices, preferences), c.expected);
  }
}

// Written numbers are as wide as the last one; a break that ends the text
// starts no line.
TEST_F(Converter, WrittenLineNumbersArePaddedToTheLastOne) {
  // Delphi and HTML 3.2, where the numbers are written out and no extra break is added at the end.
  TConvertChoices choices = Choices(1, 0, true);
  choices.LineNumbers = true;
  const std::string text = Run(Repeat("x\r\n", 9) + "y\n\rz\r", choices);
  EXPECT_NE(text.find(">10 </font>y\n"), std::string::npos) << text;
  EXPECT_NE(text.find(">11 </font>\r"), std::string::npos) << text;
  EXPECT_NE(text.find(">12 </font>z\r</font></pre>"), std::string::npos) << text;
  EXPECT_NE(text.find("> 9 </font>x"), std::string::npos) << text;
  EXPECT_EQ(text.find(">13 "), std::string::npos) << text;
}

TEST_F(Converter, LineNumbersAddTheirRulesToThePagesSheet) {
  FData.Write("html4.txt", "html4[%s|%s]\n");
  FData.Write("html3.txt", "html3[%s]\n");
  FData.Write("c_css.txt", "c_css\n");
  FData.Write("numbers_css.txt", "numbers 100%%\n");
  TConvertChoices choices = Choices(0, 1, false);
  choices.LineNumbers = true;
  // Their colour after the template's rules, the preference's or its grey.
  const std::string numbers =
      "numbers 100%\r\npre.code span.line-number:before {\r\n  color: #737373;\r\n}\r\n";
  EXPECT_TRUE(Run("", choices).starts_with("html4[c_css\r\n" + numbers + "|"));
  EXPECT_EQ(StyleSheet(choices, {}), "c_css\r\n" + numbers);
  TPreferenceValues teal;
  teal.SetBoxText(TPreference::LineNumberColor, "teal");
  EXPECT_NE(StyleSheet(choices, teal).find("color: teal;"), std::string::npos);
  choices.LineNumbers = false;
  EXPECT_EQ(StyleSheet(choices, {}), "c_css\r\n");
  // HTML 3.2 has no sheet; its page is made without one.
  choices = Choices(0, 0, false);
  choices.LineNumbers = true;
  EXPECT_TRUE(Run("", choices).starts_with("html3[<pre>")) << Run("", choices);
  EXPECT_THROW(StyleSheet(choices, {}), std::runtime_error);
  // Without the numbers' template, a numbered page cannot be made.
  test::TTempDataFolder data;
  data.CopyShipped({"keyword.txt", "html4.txt", "c_css.txt"});
  choices = Choices(0, 1, false, data.Path());
  choices.LineNumbers = true;
  EXPECT_THROW(Run("x", choices), std::runtime_error);
}

TEST_F(Converter, InlineStylesGiveTheBlockAloneForAnyFlavour) {
  const std::string expected = Run("int x;", [&] {
    TConvertChoices choices = Choices(0, 0, true);
    choices.InlineStyles = true;
    return choices;
  }());
  EXPECT_TRUE(expected.starts_with("<pre style=")) << expected;
  // No template exists in FData: a page would fail.
  for (int flavour : {0, 1, 2, 3, test::kHtml5}) {
    TConvertChoices choices = Choices(0, flavour, false);
    choices.InlineStyles = true;
    EXPECT_EQ(Run("int x;", choices), expected) << flavour;
  }
}

// The inline-style block is HTML for mail and word processors too: control
// characters get their stand-ins there as in every page.
TEST_F(Converter, InlineStylesGiveControlCharactersTheirStandIns) {
  TConvertChoices choices = Choices(0, 1, true);
  choices.InlineStyles = true;
  const std::string block =
      Run("a\x01"
          "b\x7F /* \xC2\x85 */",
          choices);
  EXPECT_NE(block.find("a\xE2\x90\x81"
                       "b\xE2\x90\xA1 "),
            std::string::npos)
      << block;
  EXPECT_NE(block.find("/* \xEF\xBF\xBD */"), std::string::npos) << block;
}

}  // namespace
}  // namespace quillmar
