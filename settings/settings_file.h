// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>

#include "base/data_folders.h"
#include "settings/ini_file.h"
#include "settings/main_choices.h"
#include "settings/preference_values.h"

namespace quillmar {

// Beside the executable: its file name lower-cased, with the extension (from
// the last "." of the name on) replaced by ".ini", or ".ini" added.
std::filesystem::path SettingsFilePath(const std::filesystem::path& executable);

// Where the window keeps its settings. A build or a portable copy
// (IsSelfContainedCopy) keeps them with itself, beside the executable (as
// above), when that file exists or the executable's folder is writable. Else,
// and always for an installed copy, whoever runs it, the same file name in
// quillmar/ of the user's config folder. Where there is no such folder to be
// had (no home folder), a portable copy keeps them beside itself still, and
// an installed one nowhere: the empty path, which LoadSettings reads as a
// first start and SaveSettings leaves alone.
std::filesystem::path SettingsFileLocation(const std::filesystem::path& executable,
                                           const TUserFolders& user);

// Reads the keys in file order, each with the current state as its default,
// and sets each at once. Never fails. The file is read once.
void LoadSettings(const TIniFile& ini, TMainChoices& choices, TPreferenceValues& preferences);
// The same from a text read already.
void LoadSettings(const TIniText& ini, TMainChoices& choices, TPreferenceValues& preferences);

// Writes the twenty-five keys of old in file order, and each key added since
// (the more-categories switch, the other language, the optional looks) once
// it is set or already
// in the file, in one write of the file, making
// the file's folder first if it is missing (a first start of an installed
// copy). Throws when the file cannot be read or written, the file then left
// as it was; a value that cannot be stored (it holds a line break) costs its
// own key alone: every other key is written, then the error names that key.
// An ini of the empty path (no place for settings) is not written.
void SaveSettings(TIniFile& ini, const TMainChoices& choices, const TPreferenceValues& preferences);

}  // namespace quillmar
