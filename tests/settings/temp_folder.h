// SPDX-License-Identifier: MIT
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "highlight/text_file.h"

namespace quillmar::testing {

// A fresh folder under the system's temporary folder, removed with all it
// holds when the test ends.
class TTempFolder {
 public:
  TTempFolder() {
    static std::atomic<unsigned> counter{0};
    FPath = std::filesystem::temp_directory_path() /
            ("quillmar-settings-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directory(FPath);
  }
  ~TTempFolder() {
    std::error_code error;
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(FPath, error);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  std::filesystem::path operator/(std::string_view name) const { return FPath / name; }

  std::filesystem::path Write(std::string_view name, std::string_view bytes) const {
    std::filesystem::path path = FPath / name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
    return path;
  }
  std::string Read(std::string_view name) const { return ReadTextFile(FPath / name); }

  // Whether the folder still takes new files: permission bits do not stop root.
  bool Writable() const {
    std::filesystem::path probe = FPath / "probe";
    bool created = std::ofstream(probe).good();
    std::error_code error;
    std::filesystem::remove(probe, error);
    return created;
  }

 private:
  std::filesystem::path FPath;
};

}  // namespace quillmar::testing
