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

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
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
  void Load(const TIniText& ini) { LoadSettings(ini, Choices, Preferences); }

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

// The lines of a text as the INI service cuts them, one at a time: at CR LF,
// CR or LF, NUL bytes kept. The breaks are found with memchr: find_first_of
// calls it for every byte, which under the sanitizers was most of a run.
class TLines {
 public:
  explicit TLines(std::string_view text) : FText(text), FCr(Next('\r', 0)), FLf(Next('\n', 0)) {}

  // The next line, or none past the last.
  std::optional<std::string_view> Next() {
    if (FStart >= FText.size())
      return std::nullopt;
    FCr = FCr < FStart ? Next('\r', FStart) : FCr;
    FLf = FLf < FStart ? Next('\n', FStart) : FLf;
    const std::size_t end = std::min(FCr, FLf);
    const std::string_view line = FText.substr(FStart, end - FStart);
    FStart = end == FText.size() ? end : end + (FText.substr(end, 2) == "\r\n" ? 2 : 1);
    return line;
  }

 private:
  std::size_t Next(char ch, std::size_t from) const {
    const void* found = std::memchr(FText.data() + from, ch, FText.size() - from);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - FText.data())
                 : FText.size();
  }

  std::string_view FText;
  std::size_t FStart = 0;
  std::size_t FCr, FLf;
};

// Every old line appears in the new file in order, unchanged or with the text
// up to and including its first '=' unchanged (a key whose value was written).
// A UTF-8 byte-order mark is no part of the first line, as the INI service
// reads it: it stays at the start, and a file of nothing else has no line, so
// the first line written follows it.
void CheckLinesKept(std::string_view before, std::string_view after) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (before.starts_with(kBom)) {
    QUILLMAR_FUZZ_CHECK(after.starts_with(kBom), "the byte-order mark was lost");
    before.remove_prefix(kBom.size());
    after.remove_prefix(kBom.size());
  }
  TLines old_lines(before), new_lines(after);
  std::size_t matched = 0;
  for (std::optional<std::string_view> old_line = old_lines.Next(); old_line;
       old_line = old_lines.Next(), ++matched) {
    const std::size_t equals = old_line->find('=');
    for (;;) {
      const std::optional<std::string_view> line = new_lines.Next();
      QUILLMAR_FUZZ_CHECK(line, "line " + std::to_string(matched + 1) +
                                    " of the file was lost: " + Printable(*old_line, 200));
      if (*line == *old_line ||
          (equals != std::string::npos && line->starts_with(old_line->substr(0, equals + 1))))
        break;
    }
  }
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
  second.Load(TIniText(saved));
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
  // One reading of the file for both checks: reading it is most of a run.
  const std::string written = ReadTextFile(path);
  const TIniText after(written);
  QUILLMAR_FUZZ_CHECK(after.ReadString(section, key, "\x01unset") == value.substr(0, 2047),
                      "the value does not read back as written");
  CheckLinesKept(saved, written);
  if (!IsSettingsKey(section, key)) {
    TSettings third;
    third.Load(after);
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
