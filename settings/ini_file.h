// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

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
// The lines of an INI file, and the byte-order mark before them, if any.
struct TIniLines {
  std::string Bom;
  std::vector<std::string> Lines;
};

class TIniFile {
 public:
  explicit TIniFile(std::filesystem::path path);  // does not touch the file

  const std::filesystem::path& FileName() const { return FPath; }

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
  void BeginUpdate();
  void EndUpdate();
  void CancelUpdate();

 private:
  std::filesystem::path FPath;
  std::optional<TIniLines> FPending;  // the file's lines during an update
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
