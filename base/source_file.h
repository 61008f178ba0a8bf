// SPDX-License-Identifier: MIT
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/encoding.h"
#include "base/system.h"
#include "base/text_file.h"

namespace quillmar {

// For a SIGBUS handler: where address lies in a mapped source whose file
// was cut short meanwhile, zeros stand in for what is gone, the source is
// marked as changed (TSourceFile::CheckUnchanged), and true comes back: the
// read may go on. Async-signal-safe.
bool HandleSourceFault(const void* address) noexcept;

// A source file's text read whole, as a file is loaded as lines: decoded
// (DecodeSource), each line followed by CR LF. A regular file's NUL bytes are
// part of its text, shown as the other control characters are; anything else
// (a pipe, a device) ends at its first NUL, as a device that never ends
// would otherwise be read without end.
std::string ReadSourceText(const std::filesystem::path& path,
                           TSourceEncoding encoding = TSourceEncoding::Detect,
                           TFileKinds kinds = TFileKinds::Any);

// A source file as a conversion reads it: its bytes (up to the first NUL of
// one that is not a regular file), in
// UTF-8 (see DecodeSource), and a CR LF after them when the last line has no
// line break, as a text loaded as lines ends. A large regular file is mapped,
// not copied, and its other line breaks are left as they stand: whoever
// writes the text out writes each lone CR or LF as CR LF (RawLineBreaks,
// unless every break is a CR LF already), and decodes it where it is not
// UTF-8 (Decoding). Anything else (a small file, a pipe, a device) is read
// whole, decoded and loaded as lines; with kinds RegularOnly, a file that is
// not regular is refused and never waited on. Throws std::runtime_error naming
// the file when it cannot be opened or read.
class TSourceFile {
 public:
  // Files of map_from bytes and more are mapped; a smaller one is read, which
  // costs less than a mapping, and many small files converted at once by
  // several threads do not wait for each other on the process's mappings.
  static constexpr std::size_t kMapFrom = std::size_t{4} << 20;

  // A large mapped file is looked through by up to threads threads at once.
  explicit TSourceFile(const std::filesystem::path& path,
                       TSourceEncoding encoding = TSourceEncoding::Detect,
                       TFileKinds kinds = TFileKinds::Any, std::size_t map_from = kMapFrom,
                       unsigned threads = 1);
  ~TSourceFile();
  TSourceFile(const TSourceFile&) = delete;
  TSourceFile& operator=(const TSourceFile&) = delete;

  std::string_view Text() const { return FText; }
  // Whether lone CRs and LFs are still in the text.
  bool RawLineBreaks() const { return FMap != nullptr && FRawBreaks; }
  // How the bytes of Text from 0x80 on are to be decoded: a mapped file that
  // is not UTF-8 is decoded as it is rendered; a file read is decoded already.
  TByteDecoding Decoding() const { return FMap != nullptr ? FDecoding : TByteDecoding::Utf8; }
  // Whether the text holds a byte that may start a control character
  // (HoldsControlStarts), when it is known: a mapped file is looked through
  // for them as it is mapped, a file read as lines is not.
  std::optional<bool> HoldsControls() const {
    return FMap != nullptr ? std::optional<bool>(FControls) : std::nullopt;
  }
  // The number of the text's last line, as lines are counted when they are
  // numbered (a break that ends the text starts no line), when it is known:
  // a mapped file's breaks are counted as it is looked through.
  std::optional<std::uint64_t> LastLine() const {
    return FMap != nullptr ? std::optional<std::uint64_t>(FLastLine) : std::nullopt;
  }
  // The text before done will not be read again soon: its pages may go.
  // Called by one thread at a time.
  void Release(const char* done) const;
  // The text from from to to will not be read again soon: its whole pages
  // may go. Any thread may call it.
  void LetGo(const char* from, const char* to) const;

  // Throws std::runtime_error naming the file when it changed since it was
  // opened: cut short under its mapping (HandleSourceFault), or written to
  // (its size or time of change), so that what was made of it is not taken
  // for its conversion. For the end of a conversion.
  void CheckUnchanged() const;

 private:
  // Whether the file is mapped: false when its text has to be converted.
  bool Map(int fd, std::size_t size, const std::filesystem::path& path, TSourceEncoding encoding,
           unsigned threads);
  void Unmap();
  // Lets the whole pages from from to to go.
  void LetGo(std::size_t from, std::size_t to) const;

  std::filesystem::path FPath;        // for messages
  int FFd = -1;                       // kept open while mapped, to see whether the file changes
  struct stat FOpened {};             // the file as it was opened
  std::atomic<bool> FChanged{false};  // a page of the mapping was gone
  int FMappedSlot = -1;               // in the table HandleSourceFault reads
  TFileRoom FRoom;                    // the file's text, mapped or read
  char* FMap = nullptr;               // its start, while the text is there
  std::size_t FWrittenFrom = static_cast<std::size_t>(-1);  // the first page we wrote to
  bool FRawBreaks = false;                        // a line break of the mapped text is not a CR LF
  TByteDecoding FDecoding = TByteDecoding::Utf8;  // of the mapped text
  bool FControls = false;             // the mapped text holds a control character's start
  std::uint64_t FLastLine = 0;        // of the mapped text: its line breaks, it ending in one
  mutable std::size_t FReleased = 0;  // the pages before this have been let go
  std::string FCopy;                  // when not mapped
  std::string_view FText;
};

}  // namespace quillmar
