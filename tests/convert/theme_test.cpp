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
#include "convert/markup.h"
#include "convert/text_formats.h"
#include "convert_test_support.h"
#include "settings/ini_file.h"

namespace quillmar {
namespace {

using P = TPreference;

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
        EXPECT_NE(ini.ReadString("Preference", info.Name, "\n"), "\n") << info.Name;
      }
    }
  }
}

// The line numbers stand out from the code's background by at least 4.5 to 1
// (the contrast readers with low vision need), in a first start's look and
// in every shipped theme, for both languages.
TEST(Themes, LineNumbersAreReadableOnTheCodesBackground) {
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
  for (const auto& [name, values] : looks)
    for (const P background : {P::CCodeBGColor, P::DelphiCodeBGColor})
      EXPECT_GE(contrast(LineNumberColour(values), values.Read(background)), 4.5)
          << name << ": " << LineNumberColour(values) << " on " << values.Read(background);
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

TEST(Themes, TheFirstFolderWinsAndNamesStayInTheirFolder) {
  test::TTempFolder user, shipped;
  user.Write("themes/dark.ini", "[Preference]\nCCodeColor=#111111\n");
  user.Write("themes/notes.txt", "not a theme");
  shipped.Write("themes/dark.ini", "[Theme]\nTitle=Shipped dark\n");
  shipped.Write("themes/light.ini", "");
  shipped.Write("html4.txt", "");
  const TDataFolders folders(std::vector<std::filesystem::path>{user.Path(), shipped.Path()});
  const std::vector<TTheme> themes = FindThemes(folders);
  ASSERT_EQ(themes.size(), 2u);
  EXPECT_EQ(themes[0].Name, "dark");
  EXPECT_EQ(themes[0].Title, "dark");  // the user's, which has no title
  EXPECT_EQ(themes[1].Title, "light");
  TPreferenceValues p;
  ApplyTheme(FindTheme(folders, "dark"), p);
  EXPECT_EQ(p.BoxText(P::CCodeColor), "#111111");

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
  const TTheme theme = FindTheme(data.Path(), "locked");
  std::filesystem::remove(theme.Path);
  std::filesystem::create_directory(theme.Path);  // unreadable as a file, for root too
  TPreferenceValues p = test::DistinctPreferences();
  EXPECT_THROW(ApplyTheme(theme, p), std::runtime_error);
  EXPECT_EQ(p.BoxText(P::CCodeColor), "#c00001");
}

}  // namespace
}  // namespace quillmar
