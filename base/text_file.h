// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// Whether a file of size bytes, with a page or so more, could be held in this
// process's memory at all: at 32 bits a file can be larger than the address
// space, and its size would not fit a std::size_t. One that could not is
// refused as out of memory, as one too large for the memory there is.
inline bool FitsInAddressSpace(std::uint64_t size) {
  return size <= std::numeric_limits<std::size_t>::max() - (std::size_t{1} << 20);
}

// Which files a read takes.
enum class TFileKinds {
  Any,          // pipes and devices too, read as they come
  RegularOnly,  // others refused with an error, never opened so as to wait
};

// The whole file as bytes, with no conversion of any kind. Throws
// std::runtime_error naming the file when it cannot be opened or read.
std::string ReadTextFile(const std::filesystem::path& path, TFileKinds kinds = TFileKinds::Any);

// The same up to the first NUL byte, where a source text ends: nothing after
// it is read, so a device that never ends, such as /dev/zero, gives the empty
// text rather than filling the memory. A text that starts with a UTF-16
// byte-order mark is read whole: its NULs are halves of its characters.
std::string ReadTextUpToNul(const std::filesystem::path& path, TFileKinds kinds = TFileKinds::Any);

// The text up to its first NUL byte.
std::string_view CutAtNul(std::string_view text);

// The lines of a text, cut at CR LF, at a lone CR or at a lone LF, up to the
// first NUL. A line break at the very end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);
// The same for the whole text, NUL bytes and what follows them included.
std::vector<std::string> SplitAllLines(std::string_view text);

// Whether every line of the text already ends in CR LF, so that it is its own
// LinesText.
bool EveryLineEndsInCrLf(std::string_view text);

// Whether each CR and LF at from to to - 1 is half of a CR LF in text (the
// bytes around that part count), so that a text made of such parts needs no
// line break rewritten.
bool BreaksAreCrLf(std::string_view text, std::size_t from, std::size_t to);

// The same lines, each followed by CR LF, the last one included: what a text
// becomes when it is loaded as lines and taken back as one text.
std::string LinesText(std::string_view text);
// The same, taking the text over: one that is already so comes back as it is.
std::string LinesText(std::string&& text);
// The same for the whole text, NUL bytes and what follows them included.
std::string AllLinesText(std::string&& text);

// A data file (word list, template) read as lines.
std::vector<std::string> ReadDataFileLines(const std::filesystem::path& path);

// How far a written file is taken before it replaces the old one.
enum class TDurability {
  // Flushed to the disk first: even a power cut leaves the old file or the
  // new one, never an empty one. For what a user keeps: settings, saved files.
  Flushed,
  // Left to the file system's own pace, as compilers and cp do: for files a
  // command makes again by running again, where a flush per file would cost
  // more than the conversion.
  Unflushed,
};

// A file written under a temporary name in the target's folder and renamed
// over the target once complete, so a failure never leaves a half-written
// file and the old file stays as it was. A symbolic link is followed: the file
// it names is written, in that file's folder, and the link kept. An existing
// target keeps its owner, group and permission bits; one the user may not
// write is refused; one that is a folder, a device, a pipe or a socket is
// never replaced. Where the new file could not stand in for the old one (the
// old has several hard links, or another owner or group this user cannot
// give, or its folder takes no new file) the new text is still written whole
// to a temporary first (in the target's folder when that takes new files,
// else in the system's temporary folder), and Commit copies it into the old
// file with the catchable signals held off, keeping aside the old bytes it
// overwrites until the copy is done: a copy that fails (a full disk) puts
// them back. Either way the target holds its whole old text or its whole new
// one. Errors throw std::runtime_error naming the target. Unless committed,
// the temporaries are removed when the object goes.
class TAtomicFile {
 public:
  explicit TAtomicFile(const std::filesystem::path& path);
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  // Where the bytes go: a new, empty file of this object's own, written from
  // its start.
  int Fd() const { return FFd; }
  // Whether a file stands at the target now, which Commit puts the new one
  // in place of.
  bool Replaces() const { return FReplaces; }
  // Puts the written file in the target's place.
  void Commit(TDurability durability);
  // Gives up: removes the temporaries and throws error's reason, naming the
  // target.
  [[noreturn]] void Fail(int error);

 private:
  // One of the files this object makes, listed for RemoveTemporaryFiles while
  // it exists.
  struct TTemporary {
    std::string Path;
    int Fd = -1;
    int Slot = -1;  // in the table RemoveTemporaryFiles reads
  };

  // A new file in folder, listed while it exists: 0, or the errno.
  static int Create(const std::filesystem::path& folder, unsigned mode, TTemporary& temp);
  static void Remove(TTemporary& temp) noexcept;
  void StageInPlace();
  void CommitInPlace(TDurability durability);
  void Discard() noexcept;

  std::filesystem::path FPath;    // as named, for messages
  std::filesystem::path FTarget;  // with its links followed
  TTemporary FTemp;               // the new text
  TTemporary FKept;               // the old bytes an in-place copy overwrites
  int FFd = -1;                   // FTemp.Fd
  int FTargetFd = -1;             // the old file, when it is written in place
  bool FInPlace = false;
  bool FReplaces = false;
};

// Removes every temporary of a TAtomicFile not yet committed or given up,
// once the copies into targets written in place under way on other threads
// are done, so that those targets are whole. Async-signal-safe.
void RemoveTemporaryFiles() noexcept;
// The same for a program about to end (by a signal handler, before it ends
// the program): an in-place copy asked for afterwards waits for the end
// rather than start, so no target is left half copied.
void RemoveTemporaryFilesAtExit() noexcept;

// Writes bytes to a temporary file in the target's folder and renames it over
// the target, so a failure never leaves a half-written file and the old file
// stays as it was. An existing target keeps its permission bits; one that is
// a folder, a device, a pipe or a socket is never replaced. Throws
// std::runtime_error naming the target when anything fails.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         TDurability durability = TDurability::Flushed);

}  // namespace quillmar
