// SPDX-License-Identifier: MIT
#include "base/text_file.h"

#include "base/byte_sink.h"
#include "base/char_class.h"
#include "base/encoding.h"
#include "base/shown_name.h"
#include "base/system.h"
#include "base/vector.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quillmar {

namespace {

std::string Quoted(const std::filesystem::path& path) {
  return QuotedName(path);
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

std::string ReadText(const std::filesystem::path& path, bool up_to_nul, TFileKinds kinds) {
  // Opening a FIFO waits for a writer; with O_NONBLOCK it returns at once, and
  // a file that must be regular is turned away before any read.
  const int nonblocking = kinds == TFileKinds::RegularOnly ? O_NONBLOCK : 0;
  TFileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | nonblocking)};
  if (file.fd < 0)
    ThrowFileError("Cannot open file", path, errno);
  struct stat info {};
  if (::fstat(file.fd, &info) != 0)
    ThrowFileError("Cannot read file", path, errno);
  if (S_ISDIR(info.st_mode))
    ThrowFileError("Cannot open file", path, EISDIR);
  if (kinds == TFileKinds::RegularOnly) {
    if (!S_ISREG(info.st_mode))
      throw std::runtime_error("Cannot open file " + Quoted(path) +
                               ". It is a device, a pipe or a socket, not a file");
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
  }

  // Straight into the text: the size a regular file has now, then whatever
  // else there is (a file that grows meanwhile, a pipe, a device).
  if (S_ISREG(info.st_mode) && !FitsInAddressSpace(static_cast<std::uint64_t>(info.st_size)))
    throw std::bad_alloc();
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
    // Every other byte of a UTF-16 text is a NUL: one that says so with its
    // byte-order mark is read whole.
    if (up_to_nul && start == 0 && filled >= 2 && StartsWithUtf16Bom(text))
      up_to_nul = false;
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

std::string ReadTextFile(const std::filesystem::path& path, TFileKinds kinds) {
  return ReadText(path, false, kinds);
}

std::string ReadTextUpToNul(const std::filesystem::path& path, TFileKinds kinds) {
  return ReadText(path, true, kinds);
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

bool BreaksAreCrLf(std::string_view text, std::size_t from, std::size_t to) {
  if (from >= to)
    return true;
  // The part's ends: an LF first needs the CR before it, a CR last the LF
  // behind it.
  if (text[from] == '\n' && (from == 0 || text[from - 1] != '\r'))
    return false;
  if (text[to - 1] == '\r' && (to == text.size() || text[to] != '\n'))
    return false;
  // Inside: a CR at j exactly when an LF at j + 1, for j from from to to - 2.
  std::size_t j = from;
  const std::size_t last = to - 1;
#if defined(QUILLMAR_SSE2)
  for (; j + 16 <= last; j += 16) {
    const __m128i cr = _mm_cmpeq_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + j)), _mm_set1_epi8('\r'));
    const __m128i lf =
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + j + 1)),
                       _mm_set1_epi8('\n'));
    if (_mm_movemask_epi8(_mm_xor_si128(cr, lf)) != 0)
      return false;
  }
#endif
  for (; j < last; ++j)
    if ((text[j] == '\r') != (text[j + 1] == '\n'))
      return false;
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
  return AllLinesText(std::move(text));
}

