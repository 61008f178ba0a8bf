// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// An INI text in memory, in the format TIniFile describes, looked through
// once: its section headers as it is made, a section's keys when it is first
// read or written, so each read then costs the same, however long the text.
// For many reads of one file (TIniFile::Read), and for INI files that are data
// (themes). A read may look a section through, so one text is not for several
// threads at once.
class TIniText {
 public:
  TIniText();
  explicit TIniText(std::string text);  // a file's bytes
  TIniText(TIniText&&) noexcept;
  TIniText& operator=(TIniText&&) noexcept;
  ~TIniText();

  std::string ReadString(std::string_view section, std::string_view key,
                         const std::string& default_value) const;
  int ReadInteger(std::string_view section, std::string_view key, int default_value) const;
  bool ReadBool(std::string_view section, std::string_view key, bool default_value) const;

 private:
  friend class TIniFile;
  struct TData;

  // Sets a value already checked and encoded, as TIniFile writes it.
  void Set(std::string_view section, std::string_view key, std::string_view stored);
  // The whole text again: the byte-order mark, then every line and CR LF.
  std::string Text() const;

  std::unique_ptr<TData> FData;
};

// An INI file: sections of key=value lines. Reads never fail: a missing or
// unreadable file, section or key gives the default. Each write, or each
// update of several (see BeginUpdate), rewrites the whole file through a
// temporary file renamed over it, keeping every other section, key and
// comment in its place; a file that cannot be written throws
// std::runtime_error naming it, and so does a file that exists but cannot be
// read, which is left as it is rather than replaced.
//
// The format:
// - Lines end in CR LF, LF or CR; a written file has CR LF after every line.
// - "[name]" starts a section; a line whose first non-blank character is ";"
//   or "#" is a comment. Comments, blank lines and lines of no known form are
//   kept as they stand. Nothing after a value counts as a comment.
// - Section names and keys match without regard to ASCII case. Only the first
//   section of a name and the first key of a name within it count.
// - Blanks (spaces, tabs) around section names, keys and values are ignored.
//   A value that begins and ends with '"' loses that one pair of quotes, and a
//   written value that has a blank at either end, or such quotes, is quoted,
//   so every value reads back exactly as written. A value ends at a NUL.
// - A UTF-8 byte-order mark at the start of the file is skipped, and kept
//   when the file is rewritten.
// - A file that is not a regular file (a FIFO, a device) is never opened: it
//   reads as no file, and writing it throws.
// - A changed key keeps its line and the text up to its value; a new key goes
//   after the last key of its section, a new section at the end of the file.
class TIniFile {
 public:
  explicit TIniFile(std::filesystem::path path);  // does not touch the file
  TIniFile(TIniFile&&) noexcept;
  TIniFile& operator=(TIniFile&&) noexcept;
  ~TIniFile();

  const std::filesystem::path& FileName() const { return FPath; }

  // The file as it is now, read once for many reads; a missing or unreadable
  // file gives the empty text.
  TIniText Read() const;

  // At most 2,047 characters of a value; a key present with an empty value
  // gives the empty text.
  std::string ReadString(std::string_view section, std::string_view key,
                         const std::string& default_value) const;
  // Decimal, or hexadecimal after "0x"/"0X" in a text longer than two
  // characters; anything else gives the default.
  int ReadInteger(std::string_view section, std::string_view key, int default_value) const;
  // An integer, non-zero for true.
  bool ReadBool(std::string_view section, std::string_view key, bool default_value) const;

  // A value holding a line break or a NUL cannot be stored and throws
  // std::runtime_error, leaving the file as it was. A section or key that
  // would not read back as itself throws std::invalid_argument.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);  // "1" or "0"

  // A group of writes that reaches the file in one write: BeginUpdate reads
  // the file (and throws as a write would), the writes and reads that follow
  // use that copy in memory, and EndUpdate writes it, once. CancelUpdate
  // drops the copy, leaving the file as it was. TIniUpdate does this for a
  // scope.
  //
  // Writers take turns: from the read of a write, or of BeginUpdate, to the
  // file written, no other TIniFile of this or another process writes the
  // same file (an advisory lock on it, where the file system has locks). So
  // two saves at once leave the whole of one or of the other, the second made
  // from the first, even where the file is written in place.
  void BeginUpdate();
  void EndUpdate();
  void CancelUpdate();

 private:
  class TWriteTurn;

  std::filesystem::path FPath;
  std::optional<TIniText> FPending;   // the file's text during an update
  std::unique_ptr<TWriteTurn> FTurn;  // held from BeginUpdate to its end
};

// An update of the file for as long as it lives: Commit writes it, and one
// that ends without Commit, by an error for instance, writes nothing.
class TIniUpdate {
 public:
  explicit TIniUpdate(TIniFile& ini) : FIni(ini) { FIni.BeginUpdate(); }
  ~TIniUpdate() {
    if (!FCommitted)
      FIni.CancelUpdate();
  }
  TIniUpdate(const TIniUpdate&) = delete;
  TIniUpdate& operator=(const TIniUpdate&) = delete;

  void Commit() {
    FCommitted = true;
    FIni.EndUpdate();
  }

 private:
  TIniFile& FIni;
  bool FCommitted = false;
};

}  // namespace quillmar
