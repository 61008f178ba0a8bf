// SPDX-License-Identifier: MIT
#include "convert/theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/data_file.h"
#include "base/xml_reader.h"
#include "convert/markup.h"
#include "convert/text_formats.h"
#include "convert_test_support.h"
#include "settings/ini_file.h"

namespace quillmar {
namespace {

using P = TPreference;

// The colours of the kinds only the other languages mark.
constexpr P kOtherLanguagesColours[] = {
    P::TypeColor,        P::FunctionColor,  P::IdentifierColor, P::ConstantColor,
    P::SpecialCharColor, P::ErrorColor,     P::NoteColor,       P::LinkColor,
    P::MarkupColor,      P::InsertionColor, P::DeletionColor,
};

// The vector comparison also fixes the order of the themes, so FindThemes has to return them
// sorted by name.
TEST(Themes, ShippedThemesSetEveryColourAndEmphasis) {
  const std::vector<TTheme> themes = FindThemes(test::TTempDataFolder::ShippedDataFolder());
  std::vector<std::string> names;
  for (const TTheme& theme : themes)
    names.push_back(theme.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"dark", "high-contrast", "light"}));
  for (const TTheme& theme : themes) {
    SCOPED_TRACE(theme.Name);
    EXPECT_FALSE(theme.Title.empty());
    const TIniFile ini(theme.Path);
    for (const TPreferenceInfo& info : PreferenceTable()) {
      if (info.Kind != TPreferenceKind::Text) {
        // The default is a line break, which a value read from one line of the file cannot hold,
        // so getting it back means the key is missing. An empty value still counts as set.
        EXPECT_NE(ini.ReadString("Preference", info.Name, "\n"), "\n") << info.Name;
      }
    }
  }
}

