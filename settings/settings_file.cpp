// SPDX-License-Identifier: MIT
#include "settings/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "base/ascii.h"
#include "base/shown_name.h"

namespace quillmar {

namespace {

constexpr std::string_view kMain = "Main";
constexpr std::string_view kPreference = "Preference";

struct TChoiceKey {
  std::string_view Key;
  TRadioChoice TMainChoices::*Group;
};

constexpr std::array<TChoiceKey, 4> kChoiceKeys{{
    {"Input", &TMainChoices::Input},
    {"Output", &TMainChoices::Output},
    {"HTML", &TMainChoices::Html},
    {"Language", &TMainChoices::Language},
}};

constexpr std::string_view kCodeOnly = "CodeOnly";
// Absent means off; it is written only once it has been on, so that a file of
// a user who never turns it on keeps the keys it always had.
constexpr std::string_view kLineNumbers = "LineNumbers";
constexpr std::string_view kMoreCategories = "MoreCategories";
constexpr std::string_view kConvertAllDropped = "ConvertAllDropped";
// The definition of "Other"; absent or empty: by each source's file name.
constexpr std::string_view kOtherLanguage = "OtherLanguage";

// Whether the file holds the key; no value can hold a line break.
bool HasKey(const TIniFile& ini, std::string_view section, std::string_view key) {
  return ini.ReadString(section, key, "\n") != "\n";
}

// The folder and those above it that are missing, each readable by the user
// alone, as settings folders are made.
void MakeFolders(const std::filesystem::path& folder) {
  std::error_code error;
  if (folder.empty() || std::filesystem::is_directory(folder, error))
    return;
  MakeFolders(folder.parent_path() == folder ? std::filesystem::path() : folder.parent_path());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    const int code = errno;
    throw std::runtime_error("Cannot create folder " + QuotedName(folder) + ". " +
                             std::generic_category().message(code));
  }
}

}  // namespace

std::filesystem::path SettingsFilePath(const std::filesystem::path& executable) {
  std::string name = LowerAscii(executable.filename().string());
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos)
    name.erase(dot);
  return executable.parent_path() / (name + ".ini");
}

std::filesystem::path SettingsFileLocation(const std::filesystem::path& executable,
                                           const TUserFolders& user) {
  std::filesystem::path beside = SettingsFilePath(executable);
  const std::filesystem::path folder = beside.parent_path().empty() ? "." : beside.parent_path();
  // An installed copy may well run as root, who can write its folder: its
  // settings beside it would be every user's, and no package's to remove.
  if (IsSelfContainedCopy(folder)) {
    std::error_code error;
    if (user.ConfigHome.empty() || std::filesystem::exists(beside, error) ||
        ::access(folder.c_str(), W_OK) == 0)
      return beside;
  }
  if (user.ConfigHome.empty())
    return {};
  return user.ConfigHome / "quillmar" / beside.filename();
}

void LoadSettings(const TIniFile& ini, TMainChoices& choices, TPreferenceValues& preferences) {
  LoadSettings(ini.Read(), choices, preferences);
}

void LoadSettings(const TIniText& ini, TMainChoices& choices, TPreferenceValues& preferences) {
  // Each value is set before the next key is read: setting Input can make
  // Output available, and a loaded code colour is the default of the
  // category colours that follow it.
  for (const TChoiceKey& entry : kChoiceKeys) {
    TRadioChoice& group = choices.*entry.Group;
    const int stored = ini.ReadInteger(kMain, entry.Key, group.ItemIndex());
    group.SetItemIndex(&group == &choices.Html       ? choices.HtmlIndexOfStored(stored)
                       : &group == &choices.Language ? choices.LanguageIndexOfStored(stored)
                                                     : stored);
  }
  choices.SetCodeOnly(ini.ReadBool(kMain, kCodeOnly, choices.CodeOnly()));
  choices.SetLineNumbers(ini.ReadBool(kMain, kLineNumbers, false));
  choices.SetMoreCategories(ini.ReadBool(kMain, kMoreCategories, choices.MoreCategories()));
  choices.SetConvertAllDropped(ini.ReadBool(kMain, kConvertAllDropped, false));
  choices.SetOtherLanguage(ini.ReadString(kMain, kOtherLanguage, ""));

  // A file of an earlier start that lacks a key added since left it unset
  // (not marked, no colour): a first start's values are for a first start.
  const bool first_start = ini.ReadString(kMain, kChoiceKeys[0].Key, "\n") == "\n";
  for (const TPreferenceInfo& info : PreferenceTable()) {
    const bool unset = info.Optional && !first_start;
    if (info.Kind == TPreferenceKind::Flag)
      preferences.SetFlag(
          info.Value, ini.ReadBool(kPreference, info.Name, !unset && preferences.Flag(info.Value)));
    else
      preferences.SetBoxText(info.Value,
                             ini.ReadString(kPreference, info.Name,
                                            unset ? std::string() : preferences.Read(info.Value)));
  }
}

void SaveSettings(TIniFile& ini, const TMainChoices& choices,
                  const TPreferenceValues& preferences) {
  if (ini.FileName().empty())
    return;
  MakeFolders(ini.FileName().parent_path());
  TIniUpdate update(ini);
  for (const TChoiceKey& entry : kChoiceKeys)
    ini.WriteInteger(kMain, entry.Key, (choices.*entry.Group).ItemIndex());
  ini.WriteBool(kMain, kCodeOnly, choices.CodeOnly());
  if (choices.LineNumbers() || ini.ReadBool(kMain, kLineNumbers, false))
    ini.WriteBool(kMain, kLineNumbers, choices.LineNumbers());
  // The keys added since the first twenty-five appear once they are set, so a
  // file that never used them is written as it always was.
  if (choices.MoreCategories() || HasKey(ini, kMain, kMoreCategories))
    ini.WriteBool(kMain, kMoreCategories, choices.MoreCategories());
  if (choices.ConvertAllDropped() || HasKey(ini, kMain, kConvertAllDropped))
    ini.WriteBool(kMain, kConvertAllDropped, choices.ConvertAllDropped());
  if (!choices.OtherLanguage().empty() || HasKey(ini, kMain, kOtherLanguage))
    ini.WriteString(kMain, kOtherLanguage, choices.OtherLanguage());

  // Colours go out as they read, fallback applied, so no colour is ever
  // stored empty but an optional one; the tab length reads as its box's
  // text exactly. A value that cannot be stored keeps its key's old value;
  // the others are saved.
  std::string refused;
  for (const TPreferenceInfo& info : PreferenceTable()) {
    if (info.Optional && !HasKey(ini, kPreference, info.Name) &&
        (info.Kind == TPreferenceKind::Flag ? !preferences.Flag(info.Value)
                                            : preferences.Read(info.Value).empty()))
      continue;
    try {
      if (info.Kind == TPreferenceKind::Flag)
        ini.WriteBool(kPreference, info.Name, preferences.Flag(info.Value));
      else
        ini.WriteString(kPreference, info.Name, preferences.Read(info.Value));
    } catch (const std::runtime_error& error) {
      refused += refused.empty() ? "" : "\n";
      refused += error.what();
    }
  }
  update.Commit();
  if (!refused.empty())
    throw std::runtime_error(refused);
}

}  // namespace quillmar
