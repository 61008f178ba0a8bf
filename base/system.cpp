// SPDX-License-Identifier: MIT
#include "base/system.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

// Linux's own calls, unless the fallback is asked for.
#if defined(__linux__) && !defined(QUILLMAR_PORTABLE)
#define QUILLMAR_LINUX_CALLS 1
#endif

#if defined(QUILLMAR_LINUX_CALLS)
#include <linux/magic.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#endif

namespace quillmar {

std::size_t PageSize() {
  static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return page;
}

#if defined(QUILLMAR_LINUX_CALLS)

namespace {

char* MapAnonymous(std::size_t size, int flags) {
  void* data =
      ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0);
  return data == MAP_FAILED ? nullptr : static_cast<char*>(data);
}

}  // namespace

char* AllocateRoom(std::size_t size) {
  return MapAnonymous(size, 0);
}

char* GrowRoom(char* data, std::size_t old_size, std::size_t size, std::size_t used) {
  void* moved = ::mremap(data, old_size, size, MREMAP_MAYMOVE);
  if (moved != MAP_FAILED)
    return static_cast<char*>(moved);
  // mremap moves a mapping only in one piece; should it have been split
  // after all (EFAULT), the bytes are copied into a new one instead.
  char* fresh = MapAnonymous(size, 0);
  if (fresh) {
    std::memcpy(fresh, data, used);
    ::munmap(data, old_size);
  }
  return fresh;
}

void FreeRoom(char* data, std::size_t size) {
  if (data)
    ::munmap(data, size);
}

char* ReserveRoom(std::size_t size) {
  return MapAnonymous(size, MAP_NORESERVE);
}

void AdviseHugePages(void* data, std::size_t size) {
#if defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  if (size < 2 * kHugePage)
    return;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (start + size) & ~(kHugePage - 1);
  if (end > begin)
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

void AdviseHugeRoom(char* data, std::size_t size) {
#if defined(MADV_HUGEPAGE)
  if (size >= (std::size_t{4} << 20))
    ::madvise(data, size, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

void ReleasePages(char* data, std::size_t size) {
  ::madvise(data, size, MADV_DONTNEED);
}

bool TFileRoom::Fill(int fd, std::size_t size, std::size_t room) {
  Free();
  // Anonymous memory first, the file mapped over its start: pages past the
  // end of a file cannot be touched; the anonymous ones can. Where there is
  // no room for the mapping (a limit on the address space), the file is read
  // another way.
  FData = MapAnonymous(room, MAP_NORESERVE);
  if (!FData)
    return false;
  FRoom = room;
  if (::mmap(FData, size, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED) {
    Free();
    return false;
  }
  ::madvise(FData, size, MADV_SEQUENTIAL);
  return true;
}

void TFileRoom::Free() {
  FreeRoom(FData, FRoom);
  FData = nullptr;
  FRoom = 0;
}

int TFileRoom::MakeWritable(std::size_t from, std::size_t to) {
  const std::size_t first = from / PageSize() * PageSize();
  return ::mprotect(FData + first, to - first, PROT_READ | PROT_WRITE) == 0 ? 0 : errno;
}

bool ZeroMappedPages(std::uintptr_t page, std::uintptr_t end) noexcept {
  // The call itself rather than its library function: a race detector would
  // take the new pages for a write that the other threads' reads of the old
  // race with, and those reads are of a text thrown away anyway.
  // At 32 bits SYS_mmap takes its arguments in memory; SYS_mmap2 takes them
  // as mmap does (its offset in pages, none here).
#if defined(SYS_mmap2)
  constexpr long kMap = SYS_mmap2;
#else
  constexpr long kMap = SYS_mmap;
#endif
  return ::syscall(kMap, page, end - page, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != -1;
}

bool ReserveFileSpace(int fd, std::uint64_t offset, std::uint64_t size) {
  struct statfs system {};
  if (::fstatfs(fd, &system) != 0 || system.f_type != EXT4_SUPER_MAGIC)
    return false;
  return ReserveBlocks(fd, offset, size) == 0;
}

int ReserveBlocks(int fd, std::uint64_t offset, std::uint64_t size) {
  return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset),
                     static_cast<off_t>(size)) == 0
             ? 0
             : errno;
}

std::int64_t CopyInSystem(int from, std::uint64_t& in, int to, std::uint64_t& out,
                          std::size_t size) {
  auto in_at = static_cast<off_t>(in);
  auto out_at = static_cast<off_t>(out);
  const ssize_t copied = ::copy_file_range(from, &in_at, to, &out_at, size, 0);
  in = static_cast<std::uint64_t>(in_at);
  out = static_cast<std::uint64_t>(out_at);
  return copied;
}

unsigned AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0)
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

#else  // the fallback: the standard library and POSIX alone

char* AllocateRoom(std::size_t size) {
  return static_cast<char*>(std::malloc(size));
}

char* GrowRoom(char* data, std::size_t /*old_size*/, std::size_t size, std::size_t /*used*/) {
  return static_cast<char*>(std::realloc(data, size));
}

void FreeRoom(char* data, std::size_t /*size*/) {
  std::free(data);
}

char* ReserveRoom(std::size_t size) {
  return AllocateRoom(size);
}

void AdviseHugePages(void* /*data*/, std::size_t /*size*/) {}

void AdviseHugeRoom(char* /*data*/, std::size_t /*size*/) {}

void ReleasePages(char* /*data*/, std::size_t /*size*/) {}

bool TFileRoom::Fill(int fd, std::size_t size, std::size_t room) {
  Free();
  FData = AllocateRoom(room);
  if (!FData)
    return false;
  FRoom = room;
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t got = ::pread(fd, FData + filled, std::min<std::size_t>(size - filled, 1 << 30),
                                static_cast<off_t>(filled));
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0) {
      Free();
      return false;
    }
    filled += static_cast<std::size_t>(got);
  }
  return true;
}

