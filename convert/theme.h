// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/data_folders.h"
#include "settings/preference_values.h"

namespace quillmar {

// A colour theme: an INI fragment in the themes/ folder of a data folder,
// whose [Preference] section holds colours and emphasis flags under their
// settings keys, and whose [Theme] section may give a Title for menus.
struct TTheme {
  std::string Name;   // the file's name without ".ini": what --theme takes
  std::string Title;  // for a menu: the Title key, else the name
  std::filesystem::path Path;
};

// Every theme of the folders, by name; of two of one name the first folder's.
std::vector<TTheme> FindThemes(const TDataFolders& folders);

// The theme of that name. Throws std::runtime_error naming the themes there
// are when there is none of that name.
TTheme FindTheme(const TDataFolders& folders, std::string_view name);

// Sets every colour and emphasis flag at once, the page background too: each
// from the theme, or, where the theme leaves one out, as a first start has
// it. The tab length is not the theme's business. A theme file that exists
// but cannot be read throws.
void ApplyTheme(const TTheme& theme, TPreferenceValues& preferences);

// Whether the colours and emphasis flags are those the theme sets, as a
// menu ticks the theme in force (colours compared in any letter case). A
// theme that cannot be read is none in force.
bool ThemeInForce(const TTheme& theme, const TPreferenceValues& preferences);

}  // namespace quillmar
