// SPDX-License-Identifier: MIT
#include "base/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <system_error>

#include "base/shown_name.h"
#include "base/text_file.h"

namespace quillmar {

namespace {

[[noreturn]] void Refuse(const char* what, const std::filesystem::path& path,
                         const std::string& reason) {
  throw std::runtime_error(std::string(what) + " " + QuotedName(path) + ". " + reason);
}

[[noreturn]] void RefuseForError(const char* what, const std::filesystem::path& path, int error) {
  Refuse(what, path, std::generic_category().message(error));
}

// Why a file of this kind is not read, or empty for a regular file.
std::string KindProblem(const struct stat& info) {
  if (S_ISREG(info.st_mode))
    return {};
  if (S_ISDIR(info.st_mode))
    return std::generic_category().message(EISDIR);
  return "It is a device, a pipe or a socket, not a file";
}

std::string TooLarge() {
  return "It holds more than the " + std::to_string(kMaxDataFileSize >> 20) +
         " MB a data file may hold";
}

struct TDescriptor {
  int Fd = -1;
  ~TDescriptor() {
    if (Fd >= 0)
      ::close(Fd);
  }
};

}  // namespace

std::string ReadDataFile(const std::filesystem::path& path) {
  // Looked at before it is opened: opening a device can do something of its
  // own, and opening a FIFO waits for a writer.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    RefuseForError("Cannot open file", path, errno);
  if (std::string problem = KindProblem(info); !problem.empty())
    Refuse("Cannot open file", path, problem);
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxDataFileSize)
    Refuse("Cannot read file", path, TooLarge());

  // O_NONBLOCK in case a FIFO took the file's place since: it is then
  // refused below rather than waited for.
  TDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  if (file.Fd < 0)
    RefuseForError("Cannot open file", path, errno);
  if (::fstat(file.Fd, &info) != 0)
    RefuseForError("Cannot read file", path, errno);
  if (std::string problem = KindProblem(info); !problem.empty())
    Refuse("Cannot open file", path, problem);

  // One byte more than the size, to see the end; a file that grows while it is
  // read is followed up to the limit only.
  std::string text(static_cast<std::size_t>(info.st_size) + 1, '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == text.size()) {
      if (text.size() > kMaxDataFileSize)
        Refuse("Cannot read file", path, TooLarge());
      text.resize(std::min(text.size() * 2, kMaxDataFileSize + 1));
    }
    const ssize_t got = ::read(file.Fd, text.data() + filled, text.size() - filled);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      RefuseForError("Cannot read file", path, errno);
    }
    if (got == 0)
      break;
    filled += static_cast<std::size_t>(got);
  }
  text.resize(filled);
  return text;
}

std::vector<std::string> ReadDataLines(const std::filesystem::path& path) {
  return SplitLines(ReadDataFile(path));
}

}  // namespace quillmar
