// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "convert/convert_host.h"
#include "settings/preference_values.h"

namespace quillmar::test {

// Keeps what a conversion shows, in order: "status: ...", "process",
// "message: ...".
class TRecordingHost : public TConvertHost {
 public:
  void ShowStatus(const std::string& text) override { Events.push_back("status: " + text); }
  void ProcessPendingMessages() override { Events.push_back("process"); }
  void ShowMessage(const std::string& text) override { Events.push_back("message: " + text); }

  std::vector<std::string> Events;
};

// A folder of its own under the temporary folder, removed at the end.
class TTempFolder {
 public:
  TTempFolder() {
    std::random_device random;
    FPath = std::filesystem::temp_directory_path() /
            ("quillmar-convert-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(FPath);
  }
  ~TTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::filesystem::path& Path() const { return FPath; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(FPath / name, std::ios::binary) << bytes;
  }
  void Remove(const std::string& name) const { std::filesystem::remove(FPath / name); }
  // Copies files of the shipped data folder in.
  void CopyShipped(std::initializer_list<const char*> names) const {
    for (const char* name : names)
      std::filesystem::copy_file(ShippedDataFolder() / name, FPath / name,
                                 std::filesystem::copy_options::overwrite_existing);
  }

  static std::filesystem::path ShippedDataFolder() {
    return std::filesystem::path(QUILLMAR_SOURCE_DIR) / "data";
  }

 private:
  std::filesystem::path FPath;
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
  return p;
}

}  // namespace quillmar::test
