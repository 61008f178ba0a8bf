// SPDX-License-Identifier: MIT
#include "base/source_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "base/shown_name.h"
#include "base/text_file.h"

namespace quillmar {

namespace {

std::size_t PageSize() {
  static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return page;
}

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path, int error) {
  throw std::runtime_error(std::string(what) + " " + QuotedName(path) + ". " +
                           std::generic_category().message(error));
}

// The end of a window of text that no UTF-8 sequence crosses: moved back over
// continuation bytes, so the next window starts where a character does.
std::size_t CharacterBoundary(std::string_view text, std::size_t end) {
  std::size_t at = end;
  while (at > 0 && end - at < 4 && at < text.size() &&
         (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
    --at;
  return at;
}

// The NUL is looked for a window at a time, each let go once looked at, so
// that a large file is never resident as a whole.
constexpr std::size_t kScanWindow = std::size_t{16} << 20;

}  // namespace

TSourceFile::TSourceFile(const std::filesystem::path& path, TSourceEncoding encoding,
                         TFileKinds kinds, std::size_t map_from) {
  // Never waits: a FIFO opened so has no writer to wait for.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    Fail("Cannot open file", path, errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    Fail("Cannot read file", path, error);
  }
  if (S_ISREG(info.st_mode) && info.st_size > 0 &&
      static_cast<std::size_t>(info.st_size) >= map_from &&
      encoding != TSourceEncoding::Windows1252) {
    bool mapped = false;
    try {
      mapped = Map(fd, static_cast<std::size_t>(info.st_size), path, encoding);
    } catch (...) {
      ::close(fd);
      throw;
    }
    ::close(fd);
    if (mapped)
      return;
  } else {
    ::close(fd);
  }
  // As a text loaded as lines: its reading, kinds included, and its errors.
  FCopy = LinesText(DecodeSource(ReadTextUpToNul(path, kinds), encoding));
  FText = FCopy;
}

bool TSourceFile::Map(int fd, std::size_t size, const std::filesystem::path& path,
                      TSourceEncoding encoding) {
  // Room for the file and two bytes more, the CR LF a last line may need:
  // anonymous memory first, the file mapped over its start. Pages past the
  // end of a file cannot be touched; the anonymous ones can.
  const std::size_t page = PageSize();
  FMapSize = (size + 2 + page - 1) / page * page;
  void* room = ::mmap(nullptr, FMapSize, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  // Where there is no room for the mapping (a limit on the address space),
  // the text is read as it would be otherwise, and fails as that does.
  if (room == MAP_FAILED)
    return false;
  FMap = static_cast<char*>(room);
  if (::mmap(FMap, size, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED) {
    Unmap();
    return false;
  }
  ::madvise(FMap, size, MADV_SEQUENTIAL);

  // The NUL that ends the text, and whether the text is UTF-8, a window at a
  // time.
  const std::string_view all(FMap, size);
  std::size_t end = size;
  for (std::size_t at = 0; at < size;) {
    std::size_t next = std::min(at + kScanWindow, size);
    if (const void* nul = std::memchr(FMap + at, '\0', next - at)) {
      end = static_cast<std::size_t>(static_cast<const char*>(nul) - FMap);
      next = end;
    } else if (next < size) {
      next = CharacterBoundary(all, next);
    }
    if (encoding == TSourceEncoding::Detect && !IsValidUtf8(all.substr(at, next - at))) {
      Unmap();
      return false;  // Windows-1252: converted from a copy
    }
    if (!FRawBreaks && !BreaksAreCrLf(all.substr(0, end), at, next))
      FRawBreaks = true;
    Release(FMap + next);
    if (next == end)
      break;
    at = next;
  }

  if (end > 0 && FMap[end - 1] != '\n' && FMap[end - 1] != '\r') {
    // The two bytes become writable, our own copy of their page: the file
    // itself never changes.
    const std::size_t first = end / page * page;
    FWrittenFrom = first;
    if (::mprotect(FMap + first, end + 2 - first, PROT_READ | PROT_WRITE) != 0)
      Fail("Cannot read file", path, errno);
    FMap[end] = '\r';
    FMap[end + 1] = '\n';
    end += 2;
  }
  FText = std::string_view(FMap, end);
  return true;
}

void TSourceFile::Unmap() {
  if (FMap)
    ::munmap(FMap, FMapSize);
  FMap = nullptr;
  FText = {};
}

TSourceFile::~TSourceFile() {
  Unmap();
}

void TSourceFile::Release(const char* done) const {
  if (!FMap)
    return;
  // Whole pages only, and never one that holds the added CR LF: it would come
  // back as the file has it.
  const std::size_t page = PageSize();
  std::size_t upto = static_cast<std::size_t>(done - FMap) / page * page;
  if (upto > FWrittenFrom)
    upto = FWrittenFrom;
  if (upto > 0)
    ::madvise(FMap, upto, MADV_DONTNEED);
}

}  // namespace quillmar
