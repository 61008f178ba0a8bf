// SPDX-License-Identifier: MIT
#include "convert/theme.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <system_error>

#include "base/ascii.h"
#include "base/data_file.h"
#include "settings/ini_file.h"

namespace quillmar {

namespace {

constexpr std::string_view kThemeFolder = "themes";
constexpr std::string_view kExtension = ".ini";

// A name that stays inside the themes folder.
bool IsThemeName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos;
}

TTheme ThemeAt(std::string name, std::filesystem::path path) {
  std::string title;
  try {
    title = TIniText(ReadDataFile(path)).ReadString("Theme", "Title", "");
  } catch (const std::runtime_error&) {
    // Listed by its name; applying it says what is wrong.
  }
  return {name, title.empty() ? name : title, std::move(path)};
}

}  // namespace

std::vector<TTheme> FindThemes(const TDataFolders& folders) {
  std::map<std::string, std::filesystem::path> found;
  for (const std::filesystem::path& folder : folders.Folders()) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder / kThemeFolder, error), end;
         !error && entry != end; entry.increment(error)) {
      const std::filesystem::path& path = entry->path();
      if (path.extension() == kExtension && entry->is_regular_file(error))
        found.emplace(path.stem().string(), path);  // the first folder's stays
    }
  }
  std::vector<TTheme> themes;
  for (auto& [name, path] : found)
    themes.push_back(ThemeAt(name, path));
  return themes;
}

TTheme FindTheme(const TDataFolders& folders, std::string_view name) {
  if (IsThemeName(name))
    if (auto path = folders.Find(std::string(kThemeFolder) + "/" + std::string(name) +
                                 std::string(kExtension)))
      return ThemeAt(std::string(name), *path);
  std::string known;
  for (const TTheme& theme : FindThemes(folders))
    known += (known.empty() ? "" : ", ") + theme.Name;
  throw std::runtime_error("no theme named '" + std::string(name) +
                           "' (there are: " + (known.empty() ? std::string("none") : known) + ")");
}

void ApplyTheme(const TTheme& theme, TPreferenceValues& preferences) {
  // A theme that cannot be read says so rather than reset every colour.
  const TIniText ini(ReadDataFile(theme.Path));
  const TPreferenceValues first_start;
  for (const TPreferenceInfo& info : PreferenceTable()) {
    if (info.Kind == TPreferenceKind::Flag)
      preferences.SetFlag(info.Value,
                          ini.ReadBool("Preference", info.Name, first_start.Flag(info.Value)));
    else if (info.Kind == TPreferenceKind::Colour)
      preferences.SetBoxText(
          info.Value, ini.ReadString("Preference", info.Name, first_start.BoxText(info.Value)));
  }
}

bool ThemeInForce(const TTheme& theme, const TPreferenceValues& preferences) {
  TPreferenceValues themed = preferences;
  try {
    ApplyTheme(theme, themed);
  } catch (const std::exception&) {
    return false;
  }
  for (const TPreferenceInfo& info : PreferenceTable()) {
    if (info.Kind == TPreferenceKind::Flag &&
        themed.Flag(info.Value) != preferences.Flag(info.Value))
      return false;
    if (info.Kind == TPreferenceKind::Colour &&
        !EqualsNoCase(themed.Read(info.Value), preferences.Read(info.Value)))
      return false;
  }
  return true;
}

}  // namespace quillmar
