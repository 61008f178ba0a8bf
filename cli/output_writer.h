// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "base/byte_sink.h"
#include "base/text_file.h"

namespace quillmar::cli {

// The files this command writes are made again by running it again, and a
// flush to the disk per file would cost more than converting it: they are
// written atomically, but their flushing is left to the file system.
inline constexpr TDurability kOutputDurability = TDurability::Unflushed;

// A closed pipe ends a filter quietly, as cat and grep end: the temporary
// files are removed and the program ends by SIGPIPE.
[[noreturn]] void EndOnClosedPipe();

// Standard output, as bytes. Throws std::runtime_error with the system's
// reason (a full device, a closed descriptor); a closed pipe ends the
// program (EndOnClosedPipe).
void WriteStandardOutput(std::string_view bytes);

// A named file that a result is written to, as WriteOutputFile says, through
// its descriptor; nothing replaces the old file until Commit. Errors throw
// std::runtime_error naming the file.
class TOutputFile {
 public:
  explicit TOutputFile(const std::filesystem::path& path);
  ~TOutputFile();
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  int Fd() const;
  // Whether Fd is a new, empty file that only this object's writer writes.
  bool Fresh() const;
  // Whether Commit replaces a file that stands at the path now.
  bool Replaces() const;
  void Commit();
  // A write to Fd failed with error: gives up and throws its reason.
  [[noreturn]] void WriteFailed(int error);

 private:
  void OpenDirectly();

  std::filesystem::path FPath;
  std::optional<TAtomicFile> FAtomic;  // for a regular file, or a new one
  int FDirect = -1;                    // for a device, a pipe or a descriptor's name
};

// The first blocks of a new output file, about as many as expected bytes,
// reserved before the first write (ReserveFileSpace). On ext4 a file renamed
// over another has the blocks it has not been given found and written out
// there and then, which costs more than the rest of a small conversion; blocks
// reserved ahead need no such step. Gives whether they were reserved: if so,
// GiveBackUnwritten lets go of those past the end once the file is written.
bool ReserveOutputStart(int fd, std::uint64_t expected);
// Whether an output of about expected bytes is worth its blocks reserved
// (ReserveOutputStart, TDescriptorSink::ReserveAhead): when it replaces a
// file, or is a few MB or more. A small new file is written sooner without:
// giving back the blocks it did not use costs more than the reservation saves.
bool WorthReserving(std::uint64_t expected, bool replaces);
void GiveBackUnwritten(int fd);

// A result written beside its source as SaveBeside writes it, as it is made:
// the same refusals, the same bytes (lines each ending in CR LF, up to the
// first NUL), the same temporary renamed over the target. The target is
// looked at and the temporary made only when the first bytes are handed on,
// so a conversion that fails before writing anything fails as it would have
// before any file was looked at. Nothing replaces the old file until Commit.
// Errors throw std::runtime_error naming the file.
class TBesideFile final : public TByteSink {
 public:
  // Room for this many bytes is held before they are handed on: a small
  // output touches little memory.
  static constexpr std::size_t kLargestBuffer = std::size_t{256} << 10;
  static constexpr std::size_t kSmallestBuffer = std::size_t{16} << 10;

  // expected: about how large the result will be, for the buffer's size.
  // The result of source, named with extension beside it.
  TBesideFile(const std::filesystem::path& source, std::string_view extension,
              std::uint64_t expected);
  ~TBesideFile();
  TBesideFile(const TBesideFile&) = delete;
  TBesideFile& operator=(const TBesideFile&) = delete;

  void WriteBlock(std::string_view bytes) override;
  std::uint64_t Size() const override {
    return FTaken + static_cast<std::uint64_t>(FNext - FBuffer.get());
  }
  // The rest handed on, the last line ended, the file put in the target's place.
  void Commit();

 protected:
  void WriteSlow(std::string_view bytes) override;
  void MakeRoom(std::size_t n) override;

 private:
  void HandOnHeld();
  void HandOn(std::string_view bytes);
  void Emit(std::string_view bytes);
  void Open();

  std::filesystem::path FSource;
  std::string FExtension;
  std::uint64_t FExpected;
  std::size_t FBufferSize;
  std::unique_ptr<char[]> FBuffer;
  std::uint64_t FTaken = 0;  // bytes handed on from the buffer or in blocks
  std::optional<TAtomicFile> FFile;
  std::optional<TDescriptorSink> FOut;
  bool FEnded = false;          // a NUL was handed on: the text ended there
  bool FHeldCr = false;         // a CR was last, its LF may come next
  bool FLineOpen = false;       // bytes were written since the last line break
  bool FReservedStart = false;  // the first blocks were reserved at Open
};

// A result written to a named file. A regular file, or a name that does not
// exist yet, is written through a temporary file renamed over it, so a failure
// leaves no partial file and an earlier file intact; a symbolic link is
// followed and the file it names is written, the link kept. A device, a pipe
// or a socket (or a link to one, such as /dev/stdout) is written directly and
// never replaced. Throws std::runtime_error with the reason.
void WriteOutputFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace quillmar::cli