std::string AllLinesText(std::string&& text) {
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

namespace {

// The temporaries being written, for RemoveTemporaryFiles: a fixed table, so
// that a signal handler can walk it without a lock or an allocation.
constexpr std::size_t kTemporarySlots = 1100;  // more than the most jobs at once
struct TTemporarySlot {
  std::atomic<int> State;  // 0 free, 1 being filled, 2 holds a name
  char Path[PATH_MAX] = {};
};
// Zeros from the start, not filled in when the program starts: that would
// touch each of its thousand pages before the first conversion.
constinit TTemporarySlot g_temporaries[kTemporarySlots];
static_assert(std::atomic<int>::is_always_lock_free);

// The steps under way that RemoveTemporaryFiles waits for (a temporary being
// made, a copy into a target written in place), and whether the program is
// ending, when no new one may start.
constinit std::atomic<int> g_steps{0};
constinit std::atomic<bool> g_ending{false};
constinit thread_local bool t_in_step = false;

int RegisterTemporary(const std::string& path) {
  if (path.size() >= PATH_MAX)
    return -1;
  for (std::size_t i = 0; i < kTemporarySlots; ++i) {
    int free = 0;
    if (g_temporaries[i].State.compare_exchange_strong(free, 1)) {
      std::memcpy(g_temporaries[i].Path, path.c_str(), path.size() + 1);
      g_temporaries[i].State.store(2);
      return static_cast<int>(i);
    }
  }
  return -1;
}

void ForgetTemporary(int& slot) {
  if (slot >= 0)
    g_temporaries[slot].State.store(0);
  slot = -1;
}

// A short name of its own, whatever the target's length, so it fits wherever
// the target does: the process and a counter make it unique among our own
// writes, the clock among other processes' leftovers.
std::string TemporaryName() {
  static std::atomic<unsigned> counter{0};
  auto base36 = [](std::uint64_t n) {
    std::string digits;
    do {
      digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36]);
      n /= 36;
    } while (n != 0);
    return digits;
  };
  const auto clock =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return ".quillmar-" + base36(static_cast<std::uint64_t>(::getpid())) + "-" + base36(counter++) +
         "-" + base36(clock % 1679616) + ".tmp";
}

// Links are followed by hand so that a link to a name that does not exist yet
// leads to that name, which is then created, and the link stays a link.
std::filesystem::path FollowLinks(const std::filesystem::path& named) {
  std::filesystem::path path = named;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
      return path;
    std::error_code error;
    std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error)
      return path;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  ThrowFileError("Cannot create file", named, ELOOP);
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

// The room a copy goes through where the kernel cannot copy by itself. It is
// taken before a copy into a file written in place begins: a signal that ends
// the program waits in its handler for that copy, and the handler may have
// stopped another thread inside the allocator, holding its lock.
class TCopyBlock {
 public:
  static constexpr std::size_t kSize = std::size_t{1} << 20;
  TCopyBlock() : FBytes(new char[kSize]) {}
  char* Bytes() const { return FBytes.get(); }

 private:
  std::unique_ptr<char[]> FBytes;
};

// Copies the first size bytes of from over the first bytes of to, in the
// kernel where it can. Returns 0, or the errno of the step that failed.
int CopyFileStart(int from, int to, std::uint64_t size, const TCopyBlock& block) {
  std::uint64_t in = 0;
  std::uint64_t out = 0;
  while (in < size) {
    const std::int64_t copied = CopyInSystem(
        from, in, to, out, static_cast<std::size_t>(std::min<std::uint64_t>(size - in, 1 << 30)));
    if (copied > 0)
      continue;
    if (copied == 0)
      return EIO;  // the source is shorter than it was
    if (errno == EINTR)
      continue;
    // Between file systems, or where the kernel cannot: by hand, from there on.
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
      return errno;
    break;
  }
  while (in < size) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(size - in, TCopyBlock::kSize));
    const ssize_t got = ::pread(from, block.Bytes(), want, static_cast<off_t>(in));
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return got < 0 ? errno : EIO;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::pwrite(to, block.Bytes() + done, static_cast<std::size_t>(got - done),
                                   static_cast<off_t>(out));
      if (put < 0 && errno == EINTR)
        continue;
      if (put < 0)
        return errno;
      done += put;
      out += static_cast<std::uint64_t>(put);
    }
    in += static_cast<std::uint64_t>(got);
  }
  return 0;
}

// A step that the program's end waits for: a temporary made and named in the
// table (else a handler's sweep could miss it, the file made just after), or
// a target written in place taking the new text (else it would be left
// halfway). The catchable signals are held off meanwhile, and the step
// counted, so that neither a handler on this thread nor one on another ends
// the program in the middle of it. The faults a thread causes itself cannot
// wait, and abort ends the program as it means to. Nothing in a step may
// allocate: a handler waiting for it may have stopped another thread inside
// the allocator.
class TStepTheEndWaitsFor {
 public:
  TStepTheEndWaitsFor() {
    sigset_t held;
    sigfillset(&held);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT})
      sigdelset(&held, signal);
    ::pthread_sigmask(SIG_BLOCK, &held, &FOld);
    t_in_step = true;
    g_steps.fetch_add(1);
    if (g_ending.load()) {
      // The program ends on another thread: the step is not taken.
      g_steps.fetch_sub(1);
      for (;;)
        ::pause();
    }
  }
  ~TStepTheEndWaitsFor() {
    g_steps.fetch_sub(1);
    t_in_step = false;
    ::pthread_sigmask(SIG_SETMASK, &FOld, nullptr);
  }
  TStepTheEndWaitsFor(const TStepTheEndWaitsFor&) = delete;
  TStepTheEndWaitsFor& operator=(const TStepTheEndWaitsFor&) = delete;

 private:
  sigset_t FOld;
};

