// SPDX-License-Identifier: MIT
// Conversions in a language of the desktop's definitions. This program runs
// with XDG_DATA_DIRS at the fixtures' desktop folder (tests/convert/CMakeLists.txt),
// whose definitions TDefinitionFiles::System() finds.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/text_buffer.h"
#include "convert/converter.h"
#include "convert/language_choice.h"
#include "convert_test_support.h"

namespace quillmar {
namespace {

// "let" and "in" are the fixture language's keywords, "#" starts a comment.
constexpr std::string_view kSource = "let x <in> # c&\n\tx";

// Runs Convert() and the language lookups on a language that comes from definition files and
// compares the text they give with fixed strings. Choices() builds the settings, Converted()
// passes them to Convert() with a recording host and returns the output, and Found() checks for a
// piece of it where the whole would be too long to spell out. The conversion tests share a fixture
// that skips them where definitions cannot be compiled, while the lookup test at the end runs in
// any build. An empty language id in Choices() selects built-in Delphi, which serves as the
// yardstick for plain text.
TConvertChoices Choices(std::string_view defined, TOutputFormat format) {
  TConvertChoices choices;
  choices.Language = defined.empty() ? TLanguage::Delphi : TLanguage::Other;
  choices.DefinedLanguage = std::string(defined);
  choices.Format = format;
  choices.DataFolders = test::TTempDataFolder::ShippedDataFolder();
  return choices;
}

std::string Converted(const TConvertChoices& choices, std::string_view source,
                      test::TRecordingHost& host) {
  // The view refers to the local buffer, so it is copied into a string before the buffer goes
  // away.
  TTextBuffer out;
  Convert(source, choices, {}, host, out);
  return std::string(out.View());
}

std::string Converted(const TConvertChoices& choices, std::string_view source = kSource) {
  test::TRecordingHost host;
  return Converted(choices, source, host);
}

// Words instead of a bool make a failed EXPECT_EQ readable; the callers stream the searched text
// after it.
std::string_view Found(std::string_view text, std::string_view piece) {
  return text.find(piece) == std::string_view::npos ? "not found" : "found";
}

// A build without PCRE2 compiles no definition.
class DefinedConversion : public testing::Test {
 protected:
  // A skip in SetUp() keeps the test's body from running, so the bodies can take compiled
  // definitions for granted.
  void SetUp() override {
    if (!DefinitionsSupported())
      GTEST_SKIP() << "this build highlights with no definitions";
  }
};

TEST_F(DefinedConversion, MarksTheKindsOfTheDefinitionsStyles) {
  // The keyword is found between the escaped brackets too, and the tab after the line break
  // becomes four spaces. The source's own line break stays a lone \n, while the lines of the frame
  // end in \r\n.
  EXPECT_EQ(Converted(Choices("lang", TOutputFormat::Html5)),
            "<pre class=\"code\">\r\n"
            "<code><span class=\"keyword\">let</span> x &lt;<span class=\"keyword\">in</span>&gt; "
            "<span class=\"comment\"># c&amp;</span>\n"
            "    x</code></pre>\r\n");
  TConvertChoices inline_styles = Choices("lang", TOutputFormat::Html5);
  inline_styles.InlineStyles = true;
  const std::string with_styles = Converted(inline_styles);
  EXPECT_EQ(Found(with_styles, "<span style=\"color:#000000;font-weight:bold\">let</span> x "),
            "found")
      << with_styles;
  EXPECT_EQ(Found(with_styles, "<span style=\"color:#000077\"># c&amp;</span>"), "found")
      << with_styles;
  const std::string html32 = Converted(Choices("lang", TOutputFormat::Html32));
  EXPECT_EQ(Found(html32, "<font color=\"#000000\"><b>let</b></font> x &lt;"), "found") << html32;
  EXPECT_EQ(Found(html32, "<font color=\"#000077\"># c&amp;</font>"), "found") << html32;
  // The start sequence sets a 24-bit colour and bold (1), and the end sequence sets the plain
  // colour and takes bold off (22). The comment's blue of 119 is the 77 of #000077 in hexadecimal.
  const std::string ansi = Converted(Choices("lang", TOutputFormat::Ansi));
  EXPECT_EQ(Found(ansi, "\x1b[38;2;0;0;0;1mlet\x1b[38;2;0;0;0;22m x <"), "found") << ansi;
  EXPECT_EQ(Found(ansi, "\x1b[38;2;0;0;119m# c&"), "found") << ansi;
}

TEST_F(DefinedConversion, MakesAPageAroundTheBlock) {
  TConvertChoices choices = Choices("lang3", TOutputFormat::Html5);
  choices.CodeOnly = false;
  choices.SourceName = "a.lng";
  const std::string page = Converted(choices);
  EXPECT_EQ(page.substr(0, 15), "<!DOCTYPE html>") << page;
  EXPECT_EQ(Found(page, "<title>a.lng</title>"), "found") << page;
  EXPECT_EQ(Found(page, "span.comment {"), "found") << page;
  EXPECT_EQ(Found(page, "<span class=\"comment\"># c&amp;</span>"), "found") << page;
  // The end tag has 7 characters and the line break 2, hence 9. A page shorter than that would
  // make substr() throw, which fails the test as well.
  EXPECT_EQ(page.substr(page.size() - 9), "</html>\r\n") << page;
}

// What no style marks is rendered as Delphi's plain code is, in every format:
// escapes, tabs, control characters, line breaks, line numbers.
TEST_F(DefinedConversion, RendersPlainTextAsAnOwnLanguageDoes) {
  // The text has no word of the fixture language and no "#", so no style applies to it. It holds a
  // lone \r beside \r\n and \n, and ends in an empty line, where line numbering is easiest to get
  // wrong.
  const std::string plain = "a = b\t<&>\"\\\x01\r\nz\rq\n\n";
  // Counting up to Count takes in a format added before it without a change here.
  for (int format = 0; format < static_cast<int>(TOutputFormat::Count); ++format)
    for (const bool numbers : {false, true}) {
      TConvertChoices defined = Choices("lang", static_cast<TOutputFormat>(format));
      TConvertChoices own = Choices("", static_cast<TOutputFormat>(format));
      defined.LineNumbers = own.LineNumbers = numbers;
      // RTF's colour table holds each language's kinds; the text after it is compared.
      auto body = [format](std::string text) {
        // The first \pard is where the text starts. If it were missing, find() would give npos and
        // substr() would throw, so a broken RTF head cannot pass unnoticed.
        return format == static_cast<int>(TOutputFormat::Rtf) ? text.substr(text.find("\\pard"))
                                                               : text;
      };
      EXPECT_EQ(body(Converted(defined, plain)), body(Converted(own, plain)))
          << "format " << format << (numbers ? " with line numbers" : "");
    }
}

TEST_F(DefinedConversion, TheStatusNamesTheDefinition) {
  test::TRecordingHost host;
  Converted(Choices("lang3", TOutputFormat::Html5), kSource, host);
  // An ASSERT, because the next line reads the first event and must not run on an empty list.
  ASSERT_GE(host.Events.size(), 1u);
  EXPECT_EQ(host.Events[0], "status: Convert Start (Lang 3 Source)");
}

TEST_F(DefinedConversion, ADefinitionNotThereIsAnErrorBeforeAnyOutput) {
  test::TRecordingHost host;
  TTextBuffer out;
  // The buffer and the host live outside the try block, so that both can be examined after the
  // throw. An exception of another type is not caught here and fails the test.
  try {
    Convert(kSource, Choices("gone", TOutputFormat::Html5), {}, host, out);
    ADD_FAILURE() << "converted";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(Found(error.what(), "\"gone\""), "found") << error.what();
  }
  EXPECT_EQ(out.View(), "");
  EXPECT_EQ(host.Events, std::vector<std::string>{});
}

// The system's definitions are the fixtures'.
TEST(LanguageChoice, NamesFileNamesAndFirstLinesPickOwnLanguagesFirst) {
  const TDefinitionFiles& files = TDefinitionFiles::System();
  using C = std::optional<TLanguageChoice>;
  const C lang3 = TLanguageChoice{TLanguage::Other, "lang3"};
  const C c = TLanguageChoice{TLanguage::C, ""};
  const C delphi = TLanguageChoice{TLanguage::Delphi, ""};
  // A caption is matched in any letter case, and the id leads to the same choice. Built-in
  // languages give their own enum value with an empty id, even when looked up beside the
  // definitions.
  EXPECT_EQ(LanguageChoiceNamed("LANG 3", files), lang3);
  EXPECT_EQ(LanguageChoiceNamed("lang3", files), lang3);
  EXPECT_EQ(LanguageChoiceNamed("c", files), c);
  EXPECT_EQ(LanguageChoiceNamed("Delphi", files), delphi);
  EXPECT_EQ(LanguageChoiceNamed("helper", files), (C{{TLanguage::Other, "helper"}}));
  EXPECT_EQ(LanguageChoiceNamed("Support Rules", files), std::nullopt);
  EXPECT_EQ(LanguageChoiceOfFileName("some/folder/a.lng", files), lang3);
  // A whole file name can pick a language where there is no extension to go by.
  EXPECT_EQ(LanguageChoiceOfFileName("some/folder/Mkfile", files),
            (C{{TLanguage::Other, "mk"}}));
  EXPECT_EQ(LanguageChoiceOfFileName("a.cpp", files), c);
  EXPECT_EQ(LanguageChoiceOfFileName("a.pas", files), delphi);
  EXPECT_EQ(LanguageChoiceOfFileName("a.txt", files), std::nullopt);
  // The interpreter's name counts, not its folder: bash leads to "sh", and the \r before the line
  // break is not taken as part of "python3". A "#!" on the second line picks nothing.
  EXPECT_EQ(LanguageChoiceOfFirstLine("#!/bin/bash\nlet x", files),
            (C{{TLanguage::Other, "sh"}}));
  EXPECT_EQ(LanguageChoiceOfFirstLine("#!/usr/bin/python3\r\nlet x", files),
            (C{{TLanguage::Other, "python3"}}));
  EXPECT_EQ(LanguageChoiceOfFirstLine("let x\n#!/bin/sh\n", files), std::nullopt);
  EXPECT_EQ(LanguageCaption({TLanguage::Other, "lang3"}, files), "Lang 3");
  EXPECT_EQ(LanguageCaption({TLanguage::C, ""}, files), "C/C++");
  // An id without a definition serves as its own caption, so a caption can be shown for a choice
  // that cannot be converted.
  EXPECT_EQ(LanguageCaption({TLanguage::Other, "gone"}, files), "gone");
}

}  // namespace
}  // namespace quillmar
