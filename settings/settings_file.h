// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>

#include "settings/ini_file.h"
#include "settings/main_choices.h"
#include "settings/preference_values.h"

namespace quillmar {

// Beside the executable: its file name lower-cased, with the extension (from
// the last "." of the name on) replaced by ".ini", or ".ini" added.
std::filesystem::path SettingsFilePath(const std::filesystem::path& executable);

// Reads the twenty-five keys in file order, each with the current state as
// its default, and sets each at once. Never fails.
void LoadSettings(const TIniFile& ini, TMainChoices& choices, TPreferenceValues& preferences);

// Writes the twenty-five keys in file order, in one write of the file. Throws
// when the file cannot be read or written, or a value cannot be stored; the
// file is then left as it was.
void SaveSettings(TIniFile& ini, const TMainChoices& choices, const TPreferenceValues& preferences);

}  // namespace quillmar