void RemoveTemporaries(bool ending) noexcept {
  if (ending)
    g_ending.store(true);
  // A step under way on this thread is one a fault of its own stopped.
  const int own = t_in_step ? 1 : 0;
  while (g_steps.load() > own) {
    const timespec pause{0, 1000000};
    ::nanosleep(&pause, nullptr);
  }
  for (TTemporarySlot& slot : g_temporaries)
    if (slot.State.load() == 2)
      ::unlink(slot.Path);
}

}  // namespace

void RemoveTemporaryFiles() noexcept {
  RemoveTemporaries(false);
}

void RemoveTemporaryFilesAtExit() noexcept {
  RemoveTemporaries(true);
}

int TAtomicFile::Create(const std::filesystem::path& folder, unsigned mode, TTemporary& temp) {
  // O_EXCL makes the open fail rather than reuse a name that exists.
  for (int attempt = 0;; ++attempt) {
    temp.Path = (folder / TemporaryName()).string();
    int error = 0;
    {
      TStepTheEndWaitsFor step;
      temp.Slot = RegisterTemporary(temp.Path);
      temp.Fd = ::open(temp.Path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (temp.Fd < 0) {
        error = errno;
        ForgetTemporary(temp.Slot);
      }
    }
    if (error == 0)
      return 0;
    if (error != EEXIST || attempt >= 100)
      return error;
  }
}

void TAtomicFile::Remove(TTemporary& temp) noexcept {
  if (temp.Fd >= 0)
    ::close(temp.Fd);
  temp.Fd = -1;
  if (temp.Slot >= 0)
    ::unlink(temp.Path.c_str());
  ForgetTemporary(temp.Slot);
}

TAtomicFile::TAtomicFile(const std::filesystem::path& path)
    : FPath(path), FTarget(FollowLinks(path)) {
  // The rename would put a file in the place of a device such as /dev/full,
  // a pipe or a socket; a folder it cannot replace, so say so before writing.
  struct stat target {};
  const bool exists = ::stat(FTarget.c_str(), &target) == 0;
  FReplaces = exists;
  if (exists) {
    if (S_ISDIR(target.st_mode))
      ThrowFileError("Cannot create file", path, EISDIR);
    if (!S_ISREG(target.st_mode))
      throw std::runtime_error("Cannot create file " + Quoted(path) +
                               ". It is a device, a pipe or a socket, not a file");
    // The rename needs only the folder: refuse what a direct write would.
    if (::faccessat(AT_FDCWD, FTarget.c_str(), W_OK, AT_EACCESS) != 0)
      ThrowFileError("Cannot create file", path, errno);
    // Every name of the file should see the new text, not the one renamed over.
    if (target.st_nlink > 1) {
      StageInPlace();
      return;
    }
  }

  // Mode 0666 lets the user's umask apply.
  if (const int error = Create(FolderOf(FTarget), 0666, FTemp)) {
    // A file the user may write in a folder the user may not.
    if (exists && (error == EACCES || error == EPERM)) {
      StageInPlace();
      return;
    }
    ThrowFileError("Cannot create file", path, error);
  }
  FFd = FTemp.Fd;
  if (!exists)
    return;

  // The new file keeps the old one's owner, group and mode; where it cannot
  // have its owner or group, the old file takes the new text itself.
  struct stat made {};
  if (::fstat(FFd, &made) != 0)
    Fail(errno);
  if ((made.st_uid != target.st_uid || made.st_gid != target.st_gid) &&
      ::fchown(FFd, target.st_uid, target.st_gid) != 0) {
    Discard();
    StageInPlace();
    return;
  }
  if (::fchmod(FFd, target.st_mode & 07777) != 0)
    Fail(errno);
}

TAtomicFile::~TAtomicFile() {
  Discard();
}

void TAtomicFile::Discard() noexcept {
  Remove(FTemp);
  Remove(FKept);
  FFd = -1;
  if (FTargetFd >= 0)
    ::close(FTargetFd);
  FTargetFd = -1;
}

void TAtomicFile::StageInPlace() {
  FInPlace = true;
  // Opened now, so that a file this user may not write is refused before the
  // conversion; not touched before Commit.
  FTargetFd = ::open(FTarget.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (FTargetFd < 0)
    ThrowFileError("Cannot create file", FPath, errno);
  // The new text stays the user's own until it is in the target, whose mode
  // may keep others out.
  int error = Create(FolderOf(FTarget), 0600, FTemp);
  if (error == EACCES || error == EPERM) {
    std::error_code lookup;
    const std::filesystem::path elsewhere = std::filesystem::temp_directory_path(lookup);
    error = lookup ? lookup.value() : Create(elsewhere, 0600, FTemp);
  }
  if (error)
    Fail(error);
  FFd = FTemp.Fd;
}

void TAtomicFile::Fail(int error) {
  Discard();
  ThrowFileError("Cannot create file", FPath, error);
}

void TAtomicFile::CommitInPlace(TDurability durability) {
  struct stat staged {};
  struct stat old {};
  if (::fstat(FFd, &staged) != 0 || ::fstat(FTargetFd, &old) != 0)
    Fail(errno);
  const auto new_size = static_cast<std::uint64_t>(staged.st_size);
  const auto old_size = static_cast<std::uint64_t>(old.st_size);
  const std::uint64_t overwritten = std::min(new_size, old_size);
  // The blocks the new text needs past the old end, found before the old
  // text is touched: a disk without them fails the write here.
  if (new_size > old_size) {
    const int error = ReserveBlocks(FTargetFd, old_size, new_size - old_size);
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
      Fail(error);
  }
  // The old bytes the copy overwrites, beside the new text, until it is in.
  const TCopyBlock block;
  if (overwritten > 0) {
    if (const int error = Create(FolderOf(FTemp.Path), 0600, FKept))
      Fail(error);
    if (const int error = CopyFileStart(FTargetFd, FKept.Fd, overwritten, block))
      Fail(error);
  }
  int error = 0;
  {
    TStepTheEndWaitsFor copying;
    error = CopyFileStart(FFd, FTargetFd, new_size, block);
    if (error == 0 && ::ftruncate(FTargetFd, static_cast<off_t>(new_size)) != 0)
      error = errno;
    if (error != 0) {
      // The old text back, as much as can be: its bytes, its size, and the
      // blocks taken past it given back.
      static_cast<void>(CopyFileStart(FKept.Fd, FTargetFd, overwritten, block));
      static_cast<void>(::ftruncate(FTargetFd, static_cast<off_t>(old_size)));
    }
  }
  if (error != 0)
    Fail(error);
  if (durability == TDurability::Flushed && ::fsync(FTargetFd) != 0)
    Fail(errno);
  const int fd = FTargetFd;
  FTargetFd = -1;
  if (::close(fd) != 0)
    Fail(errno);
  Discard();
}

void TAtomicFile::Commit(TDurability durability) {
  if (FInPlace) {
    CommitInPlace(durability);
    return;
  }
  if (durability == TDurability::Flushed && ::fsync(FFd) != 0)
    Fail(errno);
  const int fd = FTemp.Fd;
  FFd = FTemp.Fd = -1;
  if (::close(fd) != 0)
    Fail(errno);
  if (::rename(FTemp.Path.c_str(), FTarget.c_str()) != 0)
    Fail(errno);
  ForgetTemporary(FTemp.Slot);
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         TDurability durability) {
  TAtomicFile file(path);
  // Found in one step rather than page by page, the blocks of a large file.
  if (bytes.size() >= TDescriptorSink::kChunkSize)
    ReserveFileSpace(file.Fd(), 0, bytes.size());
  if (int error = WriteToDescriptor(file.Fd(), bytes))
    file.Fail(error);
  file.Commit(durability);
}

}  // namespace quillmar
