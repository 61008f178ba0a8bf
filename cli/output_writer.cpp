// SPDX-License-Identifier: MIT
#include "cli/output_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "base/shown_name.h"
#include "base/system.h"
#include "base/text_file.h"
#include "convert/dropped_file.h"

namespace quillmar::cli {

namespace {

// From this size of output on, the blocks of a new file are reserved.
constexpr std::uint64_t kReserveFrom = std::uint64_t{4} << 20;

std::string Reason(int error) {
  return std::generic_category().message(error);
}

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path, int error) {
  throw std::runtime_error(std::string(what) + " " + QuotedName(path) + ". " + Reason(error));
}

// A name that leads through /proc (as /dev/stdout and /dev/fd/N do) stands
// for a descriptor that is already open: it is written through, never
// replaced, whatever it leads to.
bool IsDescriptorName(std::filesystem::path path) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    const std::filesystem::path real = std::filesystem::canonical(folder, error);
    if (!error && real.string().starts_with("/proc/"))
      return true;
    if (!std::filesystem::is_symlink(path, error))
      return false;
    std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error)
      return false;
    path = target.is_absolute() ? target : folder / target;
  }
  return false;
}

}  // namespace

TOutputFile::TOutputFile(const std::filesystem::path& path) : FPath(path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    if (S_ISDIR(info.st_mode))
      Fail("Cannot create file", path, EISDIR);
    OpenDirectly();  // renaming a file over a device would replace it
    return;
  }
  if (IsDescriptorName(path))
    OpenDirectly();
  else
    FAtomic.emplace(path);
}

TOutputFile::~TOutputFile() {
  if (FDirect >= 0)
    ::close(FDirect);
}

void TOutputFile::OpenDirectly() {
  struct stat info {};
  // A regular file behind a descriptor's name was opened by whoever holds the
  // descriptor (truncated for ">", kept for ">>"): add to its end.
  const bool regular = ::stat(FPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  FDirect = ::open(FPath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (regular ? O_APPEND : 0));
  if (FDirect < 0)
    Fail("Cannot open file", FPath, errno);
}

int TOutputFile::Fd() const {
  return FAtomic ? FAtomic->Fd() : FDirect;
}

bool TOutputFile::Fresh() const {
  return FAtomic.has_value();
}

bool TOutputFile::Replaces() const {
  return FAtomic && FAtomic->Replaces();
}

void TOutputFile::Commit() {
  if (FAtomic) {
    FAtomic->Commit(kOutputDurability);
    return;
  }
  const int fd = FDirect;
  FDirect = -1;
  if (::close(fd) != 0 && errno != EINTR)
    WriteFailed(errno);
}

void TOutputFile::WriteFailed(int error) {
  if (error == EPIPE)
    EndOnClosedPipe();
  if (FAtomic)
    FAtomic->Fail(error);
  Fail("Cannot write file", FPath, error);
}

bool ReserveOutputStart(int fd, std::uint64_t expected) {
  return ReserveFileSpace(fd, 0, std::min(expected, TDescriptorSink::kReserveMost));
}

bool WorthReserving(std::uint64_t expected, bool replaces) {
  return replaces || expected >= kReserveFrom;
}

void GiveBackUnwritten(int fd) {
  struct stat file {};
  if (::fstat(fd, &file) == 0)
    static_cast<void>(::ftruncate(fd, file.st_size));
}

TBesideFile::TBesideFile(const std::filesystem::path& source, std::string_view extension,
                         std::uint64_t expected)
    : FSource(source),
      FExtension(extension),
      FExpected(expected),
      FBufferSize(static_cast<std::size_t>(
          std::clamp<std::uint64_t>(expected, kSmallestBuffer, kLargestBuffer))),
      FBuffer(new char[FBufferSize]) {
  FNext = FBuffer.get();
  FEnd = FNext + FBufferSize;
}

TBesideFile::~TBesideFile() = default;

void TBesideFile::Open() {
  FFile.emplace(CheckedPathBeside(FSource, FExtension));
  // Its chunk is never filled: every byte goes out as a block.
  FOut.emplace(FFile->Fd(), FBufferSize);
  if (WorthReserving(FExpected, FFile->Replaces())) {
    FReservedStart = ReserveOutputStart(FFile->Fd(), FExpected);
    FOut->ReserveAhead();
  }
}

void TBesideFile::Emit(std::string_view bytes) {
  try {
    FOut->WriteBlock(bytes);
  } catch (const TSinkWriteError& error) {
    FFile->Fail(error.Error());
  }
  FLineOpen = bytes.back() != '\n';
}

// What LinesText would make of the text, a part at a time: the text ends at
// its first NUL, and every CR LF, lone CR and lone LF becomes CR LF. A CR
// that ends a part waits for the next part's first byte.
void TBesideFile::HandOn(std::string_view bytes) {
  FTaken += bytes.size();
  if (FEnded)
    return;
  if (const void* nul = std::memchr(bytes.data(), '\0', bytes.size())) {
    bytes = bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()));
    FEnded = true;
  }
  if (bytes.empty())
    return;
  if (!FFile)
    Open();
  if (FHeldCr) {
    FHeldCr = false;
    Emit("\r\n");
    if (bytes.front() == '\n')
      bytes.remove_prefix(1);
  }
  if (!bytes.empty() && bytes.back() == '\r') {
    FHeldCr = true;
    bytes.remove_suffix(1);
  }
  if (bytes.empty())
    return;
  if (BreaksAreCrLf(bytes, 0, bytes.size())) {
    Emit(bytes);
    return;
  }
  std::string lines;
  lines.reserve(bytes.size() + bytes.size() / 8);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char ch = bytes[i];
    if (ch == '\r' || ch == '\n') {
      lines.append("\r\n");
      if (ch == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
        ++i;
    } else {
      lines.push_back(ch);
    }
  }
  Emit(lines);
}

