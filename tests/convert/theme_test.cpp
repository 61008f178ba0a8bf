// SPDX-License-Identifier: MIT
#include "convert/theme.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/ascii.h"
#include "convert_test_support.h"
#include "settings/ini_file.h"

namespace quillmar {
namespace {

using P = TPreference;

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

// The light theme is what a first start shows, with looks for the categories
// marked on request and a white page.
TEST(Themes, LightIsTheFirstStartsLook) {
  TPreferenceValues light;
  ApplyTheme(FindTheme(test::TTempDataFolder::ShippedDataFolder(), "light"), light);
  const TPreferenceValues first_start;
  for (const TPreferenceInfo& info : PreferenceTable()) {
    // Optional preferences may differ, since the theme gives looks that a first start leaves out.
    if (info.Optional)
      continue;
    SCOPED_TRACE(info.Name);
    EXPECT_EQ(light.Flag(info.Value), first_start.Flag(info.Value));
    // Letter case is ignored, so #FFFFFF and #ffffff count as the same colour.
    EXPECT_EQ(LowerAscii(light.Read(info.Value)), LowerAscii(first_start.Read(info.Value)));
  }
  EXPECT_EQ(light.Read(P::PageBGColor), "#ffffff");
}

TEST(Themes, AThemeSetsEverythingAndLeavesTheTabLength) {
  test::TTempFolder data;
  data.Write("themes/mine.ini",
             "[Theme]\nTitle=Mine\n[Preference]\nKeywordColor=#123456\nCommentBold=1\n"
             "StringsColor=#abcdef\nTabLength=8\n");
  TPreferenceValues p = test::DistinctPreferences();
  // The theme file has no NumberColor. Setting one beforehand proves that ApplyTheme clears what
  // the theme leaves out instead of merging into the old values.
  p.SetBoxText(P::NumberColor, "#e00002");
  // Differs from the 8 in the theme file, so the last check shows that the theme's TabLength is
  // ignored.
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
  EXPECT_EQ(p.BoxText(P::NumberColor), "");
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

}  // namespace
}  // namespace quillmar
