// SPDX-License-Identifier: MIT
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// The bytes of a cache file as they are made: numbers in the machine's own
// order (a cache is read by the build that wrote it), texts with their
// length before them.
class TBinaryWriter {
 public:
  template <typename T>
  void Number(T value) {
    const char* bytes = reinterpret_cast<const char*>(&value);
    FBytes.append(bytes, sizeof value);
  }
  void Text(std::string_view text) {
    Number(static_cast<std::uint32_t>(text.size()));
    FBytes.append(text);
  }
  const std::string& Bytes() const { return FBytes; }

 private:
  std::string FBytes;
};

// Reads them back; any read past the end or of a size past reason makes
// Good false, and every read after it gives nothing.
class TBinaryReader {
 public:
  explicit TBinaryReader(std::string_view bytes) : FBytes(bytes) {}
  template <typename T>
  T Number() {
    T value{};
    if (!FGood || FBytes.size() - FAt < sizeof value) {
      FGood = false;
      return value;
    }
    std::memcpy(&value, FBytes.data() + FAt, sizeof value);
    FAt += sizeof value;
    return value;
  }
  std::string Text() { return std::string(TextView()); }
  // The same in the bytes read, which it lives as long as.
  std::string_view TextView() {
    const auto size = Number<std::uint32_t>();
    if (!FGood || FBytes.size() - FAt < size) {
      FGood = false;
      return {};
    }
    const std::string_view text = FBytes.substr(FAt, size);
    FAt += size;
    return text;
  }
  // A count of items of at least one byte each: no more than there are bytes.
  std::uint32_t Count() {
    const auto count = Number<std::uint32_t>();
    if (count > FBytes.size() - FAt)
      FGood = false;
    return FGood ? count : 0;
  }
  bool Good() const { return FGood; }
  bool AtEnd() const { return FAt == FBytes.size(); }

 private:
  std::string_view FBytes;
  std::size_t FAt = 0;
  bool FGood = true;
};

// What says that a file is the one a cache was made from: its size and time
// of change; none for a file that is not there.
struct TFileStamp {
  std::uint64_t Size = 0;
  std::int64_t ChangedNs = -1;
  bool operator==(const TFileStamp&) const = default;
};

inline TFileStamp StampOf(const std::filesystem::path& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0)
    return {};
  return {static_cast<std::uint64_t>(status.st_size),
          static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

// The user's cache folder of the definitions ($XDG_CACHE_HOME, else
// ~/.cache, then quillmar/definitions); empty when there is no home.
std::filesystem::path DefinitionCacheFolder();

// A cache file's bytes, or none; and the bytes written whole under a
// temporary name and renamed over it, the folder made first. A cache that
// cannot be read or written is only not there: nothing fails for it.
std::optional<std::string> ReadCacheFile(const std::filesystem::path& path);
void WriteCacheFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace quillmar