// The line numbers stand out from the code's background by at least 4.5 to 1
// (the contrast readers with low vision need), in a first start's look and
// in every shipped theme, for both languages; so do the kinds of the other
// languages, which take C/C++'s background.
TEST(Themes, LineNumbersAndKindsAreReadableOnTheCodesBackground) {
  const auto luminance = [](const std::string& colour) {
    const std::optional<TRgb> rgb = ParseColour(colour);
    EXPECT_TRUE(rgb.has_value()) << colour;
    const auto linear = [](std::uint8_t part) {
      const double c = part / 255.0;
      return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return rgb ? 0.2126 * linear(rgb->Red) + 0.7152 * linear(rgb->Green) +
                     0.0722 * linear(rgb->Blue)
               : 0.0;
  };
  const auto contrast = [&](const std::string& a, const std::string& b) {
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
  };
  std::vector<std::pair<std::string, TPreferenceValues>> looks = {{"first start", {}}};
  for (const TTheme& theme : FindThemes(test::TTempDataFolder::ShippedDataFolder())) {
    TPreferenceValues values;
    ApplyTheme(theme, values);
    looks.emplace_back(theme.Name, values);
  }
  for (const auto& [name, values] : looks) {
    for (const P background : {P::CCodeBGColor, P::DelphiCodeBGColor})
      EXPECT_GE(contrast(LineNumberColour(values), values.Read(background)), 4.5)
          << name << ": " << LineNumberColour(values) << " on " << values.Read(background);
    for (const P kind : kOtherLanguagesColours)
      EXPECT_GE(contrast(values.Read(kind), values.Read(P::CCodeBGColor)), 4.5)
          << name << ": " << values.Read(kind) << " on " << values.Read(P::CCodeBGColor);
  }
}

// The light theme is what a first start shows, with looks for the categories
// marked on request and a white page.
TEST(Themes, LightIsTheFirstStartsLook) {
  TPreferenceValues light;
  ApplyTheme(FindTheme(test::TTempDataFolder::ShippedDataFolder(), "light"), light);
  const TPreferenceValues first_start;
  for (const TPreferenceInfo& info : PreferenceTable()) {
    if (info.Optional)
      continue;
    SCOPED_TRACE(info.Name);
    EXPECT_EQ(light.Flag(info.Value), first_start.Flag(info.Value));
    EXPECT_EQ(LowerAscii(light.Read(info.Value)), LowerAscii(first_start.Read(info.Value)));
  }
  EXPECT_EQ(light.Read(P::PageBGColor), "#ffffff");
  // Of the optional ones, the other languages' kinds look as at a first start.
  for (const P colour : kOtherLanguagesColours) {
    const auto index = static_cast<std::size_t>(colour);
    for (std::size_t value = index; value < index + 3; ++value) {
      const TPreferenceInfo& info = PreferenceTable()[value];
      SCOPED_TRACE(info.Name);
      EXPECT_EQ(light.Flag(info.Value), first_start.Flag(info.Value));
      EXPECT_EQ(LowerAscii(light.Read(info.Value)), LowerAscii(first_start.Read(info.Value)));
    }
  }
}

TEST(Themes, AThemeSetsEverythingAndLeavesTheTabLength) {
  test::TTempFolder data;
  data.Write("themes/mine.ini",
             "[Theme]\nTitle=Mine\n[Preference]\nKeywordColor=#123456\nCommentBold=1\n"
             "StringsColor=#abcdef\nTabLength=8\n");
  TPreferenceValues p = test::DistinctPreferences();
  p.SetBoxText(P::NumberColor, "#e00002");
  p.SetTabLength("2");
  const TTheme theme = FindTheme(data.Path(), "mine");
  EXPECT_EQ(theme.Title, "Mine");
  ApplyTheme(theme, p);
  EXPECT_EQ(p.BoxText(P::KeywordColor), "#123456");
  EXPECT_TRUE(p.Flag(P::CommentBold));
  EXPECT_EQ(p.BoxText(P::StringsColor), "#abcdef");
  // What it leaves out is as a first start has it.
  EXPECT_EQ(p.BoxText(P::CCodeColor), "#000000");
  EXPECT_FALSE(p.Flag(P::KeywordItalic));
  EXPECT_EQ(p.BoxText(P::NumberColor), "#098658");
  EXPECT_EQ(p.TabLength(), "2");
}

// The user folder comes first in the list, so its dark.ini hides the shipped one completely: the
// title "Shipped dark" is not borrowed, and the name serves instead. Files without the .ini ending
// or outside themes/ are not listed.
TEST(Themes, TheFirstFolderWinsAndNamesStayInTheirFolder) {
  test::TTempFolder user, shipped;
  user.Write("themes/dark.ini", "[Preference]\nCCodeColor=#111111\n");
  user.Write("themes/notes.txt", "not a theme");
  shipped.Write("themes/dark.ini", "[Theme]\nTitle=Shipped dark\n");
  shipped.Write("themes/light.ini", "");
  shipped.Write("html4.txt", "");
  const TDataFolders folders(std::vector<std::filesystem::path>{user.Path(), shipped.Path()});
  const std::vector<TTheme> themes = FindThemes(folders);
  // Stops the test here on a wrong count, because the lines below index both elements.
  ASSERT_EQ(themes.size(), 2u);
  EXPECT_EQ(themes[0].Name, "dark");
  EXPECT_EQ(themes[0].Title, "dark");  // the user's, which has no title
  EXPECT_EQ(themes[1].Title, "light");
  TPreferenceValues p;
  ApplyTheme(FindTheme(folders, "dark"), p);
  EXPECT_EQ(p.BoxText(P::CCodeColor), "#111111");

  // Names with path parts fail even where they point at a file that exists, such as "../html4" or
  // "themes/dark".
  for (const char* name : {"sepia", "../html4", "", "..", "themes/dark"}) {
    try {
      FindTheme(folders, name);
      ADD_FAILURE() << name << ": no error";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()),
                "no theme named '" + std::string(name) + "' (there are: dark, light)");
    }
  }
}

TEST(Themes, AnUnreadableThemeSaysSoAndChangesNothing) {
  test::TTempFolder data;
  data.Write("themes/locked.ini", "[Preference]\nCCodeColor=#111111\n");
  // The theme has to be found while its file still exists; only then is the file swapped for a
  // directory of the same name.
  const TTheme theme = FindTheme(data.Path(), "locked");
  std::filesystem::remove(theme.Path);
  std::filesystem::create_directory(theme.Path);  // unreadable as a file, for root too
  TPreferenceValues p = test::DistinctPreferences();
  EXPECT_THROW(ApplyTheme(theme, p), std::runtime_error);
  // Still the colour from DistinctPreferences, neither the theme's #111111 nor the default
  // #000000, so the failed read came before any change to p.
  EXPECT_EQ(p.BoxText(P::CCodeColor), "#c00001");
}

// --- The desktop's colour schemes --------------------------------------------

