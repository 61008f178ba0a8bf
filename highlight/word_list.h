// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// The one ordering of word lists: ASCII letters compare without case, every
// other byte by its value. Negative, zero or positive, as strcmp.
int CompareTextNoCase(std::string_view a, std::string_view b);

// A–Z become a–z; every other byte stays.
inline char LowerAscii(char ch) {
  return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}
std::string LowerAscii(std::string_view text);

// A word list: the lines of its file, in the file's order, never sorted.
class TWordList {
 public:
  TWordList() = default;
  explicit TWordList(std::vector<std::string> entries) : FEntries(std::move(entries)) {}

  static TWordList Load(const std::filesystem::path& path);

  // Binary search over the entries in file order, comparing without case. In a
  // file that is out of order a word that stands in it can be missed.
  bool Contains(std::string_view word) const;

  const std::vector<std::string>& Entries() const { return FEntries; }

 private:
  std::vector<std::string> FEntries;
};

// The words a TWordList's binary search finds, in a hash table: the same
// answers as TWordList::Contains for every word, at a fraction of the cost.
// A word is found by the search exactly when one of its probes equals it, so
// the findable words are the entries whose own search finds them.
class TWordSet {
 public:
  explicit TWordSet(const TWordList& list);

  // word must already be lower-cased and not empty.
  bool ContainsLower(std::string_view word) const {
    if (word.size() < 32 ? !(FLengths & (1u << word.size())) : !FHasLongWords) return false;
    std::uint32_t slot = Hash(word) & FMask;
    for (;;) {
      const auto& entry = FSlots[slot];
      if (entry.empty()) return false;
      if (entry == word) return true;
      slot = (slot + 1) & FMask;
    }
  }

 private:
  static std::uint32_t Hash(std::string_view word) {
    std::uint32_t h = 2166136261u;
    for (char ch : word) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    return h;
  }

  std::vector<std::string> FSlots;
  std::uint32_t FMask = 0;
  std::uint32_t FLengths = 0;  // bit n set when some findable word has n characters
  bool FHasLongWords = false;  // some findable word has 32 characters or more
};

}  // namespace quillmar
