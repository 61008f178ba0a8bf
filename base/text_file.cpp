// SPDX-License-Identifier: MIT
#include "base/text_file.h"

#include "base/byte_sink.h"
#include "base/char_class.h"
#include "base/huge_pages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quillmar {

namespace {

std::string Quoted(const std::filesystem::path& path) {
  return "\"" + path.string() + "\"";
}

[[noreturn]] void ThrowFileError(const char* what, const std::filesystem::path& path, int error) {
  throw std::runtime_error(std::string(what) + " " + Quoted(path) + ". " +
                           std::generic_category().message(error));
}

// Closes a descriptor when it goes out of scope.
struct TFileDescriptor {
  int fd = -1;
  ~TFileDescriptor() {
    if (fd >= 0)
      ::close(fd);
  }
};

}  // namespace

namespace {

std::string ReadText(const std::filesystem::path& path, bool up_to_nul) {
  TFileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0)
    ThrowFileError("Cannot open file", path, errno);
  struct stat info {};
  if (::fstat(file.fd, &info) != 0)
    ThrowFileError("Cannot read file", path, errno);
  if (S_ISDIR(info.st_mode))
    ThrowFileError("Cannot open file", path, EISDIR);

  // Straight into the text: the size a regular file has now, then whatever
  // else there is (a file that grows meanwhile, a pipe, a device).
  std::string text;
  std::size_t filled = 0;
  std::size_t room = S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) + 1 : 1 << 16;
  for (;;) {
    if (filled + 1 > text.size()) {
      const std::size_t size = std::max(room, filled + (filled >> 1) + 1);
      text.reserve(size);
      AdviseHugePages(text.data(), text.capacity());
      text.resize(size);
    }
    ssize_t got = ::read(file.fd, text.data() + filled, text.size() - filled);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      ThrowFileError("Cannot read file", path, errno);
    }
    if (got == 0)
      break;
    const std::size_t start = filled;
    filled += static_cast<std::size_t>(got);
    if (up_to_nul) {
      const std::size_t nul = std::string_view(text).substr(start, filled - start).find('\0');
      if (nul != std::string_view::npos) {
        filled = start + nul;
        break;
      }
    }
  }
  text.resize(filled);
  return text;
}

}  // namespace

std::string ReadTextFile(const std::filesystem::path& path) {
  return ReadText(path, false);
}

std::string ReadTextUpToNul(const std::filesystem::path& path) {
  return ReadText(path, true);
}

std::string_view CutAtNul(std::string_view text) {
  return text.substr(0, std::min(text.find('\0'), text.size()));
}

namespace {

using TLineBreaks = TByteSet<false, '\r', '\n'>;

// Calls line(text) for each line of the text, cut at CR LF, a lone CR or a
// lone LF; a break at the very end adds no empty line.
template <typename LineFunction>
void ForEachLine(std::string_view text, LineFunction line) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = TLineBreaks::FindFrom(text, start);
    line(text.substr(start, end - start));
    if (end == text.size())
      break;
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
}

}  // namespace

bool EveryLineEndsInCrLf(std::string_view text) {
  if (text.empty())
    return true;
  if (text.back() != '\n')
    return false;
  for (std::size_t at = TLineBreaks::FindFrom(text, 0); at < text.size();
       at = TLineBreaks::FindFrom(text, at + 2)) {
    if (text[at] != '\r' || at + 1 == text.size() || text[at + 1] != '\n')
      return false;
  }
  return true;
}

std::vector<std::string> SplitLines(std::string_view text) {
  return SplitAllLines(CutAtNul(text));
}

std::vector<std::string> SplitAllLines(std::string_view text) {
  std::vector<std::string> lines;
  ForEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::string LinesText(std::string_view text) {
  return LinesText(std::string(CutAtNul(text)));
}

std::string LinesText(std::string&& text) {
  text.resize(CutAtNul(text).size());
  // Text that was saved this way comes back unchanged, without a copy.
  if (EveryLineEndsInCrLf(text))
    return std::move(text);
  std::string result;
  result.reserve(text.size() + text.size() / 8 + 2);
  ForEachLine(text, [&](std::string_view line) {
    result.append(line);
    result.append("\r\n");
  });
  return result;
}

std::vector<std::string> ReadDataFileLines(const std::filesystem::path& path) {
  return SplitLines(ReadTextFile(path));
}

TAtomicFile::TAtomicFile(const std::filesystem::path& path) : FPath(path) {
  std::filesystem::path folder = path.parent_path();
  if (folder.empty())
    folder = ".";

  // The rename would put a file in the place of a device such as /dev/full,
  // a pipe or a socket; a folder it cannot replace, so say so before writing.
  struct stat target {};
  if (::lstat(path.c_str(), &target) == 0) {
    if (S_ISDIR(target.st_mode))
      ThrowFileError("Cannot create file", path, EISDIR);
    if (!S_ISREG(target.st_mode) && !S_ISLNK(target.st_mode))
      throw std::runtime_error("Cannot create file " + Quoted(path) +
                               ". It is a device, a pipe or a socket, not a file");
  }

  // A new name in the target's folder: the process and a counter make it
  // unique among our own writes, the clock among other processes' leftovers;
  // O_EXCL makes the open fail rather than reuse a name that exists, and mode
  // 0666 lets the user's umask apply.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; FFd < 0; ++attempt) {
    std::string name = ".";
    name += path.filename().string();
    name += "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000) +
            ".tmp";
    FTempPath = (folder / name).string();
    FFd = ::open(FTempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (FFd < 0 && (errno != EEXIST || attempt > 100))
      ThrowFileError("Cannot create file", path, errno);
  }

  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && ::fchmod(FFd, info.st_mode & 07777) != 0)
    Fail(errno);
}

TAtomicFile::~TAtomicFile() {
  if (FFd >= 0) {
    ::close(FFd);
    ::unlink(FTempPath.c_str());
  }
}

void TAtomicFile::Fail(int error) {
  if (FFd >= 0)
    ::close(FFd);
  FFd = -1;
  ::unlink(FTempPath.c_str());
  ThrowFileError("Cannot create file", FPath, error);
}

void TAtomicFile::Commit(TDurability durability) {
  if (durability == TDurability::Flushed && ::fsync(FFd) != 0)
    Fail(errno);
  const int fd = FFd;
  FFd = -1;
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(FTempPath.c_str());
    ThrowFileError("Cannot create file", FPath, error);
  }
  if (::rename(FTempPath.c_str(), FPath.c_str()) != 0) {
    const int error = errno;
    ::unlink(FTempPath.c_str());
    ThrowFileError("Cannot create file", FPath, error);
  }
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         TDurability durability) {
  TAtomicFile file(path);
  if (int error = WriteToDescriptor(file.Fd(), bytes))
    file.Fail(error);
  file.Commit(durability);
}

}  // namespace quillmar