// The shipped themes, and the fixture's schemes as a desktop's.
TDataFolders WithFixtureSchemes() {
  TDataFolders folders(test::TTempDataFolder::ShippedDataFolder());
  folders.SetDesktopFolders({std::filesystem::path(QUILLMAR_FIXTURES_DIR) / "desktop"});
  return folders;
}

// After the data folders' themes come the schemes, by id, titled by their
// names; one that is no XML is passed over, and one of a shipped theme's
// name in another case gives way to it.
TEST(Schemes, AreListedAfterTheThemesByIdAndName) {
  std::vector<std::string> listed;
  for (const TTheme& theme : FindThemes(WithFixtureSchemes()))
    listed.push_back(theme.Name + "|" + theme.Title + "|" + (theme.Scheme ? "scheme" : "ini"));
  EXPECT_EQ(listed, (std::vector<std::string>{
                        "dark|Dark|ini",
                        "high-contrast|High contrast|ini",
                        "light|Light|ini",
                        "Plain|Plain words|scheme",
                        "quillmar-ink|Quillmar ink|scheme",
                    }));
}

TEST(Schemes, AreFoundByIdInAnyCaseAndAnUnreadableOneIsNamed) {
  const TDataFolders folders = WithFixtureSchemes();
  struct {
    const char* Asked;
    const char* Found;
  } cases[] = {{"quillmar-ink", "quillmar-ink"},
               {"QUILLMAR-Ink", "quillmar-ink"},
               {"plain", "Plain"},
               {"Dark", ""},  // no file of that name shipped
               {"dark", "dark"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Asked);
    if (*c.Found) {
      const TTheme theme = FindTheme(folders, c.Asked);
      EXPECT_EQ(theme.Name, c.Found);
      EXPECT_EQ(theme.Scheme, theme.Path.extension() == ".xml");
    } else {
      // The shipped dark.ini is found by its exact name only, and the
      // scheme of id Dark gave way to it.
      EXPECT_THROW(FindTheme(folders, c.Asked), std::runtime_error);
    }
  }
  const std::string broken =
      (std::filesystem::path(QUILLMAR_FIXTURES_DIR) / "desktop/gtksourceview-5/styles/broken.xml")
          .string();
  try {
    FindTheme(folders, "Broken");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    const std::string what = error.what();
    EXPECT_TRUE(
        what.starts_with("the colour scheme 'Broken' cannot be used: \"" + broken + "\": line "))
        << what;
  }
  try {
    FindTheme(folders, "sepia");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(
        std::string(error.what()),
        "no theme named 'sepia' (there are: dark, high-contrast, light, Plain, quillmar-ink)");
  }
}

// Every value a scheme sets: the text's colours for both languages' code and
// the page, each kind from its first style the scheme gives a look, through
// use-style and the map-to chains, and the code's colour where none.
TEST(Schemes, SetEachKindFromItsStylesOrTheirChains) {
  TPreferenceValues p = test::DistinctPreferences();
  p.SetTabLength("3");
  const TTheme ink = FindTheme(WithFixtureSchemes(), "quillmar-ink");
  ApplyTheme(ink, p);
  EXPECT_TRUE(ThemeInForce(ink, p));
  // The text, with palette names.
  for (const P code : {P::CCodeColor, P::DelphiCodeColor})
    EXPECT_EQ(p.BoxText(code), "#1a2b3c");
  for (const P background : {P::CCodeBGColor, P::DelphiCodeBGColor, P::PageBGColor})
    EXPECT_EQ(p.BoxText(background), "#faf8f0");
  EXPECT_EQ(p.BoxText(P::LineNumberColor), "#6a6a6a");
  // Each kind's colour, then its italic and bold flags.
  struct {
    std::vector<P> Colours;
    const char* Colour;
    bool Italic, Bold;
  } cases[] = {
      // def:keyword left out: def:statement, the next style of its kind
      {{P::KeywordColor, P::ReservedWordsColor}, "#0000c0", false, true},
      {{P::CommentColor, P::CommentsColor}, "#008000", true, false},
      // def:string and def:number left out: def:constant, by their chains
      {{P::StringColor, P::StringsColor, P::NumberColor, P::NumbersColor, P::ConstantColor},
       "#a000a0",
       false,
       false},
      // a colour written "#rgb(...)", as the desktop reads it
      {{P::PreprocessorColor, P::CompilerDirectivesColor}, "#906000", false, false},
      {{P::DirectivesColor, P::TypeColor}, "#005050", false, true},
      // def:function left out: def:identifier
      {{P::FunctionColor, P::IdentifierColor}, "#804000", true, false},
      // def:note uses def:error's style
      {{P::ErrorColor, P::NoteColor}, "#c00000", false, true},
      // def:insertion has only an underline: diff:added-line
      {{P::InsertionColor}, "#006000", false, false},
      // set by no style of theirs: the code's colour
      {{P::SpecialCharColor, P::LinkColor, P::MarkupColor, P::DeletionColor},
       "#1a2b3c",
       false,
       false},
  };
  for (const auto& c : cases) {
    for (const P colour : c.Colours) {
      const auto index = static_cast<std::size_t>(colour);
      SCOPED_TRACE(PreferenceTable()[index].Name);
      EXPECT_EQ(p.BoxText(colour), c.Colour);
      EXPECT_EQ(p.Flag(PreferenceTable()[index + 1].Value), c.Italic);
      EXPECT_EQ(p.Flag(PreferenceTable()[index + 2].Value), c.Bold);
    }
  }
  EXPECT_EQ(p.TabLength(), "3");
}

