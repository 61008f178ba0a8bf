// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>

#include "highlight/data_folders.h"
#include "settings/ini_file.h"
#include "settings/main_choices.h"
#include "settings/preference_values.h"

namespace quillmar {

// Beside the executable: its file name lower-cased, with the extension (from
// the last "." of the name on) replaced by ".ini", or ".ini" added.
std::filesystem::path SettingsFilePath(const std::filesystem::path& executable);

// Where the window keeps its settings. Beside the executable (as above) when
// that file exists or the executable's folder is writable: a build or a
// portable copy keeps them with itself. Else, for an installed copy, the same
// file name in quillmar/ of the user's config folder; beside the executable
// again when there is no such folder to be had (no home folder).
std::filesystem::path SettingsFileLocation(const std::filesystem::path& executable,
                                           const TUserFolders& user);

// Reads the keys in file order, each with the current state as its default,
// and sets each at once. Never fails.
void LoadSettings(const TIniFile& ini, TMainChoices& choices, TPreferenceValues& preferences);

// Writes the twenty-five keys of old in file order, and each key added since
// (the more-categories switch, the optional looks) once it is set or already
// in the file, in one write of the file, making
// the file's folder first if it is missing (a first start of an installed
// copy). Throws when the file cannot be read or written, the file then left
// as it was; a value that cannot be stored (it holds a line break) costs its
// own key alone: every other key is written, then the error names that key.
void SaveSettings(TIniFile& ini, const TMainChoices& choices, const TPreferenceValues& preferences);

}  // namespace quillmar
