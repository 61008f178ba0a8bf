// SPDX-License-Identifier: MIT
#include "highlight/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quillmar {

namespace {

// Reads whole files, splits or rewrites their lines, and replaces files in one step.
// ReadDataFileLines passes what ReadTextFile returns to SplitLines. SplitLines and LinesText
// follow the same rules: the text ends at its first NUL, and CR, LF or CR LF is one line break.
// File errors are thrown with the path and the system's message, and TFileDescriptor closes what
// is open when that happens.
std::string Quoted(const std::filesystem::path& path) {
  return "\"" + path.string() + "\"";
}

// The error number is an argument, so errno is read at the call, before building the message can
// change it.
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

// One write may take only part of the bytes, so the loop drops that part and goes on; EINTR
// repeats the call. After false, errno still holds the cause.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::string ReadTextFile(const std::filesystem::path& path) {
  TFileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0)
    ThrowFileError("Cannot open file", path, errno);
  struct stat info {};
  if (::fstat(file.fd, &info) != 0)
    ThrowFileError("Cannot read file", path, errno);
  if (S_ISDIR(info.st_mode))
    ThrowFileError("Cannot open file", path, EISDIR);

  std::string text;
  // The size only sets the first allocation. The loop reads until read gives 0, so a file that
  // grows or shrinks meanwhile still loads.
  if (S_ISREG(info.st_mode))
    text.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[1 << 16];
  for (;;) {
    ssize_t got = ::read(file.fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      ThrowFileError("Cannot read file", path, errno);
    }
    if (got == 0)
      break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  return text;
}

std::string_view CutAtNul(std::string_view text) {
  return text.substr(0, std::min(text.find('\0'), text.size()));
}

std::vector<std::string> SplitLines(std::string_view text) {
  text = CutAtNul(text);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    // CR LF is skipped as a pair: in "a\r\nb" the break is at 1 and the next line starts at 3. A
    // break that ends the text adds no empty line.
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

std::string LinesText(std::string_view text) {
  text = CutAtNul(text);
  std::string result;
  result.reserve(text.size() + text.size() / 16 + 2);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      result.append(text.substr(start));
      result.append("\r\n");
      break;
    }
    result.append(text.substr(start, end - start));
    result.append("\r\n");
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return result;
}

std::vector<std::string> ReadDataFileLines(const std::filesystem::path& path) {
  return SplitLines(ReadTextFile(path));
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path folder = path.parent_path();
  if (folder.empty())
    folder = ".";

  // A new name in the target's folder; O_EXCL makes the open fail rather than
  // reuse a name that exists, and mode 0666 lets the user's umask apply.
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  std::string temp_path;
  TFileDescriptor temp;
  for (int attempt = 0; temp.fd < 0; ++attempt) {
    std::string name = ".";
    name += path.filename().string();
    name += "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
            std::to_string(random()) + ".tmp";
    temp_path = (folder / name).string();
    temp.fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (temp.fd < 0 && (errno != EEXIST || attempt > 100))
      ThrowFileError("Cannot create file", path, errno);
  }

  // The caller's errno is copied into error before unlink can overwrite it.
  auto fail = [&](int error) {
    ::unlink(temp_path.c_str());
    ThrowFileError("Cannot create file", path, error);
  };

  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && ::fchmod(temp.fd, info.st_mode & 07777) != 0)
    fail(errno);
  if (!WriteAll(temp.fd, bytes))
    fail(errno);
  // The data is synced before the rename, so that a crash does not leave the target's name on
  // content that never reached the disk.
  if (::fsync(temp.fd) != 0)
    fail(errno);
  // temp gives up the descriptor first; otherwise a throw from fail would close the same number
  // again.
  int fd = temp.fd;
  temp.fd = -1;
  if (::close(fd) != 0)
    fail(errno);
  if (::rename(temp_path.c_str(), path.c_str()) != 0)
    fail(errno);
}

}  // namespace quillmar
