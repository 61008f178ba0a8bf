// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillmar {

// An INI file: sections of key=value lines. Reads never fail: a missing file,
// section or key gives the default. Each write rewrites the whole file through
// a temporary file renamed over it, keeping every other section, key and
// comment in its place; a file that cannot be written throws
// std::runtime_error naming it.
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

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);  // "1" or "0"

 private:
  std::filesystem::path FPath;
};

}  // namespace quillmar