void TBesideFile::HandOnHeld() {
  const std::string_view held(FBuffer.get(), static_cast<std::size_t>(FNext - FBuffer.get()));
  FNext = FBuffer.get();
  HandOn(held);
}

void TBesideFile::WriteBlock(std::string_view bytes) {
  HandOnHeld();
  HandOn(bytes);
}

void TBesideFile::MakeRoom(std::size_t n) {
  HandOnHeld();
  if (n > FBufferSize) {
    FBufferSize = n;
    FBuffer.reset(new char[FBufferSize]);
    FNext = FBuffer.get();
  }
  FEnd = FBuffer.get() + FBufferSize;
}

void TBesideFile::WriteSlow(std::string_view bytes) {
  if (bytes.size() >= FBufferSize) {
    WriteBlock(bytes);
    return;
  }
  const std::size_t room = static_cast<std::size_t>(FEnd - FNext);
  std::memcpy(FNext, bytes.data(), room);
  FNext += room;
  bytes.remove_prefix(room);
  HandOnHeld();
  std::memcpy(FNext, bytes.data(), bytes.size());
  FNext += bytes.size();
}

void TBesideFile::Commit() {
  HandOnHeld();
  // An empty result is still written, as an empty file.
  if (!FFile)
    Open();
  if (FHeldCr || FLineOpen)
    Emit("\r\n");
  FHeldCr = false;
  try {
    FOut->Finish();
  } catch (const TSinkWriteError& error) {
    FFile->Fail(error.Error());
  }
  if (FReservedStart)
    GiveBackUnwritten(FFile->Fd());
  FFile->Commit(kOutputDurability);
}

void EndOnClosedPipe() {
  RemoveTemporaryFiles();
  std::signal(SIGPIPE, SIG_DFL);
  ::raise(SIGPIPE);
  ::_exit(128 + SIGPIPE);  // SIGPIPE blocked by whoever started us
}

void WriteStandardOutput(std::string_view bytes) {
  if (int error = WriteToDescriptor(STDOUT_FILENO, bytes)) {
    if (error == EPIPE)
      EndOnClosedPipe();
    throw std::runtime_error(Reason(error));
  }
}

void WriteOutputFile(const std::filesystem::path& path, std::string_view bytes) {
  TOutputFile file(path);
  if (int error = WriteToDescriptor(file.Fd(), bytes))
    file.WriteFailed(error);
  file.Commit();
}

}  // namespace quillmar::cli
