// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace quillmar {

// Where rendered bytes go. Writes are copied into a buffer that the concrete
// sink provides, inline while there is room; when there is none, WriteSlow
// makes some: a string grows, a chunk is handed on to a file. The hot path is
// the same for every sink, so one renderer serves them all.
class TByteSink {
 public:
  TByteSink(const TByteSink&) = delete;
  TByteSink& operator=(const TByteSink&) = delete;

  void Write(std::string_view bytes) {
    if (static_cast<std::size_t>(FEnd - FNext) < bytes.size()) {
      WriteSlow(bytes);
      return;
    }
    CopyBytes(FNext, bytes.data(), bytes.size());
    FNext += bytes.size();
  }

  void WriteChar(char ch) {
    if (FNext == FEnd) {
      WriteSlow(std::string_view(&ch, 1));
      return;
    }
    *FNext++ = ch;
  }

  // A large block, handed on as it stands where the sink can do that (a
  // descriptor's write) rather than copied into its buffer first.
  virtual void WriteBlock(std::string_view bytes) { Write(bytes); }

  void WriteLine(std::string_view text) {
    Write(text);
    Write("\r\n");
  }

  // Every byte taken so far.
  virtual std::uint64_t Size() const = 0;

  // The room as a writer that writes much holds it: where the next byte goes
  // and where the room ends, in locals that the compiler may keep in
  // registers. Each write through the sink itself goes by way of memory and
  // waits for the one before it to be stored. Taken with Claim; handed back
  // with Settle before the sink is used in any other way.
  struct TCursor {
    char* Next = nullptr;
    char* End = nullptr;
  };
  TCursor Claim() const { return {FNext, FEnd}; }
  void Settle(const TCursor& cursor) { FNext = cursor.Next; }
  // Room for at least n bytes at the cursor, at the place returned, to write
  // into directly; moving cursor.Next on takes them. Bytes written past it are
  // not taken. Any n will do; a small one is what it is for.
  char* Room(TCursor& cursor, std::size_t n) {
    if (static_cast<std::size_t>(cursor.End - cursor.Next) < n) [[unlikely]] {
      FNext = cursor.Next;
      MakeRoom(n);
      cursor = {FNext, FEnd};
    }
    return cursor.Next;
  }

 protected:
  TByteSink() = default;
  ~TByteSink() = default;

  // bytes do not fit in [FNext, FEnd): make room and take all of them.
  virtual void WriteSlow(std::string_view bytes) = 0;
  // Makes [FNext, FEnd) at least n bytes long.
  virtual void MakeRoom(std::size_t n) = 0;

  char* FNext = nullptr;  // where the next byte goes
  char* FEnd = nullptr;   // the end of the room

 private:
  // Most writes are a few bytes: a word, a blank, an entity, a tag. Fixed-size
  // moves beat a call of memcpy for those.
  static void CopyBytes(char* to, const char* from, std::size_t size) {
    if (size > 32) {
      std::memcpy(to, from, size);
    } else if (size >= 16) {
      char head[16], tail[16];
      std::memcpy(head, from, 16);
      std::memcpy(tail, from + size - 16, 16);
      std::memcpy(to, head, 16);
      std::memcpy(to + size - 16, tail, 16);
    } else if (size >= 8) {
      std::uint64_t head, tail;
      std::memcpy(&head, from, 8);
      std::memcpy(&tail, from + size - 8, 8);
      std::memcpy(to, &head, 8);
      std::memcpy(to + size - 8, &tail, 8);
    } else if (size >= 4) {
      std::uint32_t head, tail;
      std::memcpy(&head, from, 4);
      std::memcpy(&tail, from + size - 4, 4);
      std::memcpy(to, &head, 4);
      std::memcpy(to + size - 4, &tail, 4);
    } else if (size > 0) {
      to[0] = from[0];
      to[size / 2] = from[size / 2];
      to[size - 1] = from[size - 1];
    }
  }
};

// A write to the descriptor behind a sink failed. what() is the system's
// reason; Error() the errno.
class TSinkWriteError : public std::runtime_error {
 public:
  explicit TSinkWriteError(int error);
  int Error() const { return FError; }

 private:
  int FError;
};

// Hands the bytes to a file descriptor in fixed-size chunks, reusing one
// buffer: memory stays the same however long the output is. Flush writes what
// is left; a sink destroyed without Flush drops it (the output failed anyway).
// Writes go on through interruptions, partial writes and a descriptor left
// non-blocking; a failed write throws TSinkWriteError.
class TDescriptorSink final : public TByteSink {
 public:
  static constexpr std::size_t kChunkSize = std::size_t{1} << 20;

  // How far ahead of the writes ReserveAhead keeps a file's blocks reserved:
  // as far as the writes have come, within these bounds.
  static constexpr std::uint64_t kReserveLeast = std::uint64_t{1} << 20;
  static constexpr std::uint64_t kReserveMost = std::uint64_t{8} << 20;

  explicit TDescriptorSink(int fd, std::size_t chunk_size = kChunkSize);

  // For a new regular file that only this sink writes: its disk blocks are
  // reserved ahead of the writes (ReserveFileSpace), from the second chunk
  // on, so that a large output is allocated in few steps rather than page by
  // page as it is written. Each step reaches as far past the writes as they
  // have come, from kReserveLeast to kReserveMost: a small output takes few
  // blocks it does not use, and a file left behind by a crash holds at most
  // that many more than its bytes. The file's size stays what has been
  // written; Finish gives back the blocks reserved past it.
  void ReserveAhead();

  void Flush();
  // Flush, then the blocks reserved past the end given back.
  void Finish();
  // What is held first, then the block, each in as few writes as it takes.
  void WriteBlock(std::string_view bytes) override;
  // Every byte taken so far, written or still in the chunk.
  std::uint64_t Size() const override {
    return FHanded + static_cast<std::uint64_t>(FNext - FChunk.get());
  }

 protected:
  void WriteSlow(std::string_view bytes) override;
  void MakeRoom(std::size_t n) override;

 private:
  void WriteOut(std::string_view bytes);
  void ReserveFor(std::uint64_t end);

  int FFd;
  std::size_t FChunkSize;
  std::unique_ptr<char[]> FChunk;
  std::uint64_t FHanded = 0;  // bytes handed to the descriptor
  bool FReserving = false;
  bool FReserved = false;         // some blocks were reserved
  std::uint64_t FReservedTo = 0;  // writes up to here need no reservation
};

// Writes all of bytes to a descriptor, as TDescriptorSink does. Returns 0, or
// the errno of the write that failed.
int WriteToDescriptor(int fd, std::string_view bytes);

}  // namespace quillmar
