// SPDX-License-Identifier: MIT
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "base/text_file.h"

namespace quillmar::test {

// A fresh folder under the system's temporary folder, removed with all it
// holds when the test ends.
class TTempFolder {
 public:
  TTempFolder() {
    static std::atomic<unsigned> counter{0};
    FPath = std::filesystem::temp_directory_path() /
            ("quillmar-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directory(FPath);
  }
  ~TTempFolder() {
    std::error_code error;
    // A test may have taken the write permission away, here or in a folder inside.
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    for (auto it = std::filesystem::recursive_directory_iterator(FPath, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      if (it->is_directory(error) && !it->is_symlink(error))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(FPath, error);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return FPath / name; }

  // Writes a file, and the folders it goes in; gives its path.
  std::filesystem::path Write(const std::filesystem::path& name, std::string_view bytes) const {
    const std::filesystem::path path = FPath / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
    return path;
  }
  std::string Read(const std::filesystem::path& name) const { return ReadTextFile(FPath / name); }
  void Remove(const std::filesystem::path& name) const { std::filesystem::remove(FPath / name); }

  // Whether the folder still takes new files: permission bits do not stop root.
  bool Writable() const {
    const std::filesystem::path probe = FPath / "probe";
    const bool created = std::ofstream(probe).good();
    std::error_code error;
    std::filesystem::remove(probe, error);
    return created;
  }

 private:
  std::filesystem::path FPath;
};

}  // namespace quillmar::test
