// SPDX-License-Identifier: MIT
#include "highlight/binary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "base/text_file.h"

namespace quillmar {

// Finds the folder for cached definitions, and reads and writes the files in it, keeping no state
// between calls. File system failures come back as no bytes or quietly end a write, so callers go
// on without a cache. A relative path in either variable is passed over, since it would depend on
// the working directory.
std::filesystem::path DefinitionCacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  std::filesystem::path folder;
  if (cache && cache[0] == '/') {
    folder = cache;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    folder = std::filesystem::path(home) / ".cache";
  } else {
    return {};
  }
  return folder / "quillmar" / "definitions";
}

std::optional<std::string> ReadCacheFile(const std::filesystem::path& path) {
  // O_NONBLOCK keeps a FIFO under this name from blocking the open until a writer comes;
  // O_NOFOLLOW refuses a symbolic link as the last component.
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (file < 0)
    return std::nullopt;
  struct stat status {};
  std::string bytes;
  // A regular file of reasonable size alone: a cache is a few hundred KB.
  if (fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size < (64 << 20)) {
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    // One read may give fewer bytes than asked for, so each goes on from done.
    while (done < bytes.size()) {
      const ssize_t got = read(file, bytes.data() + done, bytes.size() - done);
      if (got <= 0)
        break;
      done += static_cast<std::size_t>(got);
    }
    // Drops the zero-filled tail if the file shrank or a read failed: 60 of 100 bytes read leaves
    // 60.
    bytes.resize(done);
  }
  close(file);
  if (bytes.empty())
    return std::nullopt;
  return bytes;
}

void WriteCacheFile(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error)
    return;
  try {
    // Made again by the next run that finds it missing: not worth a flush.
    WriteFileAtomically(path, bytes, TDurability::Unflushed);
  } catch (const std::runtime_error&) {
  }
}

}  // namespace quillmar
