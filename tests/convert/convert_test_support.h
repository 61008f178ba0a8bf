// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "convert/convert_host.h"
#include "convert/output_formats.h"
#include "highlight/languages.h"
#include "settings/preference_values.h"
#include "tests/support/temp_folder.h"

namespace quillmar::test {

// The window's integers of a flavour and a language, as the tables of cases
// name them.
inline constexpr int kHtml5 = ChoiceIndex(TOutputFormat::Html5);

// Keeps what a conversion shows, in order: "status: ...", "process",
// "message: ...".
class TRecordingHost : public TConvertHost {
 public:
  void ShowStatus(const std::string& text) override { Events.push_back("status: " + text); }
  void ProcessPendingMessages() override { Events.push_back("process"); }
  void ShowMessage(const std::string& text) override { Events.push_back("message: " + text); }

  std::vector<std::string> Events;
};

// A temporary data folder, into which tests copy the shipped files they need.
class TTempDataFolder : public TTempFolder {
 public:
  // Copies files of the shipped data folder in.
  void CopyShipped(std::initializer_list<const char*> names) const {
    for (const char* name : names)
      std::filesystem::copy_file(ShippedDataFolder() / name, Path() / name,
                                 std::filesystem::copy_options::overwrite_existing);
  }

  static std::filesystem::path ShippedDataFolder() {
    return std::filesystem::path(QUILLMAR_SOURCE_DIR) / "data";
  }
};

inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(QUILLMAR_FIXTURES_DIR) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Preferences in which every colour and every flag pattern differs from the
// others and from the defaults, so that a value put in the wrong place shows.
inline TPreferenceValues DistinctPreferences() {
  TPreferenceValues p;
  p.SetCCodeColor("#c00001");
  p.SetCCodeBGColor("#c00002");
  p.SetKeywordColor("#c00003");
  p.SetKeywordItalic(true);
  p.SetKeywordBold(false);
  p.SetCommentColor("#c00004");
  p.SetCommentItalic(true);
  p.SetCommentBold(true);
  p.SetDelphiCodeColor("#d00001");
  p.SetDelphiCodeBGColor("#d00002");
  p.SetReservedWordsColor("#d00003");
  p.SetReservedWordsItalic(true);
  p.SetReservedWordsBold(false);
  p.SetDirectivesColor("#d00004");
  p.SetDirectivesItalic(false);
  p.SetDirectivesBold(false);
  p.SetCommentsColor("#d00005");
  p.SetCommentsItalic(true);
  p.SetCommentsBold(true);
  // The kinds more adds start unset here, as in a file of an earlier start;
  // a test gives those it needs their looks.
  for (const TPreference more :
       {TPreference::StringColor, TPreference::NumberColor, TPreference::PreprocessorColor,
        TPreference::StringsColor, TPreference::NumbersColor, TPreference::CompilerDirectivesColor})
    p.SetBoxText(more, "");
  return p;
}

}  // namespace quillmar::test
