// SPDX-License-Identifier: MIT
#include "base/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "base/encoding.h"
#include "base/line_breaks.h"
#include "base/shown_name.h"
#include "base/system.h"
#include "base/text_file.h"
#include "base/text_look.h"

namespace quillmar {

namespace {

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
constexpr std::size_t kKeptMapped = 2 * kScanWindow;
// A part of a window is worth a thread of its own from this size on.
constexpr std::size_t kMinPart = std::size_t{1} << 20;

}  // namespace

std::string ReadSourceText(const std::filesystem::path& path, TSourceEncoding encoding,
                           TFileKinds kinds) {
  // A regular file is read whole, its NUL bytes shown as the other control
  // characters are; anything else (a pipe, a device) ends at its first NUL,
  // so that a device that never ends, such as /dev/zero, is read no further.
  // A UTF-16 text's NULs are halves of its characters.
  std::error_code error;
  const bool whole = std::filesystem::is_regular_file(path, error) ||
                     encoding == TSourceEncoding::Utf16Le || encoding == TSourceEncoding::Utf16Be;
  if (whole)
    return AllLinesText(DecodeSource(ReadTextFile(path, kinds), encoding));
  return LinesText(DecodeSource(ReadTextUpToNul(path, kinds), encoding));
}

namespace {

// The mapped sources, for a fault in one of them: a fixed table, so that a
// signal handler can walk it without a lock or an allocation.
constexpr std::size_t kMappedSlots = 1100;  // more than the most jobs at once
struct TMappedSlot {
  std::atomic<int> State{0};  // 0 free, 1 being filled, 2 in use
  std::atomic<std::uintptr_t> Begin{0}, End{0};
  std::atomic<bool>* Changed = nullptr;
};
constinit TMappedSlot g_mapped[kMappedSlots];

int RegisterMapping(const char* begin, std::size_t size, std::atomic<bool>* changed) {
  for (std::size_t i = 0; i < kMappedSlots; ++i) {
    int free = 0;
    if (g_mapped[i].State.compare_exchange_strong(free, 1)) {
      g_mapped[i].Begin.store(reinterpret_cast<std::uintptr_t>(begin));
      g_mapped[i].End.store(reinterpret_cast<std::uintptr_t>(begin) + size);
      g_mapped[i].Changed = changed;
      g_mapped[i].State.store(2);
      return static_cast<int>(i);
    }
  }
  return -1;  // a fault there then ends the program, as any other does
}

void ForgetMapping(int& slot) {
  if (slot >= 0)
    g_mapped[slot].State.store(0);
  slot = -1;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

bool HandleSourceFault(const void* address) noexcept {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  for (TMappedSlot& slot : g_mapped) {
    if (slot.State.load() != 2 || at < slot.Begin.load() || at >= slot.End.load())
      continue;
    // The file is shorter than it was: zeros stand in for what is gone, from
    // this page to the mapping's end, and the text is known to be spoilt.
    const std::uintptr_t page = at / PageSize() * PageSize();
    if (!ZeroMappedPages(page, slot.End.load()))
      return false;
    slot.Changed->store(true);
    return true;
  }
  return false;
}

TSourceFile::TSourceFile(const std::filesystem::path& path, TSourceEncoding encoding,
                         TFileKinds kinds, std::size_t map_from, unsigned threads)
    : FPath(path) {
  // Never waits: a FIFO opened so has no writer to wait for.
  FFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (FFd < 0)
    Fail("Cannot open file", path, errno);
  if (::fstat(FFd, &FOpened) != 0) {
    const int error = errno;
    ::close(FFd);
    Fail("Cannot read file", path, error);
  }
  const struct stat& info = FOpened;
  if (S_ISREG(info.st_mode) && !FitsInAddressSpace(static_cast<std::uint64_t>(info.st_size))) {
    ::close(FFd);
    throw std::bad_alloc();
  }
  if (S_ISREG(info.st_mode) && info.st_size > 0 &&
      static_cast<std::size_t>(info.st_size) >= map_from) {
    bool mapped = false;
    try {
      mapped =
          Map(FFd, static_cast<std::size_t>(info.st_size), path, encoding, std::max(threads, 1u));
    } catch (...) {
      ::close(FFd);
      throw;
    }
    if (mapped)
      return;
  }
  // As a text loaded as lines: its reading, kinds included, and its errors.
  // The copy is what is converted, whatever happens to the file after: it is
  // looked at once more now, and the descriptor goes, so that many small
  // files converted at once hold no more descriptors than before.
  try {
    FCopy = ReadSourceText(path, encoding, kinds);
    CheckUnchanged();
  } catch (...) {
    ::close(FFd);
    throw;
  }
  ::close(FFd);
  FFd = -1;
  FText = FCopy;
}

void TSourceFile::CheckUnchanged() const {
  struct stat now {};
  if (FChanged.load() ||
      (FFd >= 0 && S_ISREG(FOpened.st_mode) && ::fstat(FFd, &now) == 0 && !SameFile(FOpened, now)))
    throw std::runtime_error("Cannot read file " + QuotedName(FPath) +
                             ". It changed while it was read");
}

bool TSourceFile::Map(int fd, std::size_t size, const std::filesystem::path& path,
                      TSourceEncoding encoding, unsigned threads) {
  // Room for the file and two bytes more, the CR LF a last line may need.
  // Where there is none (a limit on the address space), the text is read as
  // it would be otherwise, and fails as that does.
  const std::size_t page = PageSize();
  if (!FRoom.Fill(fd, size, (size + 2 + page - 1) / page * page))
    return false;
  FMap = FRoom.Data();
  // In the table before the first look: the file may be cut short under it
  // while it is looked through.
  FMappedSlot = RegisterMapping(FMap, size, &FChanged);

  // Whether the text is UTF-8, whether its line breaks are all CR LF and
  // whether it holds control characters: a window at a time, in parts on the
  // threads.
  // Text that is not UTF-8 is decoded as it is rendered: as Windows-1252, or
  // with U+FFFD for what is ill-formed where UTF-8 was asked for.
  const std::string_view all(FMap, size);
  // A byte-order mark names the encoding, and is no part of the text. UTF-16
  // is converted from a copy.
  const TNamedEncoding named = EncodingNamedBy(all.substr(0, 3), encoding);
  if (named.Encoding == TSourceEncoding::Utf16Le || named.Encoding == TSourceEncoding::Utf16Be) {
    Unmap();
    return false;
  }
  encoding = named.Encoding;
  FDecoding =
      encoding == TSourceEncoding::Windows1252 ? TByteDecoding::Windows1252 : TByteDecoding::Utf8;
  std::size_t end = size;  // the text's, before a CR LF is added
  for (std::size_t at = named.Bom; at < size;) {
    std::size_t next = std::min(at + kScanWindow, size);
    if (next < size)
      next = CharacterBoundary(all, next);
    const std::size_t parts = std::clamp<std::size_t>((next - at) / kMinPart, 1, threads);
    std::vector<std::size_t> bounds{at};
    for (std::size_t k = 1; k < parts; ++k)
      bounds.push_back(CharacterBoundary(all, at + (next - at) / parts * k));
    bounds.push_back(next);
    std::vector<TTextFacts> facts(parts);
    const bool check_utf8 = FDecoding == TByteDecoding::Utf8;
    {
      std::vector<std::jthread> helpers;
      for (std::size_t k = 1; k < parts; ++k) {
        auto look = [&, k] { facts[k] = LookAtText(all, bounds[k], bounds[k + 1], check_utf8); };
        try {
          helpers.emplace_back(look);
        } catch (const std::system_error&) {
          look();  // no thread to be had: this one does it
        }
      }
      facts[0] = LookAtText(all, bounds[0], bounds[1], check_utf8);
    }
    for (std::size_t k = 0; k < parts; ++k) {
      if (!facts[k].Utf8)
        FDecoding = encoding == TSourceEncoding::Detect ? TByteDecoding::Windows1252
                                                        : TByteDecoding::Utf8Replacing;
      if (!facts[k].CrLf)
        FRawBreaks = true;
      if (facts[k].Controls)
        FControls = true;
      FLastLine += facts[k].Breaks;
    }
    // A file of a few windows stays mapped for the conversion, which reads it
    // next; a larger one is let go as it is looked at.
    if (size > kKeptMapped)
      LetGo(at, next);
    at = next;
  }

  if (end > named.Bom && FMap[end - 1] != '\n' && FMap[end - 1] != '\r') {
    // The two bytes become writable, our own copy of their page: the file
    // itself never changes.
    FWrittenFrom = end / page * page;
    if (const int error = FRoom.MakeWritable(end, end + 2))
      Fail("Cannot read file", path, error);
    FMap[end] = '\r';
    FMap[end + 1] = '\n';
    end += 2;
    ++FLastLine;  // the break added ends the last line
  }
  FText = std::string_view(FMap + named.Bom, end - named.Bom);
  return true;
}

void TSourceFile::Unmap() {
  ForgetMapping(FMappedSlot);
  FRoom.Free();
  FMap = nullptr;
  FText = {};
}

TSourceFile::~TSourceFile() {
  Unmap();
  if (FFd >= 0)
    ::close(FFd);
}

void TSourceFile::LetGo(std::size_t from, std::size_t to) const {
  // Whole pages only, and never one that holds the added CR LF: it would come
  // back as the file has it.
  const std::size_t page = PageSize();
  from = from / page * page;
  to = std::min(to / page * page, FWrittenFrom);
  if (to > from)
    ReleasePages(FMap + from, to - from);
}

void TSourceFile::LetGo(const char* from, const char* to) const {
  if (FMap)
    LetGo(static_cast<std::size_t>(from - FMap), static_cast<std::size_t>(to - FMap));
}

void TSourceFile::Release(const char* done) const {
  if (!FMap)
    return;
  // Only what was not let go before: the page tables of all that was would
  // be walked again each time.
  const auto upto = static_cast<std::size_t>(done - FMap);
  if (upto > FReleased) {
    LetGo(FReleased, upto);
    FReleased = upto;
  }
}

}  // namespace quillmar
