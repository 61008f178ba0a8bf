// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

// The calls of the operating system that go beyond POSIX live behind these
// functions: mappings that grow in place, page advice, block reservation,
// huge pages, the executable's path. Each has a plain fallback, built where
// the system lacks the call or when QUILLMAR_PORTABLE is defined: memory from
// the allocator, files read rather than mapped, no reservation, no advice.
// What the rest of the program sees is the same either way, bytes included.

namespace quillmar {

// The size of the system's memory pages.
std::size_t PageSize();

// Room for size bytes that may later grow (GrowRoom) or go (FreeRoom), or
// null when there is none: a mapping of its own, which grows in place or is
// moved by the page tables, never copied; memory from the allocator with the
// fallback. Its bytes are not cleared.
char* AllocateRoom(std::size_t size);
// The room at data of old_size bytes made size bytes, its first used bytes
// kept; null when there is none, the old room then left as it was.
char* GrowRoom(char* data, std::size_t old_size, std::size_t size, std::size_t used);
void FreeRoom(char* data, std::size_t size);

// Room of size bytes for several threads' buffers, asked for at once and
// backed only as its pages are touched: while a thread maps or unmaps memory,
// every other one that touches a page not yet mapped waits for it. Null when
// there is none. Given back by FreeRoom.
char* ReserveRoom(std::size_t size);

// Asks the system to back the 2 MB pages inside a large buffer that is about
// to be written from start to end with huge pages: fresh memory costs a page
// fault and a cleared page per 4 KB otherwise, which for a large text costs
// more than the highlighting itself. A hint only; small buffers are left
// alone.
void AdviseHugePages(void* data, std::size_t size);
// The same for the whole of a room from AllocateRoom or GrowRoom: advice on a
// part of a mapping would split it in two, and a mapping in two parts can no
// longer be moved in one piece.
void AdviseHugeRoom(char* data, std::size_t size);

// The pages from data on, size bytes, will not be read again soon and may go:
// a mapped file's come back as the file has them. Whole pages only. Nothing
// with the fallback.
void ReleasePages(char* data, std::size_t size);

// A file's first size bytes, with the room of a few bytes more after them,
// which may be written (MakeWritable): its text mapped over an anonymous room
// of room bytes where the system can, else read into memory of its own.
class TFileRoom {
 public:
  TFileRoom() = default;
  TFileRoom(const TFileRoom&) = delete;
  TFileRoom& operator=(const TFileRoom&) = delete;
  ~TFileRoom() { Free(); }

  // Whether the first size bytes of the file open as fd are now in Data, in a
  // room of room bytes (at least size); false leaves the room empty, the file
  // to be read another way, which reports why.
  bool Fill(int fd, std::size_t size, std::size_t room);
  void Free();

  char* Data() const { return FData; }
  std::size_t Size() const { return FRoom; }
  // The bytes from from to to of the room may be written: a mapped file's
  // page becomes a copy of our own; the file itself never changes. Returns 0
  // or the errno of the failure.
  int MakeWritable(std::size_t from, std::size_t to);

 private:
  char* FData = nullptr;
  std::size_t FRoom = 0;
};

// For a SIGBUS handler: zero pages of our own in place of the mapped ones from
// page, which must start one, to end. Whether it could. Async-signal-safe.
bool ZeroMappedPages(std::uintptr_t page, std::uintptr_t end) noexcept;

// Reserves the disk blocks of the size bytes from offset of the regular file
// fd, its size left as it is, where that makes writing them faster: on ext4,
// which otherwise finds blocks for the bytes page by page as they are written
// (a third or more of the time of writing a large new file). Not on other file
// systems, nor with the fallback: on tmpfs, for one, a reservation is memory
// zeroed for nothing.
// Gives whether the blocks were reserved; where they were not (another file
// system, no room for them), writes go on as before and fail as they would.
bool ReserveFileSpace(int fd, std::uint64_t offset, std::uint64_t size);
// The blocks of size bytes from offset of the file open as fd found now, on
// any file system, the file's size kept: 0 when they were, else the errno of
// the failure (EOPNOTSUPP where the system has no such call).
int ReserveBlocks(int fd, std::uint64_t offset, std::uint64_t size);

// Copies up to size bytes of the file open as from, from in on, to the file
// open as to, from out on, inside the system, both offsets moved on by what
// was copied: the count, 0 at the end of from, or -1 with errno set (EXDEV,
// EINVAL, ENOSYS or EOPNOTSUPP where it cannot; the fallback always says
// ENOSYS).
std::int64_t CopyInSystem(int from, std::uint64_t& in, int to, std::uint64_t& out,
                          std::size_t size);

// Takes the advisory lock of the whole file open as fd for this descriptor
// alone, without waiting: 0, or the errno of the failure (EWOULDBLOCK while
// another holds it). Released as the descriptor is closed. The same call
// with the fallback: POSIX has no lock of a descriptor's own.
int TryLockFile(int fd);

// The number of cores this process may run on.
unsigned AvailableCores();

// Takes down the path this program was started by (its argv[0]) where the
// system cannot tell the executable's path itself. Once, at the start,
// before any thread.
void NoteProgramPath(const char* argv0);
// The path of the running executable: from /proc/self/exe, else from the
// path noted at the start; empty when neither tells.
std::filesystem::path ExecutablePath();
// The folder of the running executable, else the working folder.
std::filesystem::path ExecutableFolder();

// The home folder of the user running the program, from the password file;
// empty when it has none.
std::filesystem::path UserHomeFromPasswordFile();

}  // namespace quillmar
