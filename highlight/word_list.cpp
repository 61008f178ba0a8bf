// SPDX-License-Identifier: MIT
#include "highlight/word_list.h"

#include <algorithm>
#include <unordered_set>

#include "highlight/text_file.h"

namespace quillmar {

int CompareTextNoCase(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    auto x = static_cast<unsigned char>(LowerAscii(a[i]));
    auto y = static_cast<unsigned char>(LowerAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& ch : lower) ch = LowerAscii(ch);
  return lower;
}

TWordList TWordList::Load(const std::filesystem::path& path) {
  return TWordList(ReadDataFileLines(path));
}

bool TWordList::Contains(std::string_view word) const {
  std::int64_t low = 0;
  std::int64_t high = static_cast<std::int64_t>(FEntries.size()) - 1;
  while (low <= high) {
    std::int64_t mid = (low + high) / 2;
    int order = CompareTextNoCase(FEntries[static_cast<std::size_t>(mid)], word);
    if (order < 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
      if (order == 0) return true;
    }
  }
  return false;
}

TWordSet::TWordSet(const TWordList& list) {
  std::unordered_set<std::string> findable;
  for (const auto& entry : list.Entries()) {
    std::string lower = LowerAscii(entry);
    if (!lower.empty() && list.Contains(lower)) findable.insert(std::move(lower));
  }

  std::size_t slots = 16;
  while (slots < findable.size() * 4) slots *= 2;  // at most a quarter full: short probes
  FSlots.assign(slots, std::string());
  FMask = static_cast<std::uint32_t>(slots - 1);
  for (const auto& word : findable) {
    std::uint32_t slot = Hash(word) & FMask;
    while (!FSlots[slot].empty()) slot = (slot + 1) & FMask;
    FSlots[slot] = word;
    if (word.size() < 32)
      FLengths |= 1u << word.size();
    else
      FHasLongWords = true;
  }
}

}  // namespace quillmar
