// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "highlight/highlight_context.h"

namespace quillmar {

// The one ordering of word lists: ASCII letters compare without case, every
// other byte by its value. Negative, zero or positive, as strcmp.
int CompareTextNoCase(std::string_view a, std::string_view b);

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

// The words that one or more word lists' binary searches find, in one hash
// table: the same answers as TWordList::Contains for every word, at a fraction
// of the cost. A word is found by a search exactly when one of its probes
// equals it, so a list's findable words are its entries whose own search
// finds them.
class TWordTable {
 public:
  explicit TWordTable(const std::vector<const TWordList*>& lists);

  struct THit {
    unsigned Lists = 0;      // bit i set when list i holds the word
    std::string_view Lower;  // the word lower-cased, while the table lives
  };

  // Which lists hold word, in any case. word must not be empty.
  THit Find(std::string_view word) const {
    const std::size_t size = word.size();
    if (size >= kSlotText)
      return FindLong(word);
    if (!(FLengths[static_cast<unsigned char>(LowerAscii(word[0]))] >> size & 1u))
      return {};
    for (std::uint32_t slot = Hash(word) >> FShift;; slot = (slot + 1) & FMask) {
      const TSlot& entry = FSlots[slot];
      if (entry.Size == 0)
        return {};
      if (entry.Size == size && EqualsLower(entry.Text, word))
        return {entry.Lists, std::string_view(entry.Text, size)};
    }
  }

  // The most slots one word's insertion looked at: for tests of the hash.
  std::size_t LongestProbe() const { return FLongestProbe; }

 private:
  static constexpr std::size_t kSlotText = 30;
  struct TSlot {
    std::uint8_t Size = 0;  // 0 for a free slot
    std::uint8_t Lists = 0;
    char Text[kSlotText];  // lower-cased
  };

  // Every byte of the word counts, so no list of words, however alike, makes
  // the probes long. Bytes are folded with 0x20, which takes A-Z onto a-z (and
  // may join some other pairs, which the compare then tells apart); eight at a
  // time, spread by multiplications.
  static std::uint32_t Hash(std::string_view word) {
    constexpr std::uint64_t kFold = 0x2020202020202020u;
    constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15u;
    const char* at = word.data();
    std::size_t left = word.size();
    std::uint64_t hash = left * kSpread;
    for (; left > 8; left -= 8, at += 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, at, 8);
      hash = (hash ^ (chunk | kFold)) * kSpread;
    }
    // The last one to eight bytes in two loads that may overlap: the length,
    // already in the hash, tells the cases apart.
    std::uint64_t chunk = 0;
    if (left >= 4) {
      std::uint32_t first, last;
      std::memcpy(&first, at, 4);
      std::memcpy(&last, at + left - 4, 4);
      chunk = first | std::uint64_t{last} << 32;
    } else if (left != 0) {
      chunk = static_cast<unsigned char>(at[0]) |
              std::uint64_t{static_cast<unsigned char>(at[left / 2])} << 8 |
              std::uint64_t{static_cast<unsigned char>(at[left - 1])} << 16;
    }
    // A multiplication carries every bit of what it is given into the top
    // bits, which pick the slot.
    return static_cast<std::uint32_t>(((hash ^ (chunk | kFold)) * kSpread) >> 32);
  }

  static bool EqualsLower(const char* lower, std::string_view word) {
    for (std::size_t i = 0; i < word.size(); ++i)
      if (lower[i] != LowerAscii(word[i]))
        return false;
    return true;
  }

  THit FindLong(std::string_view word) const;
  void Add(const std::string& lower, unsigned in_list);  // in_list: the list's bit

  std::vector<TSlot> FSlots;
  std::uint32_t FShift = 32;  // the hash's top bits pick the slot
  std::uint32_t FMask = 0;
  std::size_t FLongestProbe = 0;
  // For each first letter, bit n set when a findable word of n characters
  // begins with it: most words of a source are turned away here.
  std::array<std::uint32_t, 256> FLengths{};
  std::map<std::string, unsigned, std::less<>> FLongWords;  // too long for a slot
};

// The word lists of a highlighter, each from the first data folder that holds
// it, in one table: list i of the table is the file named i-th. All files are
// looked for before any is read; for the first that no folder holds, shows
// "Can't load <name>!!" with the folders tried and gives nothing. A file that exists but cannot be
// read throws an error naming it.
std::optional<TWordTable> LoadWordTable(const THighlightContext& context,
                                        std::initializer_list<const char*> file_names);

}  // namespace quillmar
