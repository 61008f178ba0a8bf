// SPDX-License-Identifier: MIT
// What every reader of data files does with a file in a data folder that is
// no data file: a FIFO (which would wait for a writer), a link to a device
// that never ends, a file far larger than any word list or template.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "base/data_file.h"
#include "convert/converter.h"
#include "convert/theme.h"
#include "convert_test_support.h"

namespace quillmar {
namespace {

// Puts the hostile file of that kind at path.
bool MakeHostile(const std::string& kind, const std::filesystem::path& path) {
  std::filesystem::remove(path);
  if (kind == "FIFO")
    return ::mkfifo(path.c_str(), 0644) == 0;
  if (kind == "link to /dev/zero") {
    std::filesystem::create_symlink("/dev/zero", path);
    return true;
  }
  std::ofstream(path, std::ios::binary).put('x');
  std::filesystem::resize_file(path, kMaxDataFileSize + 1);  // sparse: no room on the disk
  return true;
}

void ConvertPage(const TDataFolders& folders, int flavour, bool code_only) {
  TConvertChoices choices;
  choices.DataFolders = folders;
  choices.Format = FlavourOfIndex(flavour);
  choices.CodeOnly = code_only;
  std::string text = "int x;";
  test::TRecordingHost host;
  Convert(text, choices, TPreferenceValues(), host);
}

TEST(DataFileReaders, RefuseWhatIsNoDataFileAndNameIt) {
  struct {
    const char* File;
    std::function<void(const TDataFolders&)> Read;
  } readers[] = {
      {"keyword.txt", [](const TDataFolders& folders) { ConvertPage(folders, 0, true); }},
      {"html4.txt", [](const TDataFolders& folders) { ConvertPage(folders, 1, false); }},
      {"themes/dark.ini",
       [](const TDataFolders& folders) {
         TPreferenceValues preferences;
         ApplyTheme(FindTheme(folders, "dark"), preferences);
       }},
  };
  for (const auto& reader : readers) {
    for (const std::string kind : {"too large", "FIFO", "link to /dev/zero"}) {
      SCOPED_TRACE(std::string(reader.File) + ", " + kind);
      test::TTempDataFolder data;
      std::filesystem::copy(test::TTempDataFolder::ShippedDataFolder(), data.Path(),
                            std::filesystem::copy_options::recursive);
      ASSERT_TRUE(MakeHostile(kind, data / reader.File));
      try {
        reader.Read(data.Path());
        ADD_FAILURE() << "read";
      } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(reader.File), std::string::npos) << error.what();
      }
    }
  }
}

}  // namespace
}  // namespace quillmar
