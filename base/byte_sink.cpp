// SPDX-License-Identifier: MIT
#include "base/byte_sink.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

#include "base/system.h"

namespace quillmar {

TSinkWriteError::TSinkWriteError(int error)
    : std::runtime_error(std::generic_category().message(error)), FError(error) {}

int WriteToDescriptor(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (errno == EINTR)
      continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd wait{fd, POLLOUT, 0};
      if (::poll(&wait, 1, -1) >= 0 || errno == EINTR)
        continue;
    }
    return errno;
  }
  return 0;
}

TDescriptorSink::TDescriptorSink(int fd, std::size_t chunk_size)
    : FFd(fd), FChunkSize(chunk_size), FChunk(new char[chunk_size]) {
  FNext = FChunk.get();
  FEnd = FNext + FChunkSize;
}

void TDescriptorSink::ReserveAhead() {
  FReserving = true;
  FReservedTo = FHanded + FChunkSize;  // an output of one chunk goes out as it is
}

void TDescriptorSink::ReserveFor(std::uint64_t end) {
  const std::uint64_t from = std::max(FReservedTo, FHanded);
  const std::uint64_t to = end + std::clamp(end, kReserveLeast, kReserveMost);
  // Where the file system has no use for it, or no room, the writes go on
  // without; the space they need is found as they come.
  FReserving = ReserveFileSpace(FFd, from, to - from);
  FReserved = FReserved || FReserving;
  FReservedTo = to;
}

void TDescriptorSink::WriteOut(std::string_view bytes) {
  if (FReserving && FHanded + bytes.size() > FReservedTo) [[unlikely]]
    ReserveFor(FHanded + bytes.size());
  if (int error = WriteToDescriptor(FFd, bytes))
    throw TSinkWriteError(error);
  FHanded += bytes.size();
}

void TDescriptorSink::Flush() {
  const std::string_view held(FChunk.get(), static_cast<std::size_t>(FNext - FChunk.get()));
  FNext = FChunk.get();
  WriteOut(held);
}

void TDescriptorSink::Finish() {
  Flush();
  if (!FReserved)
    return;
  // The file's own size: truncating to it keeps every byte and lets go of the
  // blocks past it. Should that fail, the output is whole all the same, only
  // a few MB of disk stay taken until the file is written again.
  struct stat file {};
  if (::fstat(FFd, &file) == 0)
    static_cast<void>(::ftruncate(FFd, file.st_size));
  FReserved = FReserving = false;
}

void TDescriptorSink::WriteBlock(std::string_view bytes) {
  Flush();
  WriteOut(bytes);
}

void TDescriptorSink::MakeRoom(std::size_t n) {
  Flush();
  if (n > FChunkSize) {
    FChunkSize = n;
    FChunk.reset(new char[FChunkSize]);
    FNext = FChunk.get();
  }
  FEnd = FChunk.get() + FChunkSize;
}

void TDescriptorSink::WriteSlow(std::string_view bytes) {
  // A chunk or more goes out directly, after what is held: copying it into the
  // chunk first would cost as much as writing it.
  if (bytes.size() >= FChunkSize) {
    Flush();
    WriteOut(bytes);
    return;
  }
  // Fill the chunk, hand it on, keep the rest.
  const std::size_t room = static_cast<std::size_t>(FEnd - FNext);
  std::memcpy(FNext, bytes.data(), room);
  FNext += room;
  bytes.remove_prefix(room);
  Flush();
  std::memcpy(FNext, bytes.data(), bytes.size());
  FNext += bytes.size();
}

}  // namespace quillmar
