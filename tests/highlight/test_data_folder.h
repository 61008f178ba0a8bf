// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

namespace quillmar::test {

// A data folder of its own under the temporary folder, removed at the end.
class TTempFolder {
 public:
  TTempFolder() {
    std::random_device random;
    FPath = std::filesystem::temp_directory_path() /
            ("quillmar-test-" + std::to_string(random()) + std::to_string(random()));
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

 private:
  std::filesystem::path FPath;
};

}  // namespace quillmar::test
