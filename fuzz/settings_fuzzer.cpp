// SPDX-License-Identifier: MIT
// The settings file: any bytes as a file, loaded, saved and loaded again; and
// any key and value written into it and read back.
//
// Input: the lengths of a section name and a key (a byte each, up to 31) and
// of a value (two bytes, little-endian, up to 4095), those three texts, then
// the file's bytes.
//
// Properties:
// - Saving what was loaded and loading it again gives back all twenty-five
//   values, and no colour comes back empty; a second save writes the very same
//   file. Every line of the hand-written file stays, in order: unchanged, or,
//   for a key the save wrote, with the text up to its value unchanged.
// - A value written under any key reads back as written, cut to 2,047 bytes,
//   and leaves the settings as they were unless it is one of theirs. The INI
//   service may refuse by throwing: std::invalid_argument for a section or key
//   that would not read back as itself, std::runtime_error for a value that
//   holds a line break or a NUL; nothing else may be refused.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/text_file.h"
#include "fuzz/fuzz_support.h"
#include "settings/ini_file.h"
#include "settings/main_choices.h"
#include "settings/preference_values.h"
#include "settings/settings_file.h"

namespace quillmar::fuzz {
namespace {

// The twenty-five values as the window would show and save them.
struct TSettings {
  TMainChoices Choices;
  TPreferenceValues Preferences;

  void Load(const TIniFile& ini) { LoadSettings(ini, Choices, Preferences); }

  std::vector<std::string> Values() const {
    std::vector<std::string> values;
    for (const TRadioChoice* group :
         {&Choices.Input, &Choices.Output, &Choices.Html, &Choices.Language})
      values.push_back(std::to_string(group->ItemIndex()) + (group->Enabled() ? "" : " greyed"));
    values.push_back(Choices.CodeOnly() ? "ticked" : "not ticked");
    values.push_back(Choices.MoreCategories() ? "more" : "no more");
    values.push_back(Choices.ExecEnabled() ? "button" : "no button");
    for (const TPreferenceInfo& info : PreferenceTable())
      values.push_back(info.Kind == TPreferenceKind::Flag
                           ? (Preferences.Flag(info.Value) ? "1" : "0")
                           : Preferences.Read(info.Value));
    return values;
  }
};

std::string Describe(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& value : values)
    text += "\n    " + Printable(value, 80);
  return text;
}

// Lines as the INI service cuts them: at CR LF, CR or LF, NUL bytes kept.
std::vector<std::string> FileLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos)
      end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    if (end == text.size())
      break;
    start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
  }
  return lines;
}

// Every old line appears in the new file in order, unchanged or with the text
// up to and including its first '=' unchanged (a key whose value was written).
void CheckLinesKept(const std::string& before, const std::string& after) {
  const std::vector<std::string> old_lines = FileLines(before);
  std::size_t matched = 0;
  for (const std::string& line : FileLines(after)) {
    if (matched == old_lines.size())
      break;
    const std::string& old_line = old_lines[matched];
    const std::size_t equals = old_line.find('=');
    if (line == old_line ||
        (equals != std::string::npos && line.starts_with(old_line.substr(0, equals + 1))))
      ++matched;
  }
  QUILLMAR_FUZZ_CHECK(matched == old_lines.size(),
                      "line " + std::to_string(matched + 1) + " of the file was lost: " +
                          Printable(old_lines[matched < old_lines.size() ? matched : 0], 200));
}

bool SameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (((a[i] >= 'A' && a[i] <= 'Z') ? a[i] + 32 : a[i]) !=
        ((b[i] >= 'A' && b[i] <= 'Z') ? b[i] + 32 : b[i]))
      return false;
  return true;
}

bool IsSettingsKey(std::string_view section, std::string_view key) {
  if (SameAscii(section, "Main")) {
    for (std::string_view name :
         {"Input", "Output", "HTML", "Language", "CodeOnly", "MoreCategories"})
      if (SameAscii(key, name))
        return true;
    return false;
  }
  if (!SameAscii(section, "Preference"))
    return false;
  for (const TPreferenceInfo& info : PreferenceTable())
    if (SameAscii(key, info.Name))
      return true;
  return false;
}

void Run(TInput& input) {
  const std::size_t section_size = input.Byte() % 32;
  const std::size_t key_size = input.Byte() % 32;
  const std::size_t value_size = (input.Byte() | input.Byte() << 8) % 4096;
  std::string texts[3];
  for (auto [text, size] : {std::pair{&texts[0], section_size}, std::pair{&texts[1], key_size},
                            std::pair{&texts[2], value_size}})
    for (std::size_t i = 0; i < size; ++i)
      *text += static_cast<char>(input.Byte());
  const auto& [section, key, value] = texts;
  const std::string hand_written = input.Rest();

  const std::filesystem::path path = ScratchFolder() / "quillmar.ini";
  WriteFile(path, hand_written);
  TIniFile ini(path);

  TSettings first;
  first.Load(ini);
  try {
    SaveSettings(ini, first.Choices, first.Preferences);
  } catch (const std::exception& error) {
    Violation(std::string("saving what was loaded failed: ") + error.what());
  }
  const std::string saved = ReadTextFile(path);
  CheckLinesKept(hand_written, saved);

  TSettings second;
  second.Load(ini);
  QUILLMAR_FUZZ_CHECK(first.Values() == second.Values(),
                      "a save and a reload changed the settings from" + Describe(first.Values()) +
                          "\n  to" + Describe(second.Values()));
  for (const TPreferenceInfo& info : PreferenceTable())
    QUILLMAR_FUZZ_CHECK(info.Kind != TPreferenceKind::Colour || info.Optional ||
                            !second.Preferences.BoxText(info.Value).empty(),
                        std::string(info.Name) + " came back empty");
  SaveSettings(ini, second.Choices, second.Preferences);
  QUILLMAR_FUZZ_CHECK(ReadTextFile(path) == saved, "a second save wrote another file");

  try {
    ini.WriteString(section, key, value);
  } catch (const std::invalid_argument&) {
    return;  // a name that would not read back as itself
  } catch (const std::runtime_error& error) {
    QUILLMAR_FUZZ_CHECK(
        value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos,
        std::string("writing a value without a line break or NUL failed: ") + error.what());
    QUILLMAR_FUZZ_CHECK(ReadTextFile(path) == saved, "a refused write changed the file");
    return;
  }
  QUILLMAR_FUZZ_CHECK(ini.ReadString(section, key, "\x01unset") == value.substr(0, 2047),
                      "the value does not read back as written");
  CheckLinesKept(saved, ReadTextFile(path));
  if (!IsSettingsKey(section, key)) {
    TSettings third;
    third.Load(ini);
    QUILLMAR_FUZZ_CHECK(third.Values() == second.Values(),
                        "writing another key changed the settings");
  }
}

}  // namespace
}  // namespace quillmar::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillmar::fuzz::TInput input(data, size);
  quillmar::fuzz::Run(input);
  return 0;
}