// A scheme without a text style leaves the code in a first start's colours,
// and every kind it says nothing of in the code's colour.
TEST(Schemes, WithoutATextStyleKeepTheFirstStartsCodeColours) {
  TPreferenceValues p = test::DistinctPreferences();
  ApplyTheme(FindTheme(WithFixtureSchemes(), "Plain"), p);
  EXPECT_EQ(p.BoxText(P::CCodeColor), "#000000");
  EXPECT_EQ(p.BoxText(P::CCodeBGColor), "#ffffff");
  EXPECT_EQ(p.BoxText(P::PageBGColor), "#ffffff");
  EXPECT_EQ(p.BoxText(P::LineNumberColor), "#000000");
  EXPECT_EQ(p.BoxText(P::KeywordColor), "#000000");
  EXPECT_TRUE(p.Flag(P::KeywordBold));
  for (const P colour : {P::CommentColor, P::StringColor, P::DirectivesColor, P::TypeColor}) {
    EXPECT_EQ(p.BoxText(colour), "#000000");
    EXPECT_FALSE(p.Flag(PreferenceTable()[static_cast<std::size_t>(colour) + 2].Value));  // bold
  }
}

// Of two schemes of one id, in any case, the first desktop folder's: the
// user's own before the system's.
TEST(Schemes, TheFirstDesktopFolderWins) {
  test::TTempFolder user, system;
  user.Write("gtksourceview-5/styles/mine.xml",
             "<style-scheme id='Sea' name='My sea' version='1.0'>"
             "<style name='text' foreground='#000080'/></style-scheme>");
  system.Write("gtksourceview-5/styles/sea.xml",
               "<style-scheme id='sea' name='Sea' version='1.0'/>");
  system.Write("gtksourceview-5/styles/notes.txt", "not a scheme");
  system.Write("gtksourceview-5/styles/wrong.xml", "<language id='sea'/>");
  TDataFolders folders(user.Path());
  folders.SetDesktopFolders({user.Path(), system.Path()});
  const std::vector<TTheme> themes = FindThemes(folders);
  ASSERT_EQ(themes.size(), 1u);
  EXPECT_EQ(themes[0].Title, "My sea");
  TPreferenceValues p;
  ApplyTheme(FindTheme(folders, "SEA"), p);
  EXPECT_EQ(p.BoxText(P::CCodeColor), "#000080");
}

// The chains are those of the def.lang the desktop has, where it has one.
TEST(Schemes, ChainsAreDefLangs) {
  const std::filesystem::path def = "/usr/share/gtksourceview-5/language-specs/def.lang";
  std::error_code error;
  if (!std::filesystem::exists(def, error))
    GTEST_SKIP() << def << " is not installed";
  std::vector<std::string> installed, ours;
  const TXmlElement root = ReadXml(ReadDataFile(def));
  for (const TXmlElement* style : root.Child("styles")->Children("style"))
    if (const std::string* to = style->Attribute("map-to"))
      installed.push_back("def:" + style->AttributeOr("id", "") + " " + *to);
  for (const TStyleChain& chain : kStyleChains)
    ours.push_back(std::string(chain.Style) + " " + std::string(chain.MapsTo));
  std::sort(installed.begin(), installed.end());
  std::sort(ours.begin(), ours.end());
  EXPECT_EQ(ours, installed);
}

}  // namespace
}  // namespace quillmar