void TFileRoom::Free() {
  FreeRoom(FData, FRoom);
  FData = nullptr;
  FRoom = 0;
}

int TFileRoom::MakeWritable(std::size_t /*from*/, std::size_t /*to*/) {
  return 0;
}

bool ZeroMappedPages(std::uintptr_t /*page*/, std::uintptr_t /*end*/) noexcept {
  return false;
}

bool ReserveFileSpace(int /*fd*/, std::uint64_t /*offset*/, std::uint64_t /*size*/) {
  return false;
}

int ReserveBlocks(int /*fd*/, std::uint64_t /*offset*/, std::uint64_t /*size*/) {
  return EOPNOTSUPP;
}

std::int64_t CopyInSystem(int /*from*/, std::uint64_t& /*in*/, int /*to*/, std::uint64_t& /*out*/,
                          std::size_t /*size*/) {
  errno = ENOSYS;
  return -1;
}

unsigned AvailableCores() {
  return std::max(1u, std::thread::hardware_concurrency());
}

#endif

// flock is no part of POSIX, but every system this builds on has it: the BSDs
// and macOS, Solaris, Linux. POSIX's own record locks cannot stand in for it:
// they belong to the process, so two threads' saves would not take turns
// under them, and an exclusive one needs the file open for writing.
int TryLockFile(int fd) {
  return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

namespace {

// The program's path as it was started, made absolute against the working
// folder of the start, or looked for along $PATH when it names no folder.
std::filesystem::path& NotedProgramPath() {
  static std::filesystem::path path;
  return path;
}

std::filesystem::path ResolveProgramPath(const char* argv0) {
  if (argv0 == nullptr || *argv0 == '\0')
    return {};
  std::error_code error;
  const std::string name(argv0);
  if (name.find('/') != std::string::npos)
    return std::filesystem::absolute(name, error);
  const char* search = std::getenv("PATH");
  std::string_view folders = search ? search : "";
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
    std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0)
      return std::filesystem::absolute(candidate, error);
  }
  return {};
}

}  // namespace

void NoteProgramPath(const char* argv0) {
  NotedProgramPath() = ResolveProgramPath(argv0);
}

std::filesystem::path ExecutablePath() {
  std::error_code error;
#if defined(QUILLMAR_LINUX_CALLS)
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error)
    return exe;
#endif
  if (NotedProgramPath().empty())
    return {};
  std::filesystem::path real = std::filesystem::canonical(NotedProgramPath(), error);
  return error ? NotedProgramPath() : real;
}

std::filesystem::path ExecutableFolder() {
  const std::filesystem::path exe = ExecutablePath();
  if (!exe.empty())
    return exe.parent_path();
  std::error_code error;
  return std::filesystem::current_path(error);
}

std::filesystem::path UserHomeFromPasswordFile() {
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
    return entry->pw_dir;
  return {};
}

}  // namespace quillmar
