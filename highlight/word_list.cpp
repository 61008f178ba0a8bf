// SPDX-License-Identifier: MIT
#include "highlight/word_list.h"

#include <algorithm>
#include <map>
#include <utility>

#include "base/text_file.h"

namespace quillmar {

int CompareTextNoCase(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    auto x = static_cast<unsigned char>(LowerAscii(a[i]));
    auto y = static_cast<unsigned char>(LowerAscii(b[i]));
    if (x != y)
      return x < y ? -1 : 1;
  }
  if (a.size() == b.size())
    return 0;
  return a.size() < b.size() ? -1 : 1;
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
      if (order == 0)
        return true;
    }
  }
  return false;
}

TWordTable::TWordTable(const std::vector<const TWordList*>& lists) {
  std::size_t entries = 0;
  for (const TWordList* list : lists)
    entries += list->Entries().size();
  std::uint32_t bits = 4;
  while ((std::size_t{1} << bits) < entries * 4)  // a quarter full at most: short probes
    ++bits;
  FSlots.assign(std::size_t{1} << bits, TSlot{});
  FShift = 32 - bits;
  FMask = (1u << bits) - 1;

  for (std::size_t i = 0; i < lists.size(); ++i) {
    for (const std::string& entry : lists[i]->Entries()) {
      const std::string lower = LowerAscii(entry);
      if (!lower.empty() && lists[i]->Contains(lower))
        Add(lower, 1u << i);
    }
  }
}

void TWordTable::Add(const std::string& lower, unsigned in_list) {
  if (lower.size() >= kSlotText) {
    FLongWords[lower] |= in_list;
    return;
  }
  std::uint32_t slot = Hash(lower) >> FShift;
  std::size_t probes = 1;
  while (FSlots[slot].Size != 0 &&
         !(FSlots[slot].Size == lower.size() && EqualsLower(FSlots[slot].Text, lower))) {
    slot = (slot + 1) & FMask;
    ++probes;
  }
  FLongestProbe = std::max(FLongestProbe, probes);
  TSlot& entry = FSlots[slot];
  entry.Size = static_cast<std::uint8_t>(lower.size());
  entry.Lists = static_cast<std::uint8_t>(entry.Lists | in_list);
  lower.copy(entry.Text, lower.size());
  FLengths[static_cast<unsigned char>(lower[0])] |= 1u << lower.size();
}

TWordTable::THit TWordTable::FindLong(std::string_view word) const {
  auto found = FLongWords.find(LowerAscii(word));
  if (found == FLongWords.end())
    return {};
  return {found->second, found->first};
}

std::optional<TWordTable> LoadWordTable(const THighlightContext& context,
                                        std::initializer_list<const char*> file_names) {
  std::vector<std::filesystem::path> paths;
  for (const char* name : file_names) {
    std::optional<std::filesystem::path> path = context.DataFolders.Find(name);
    if (!path) {
      if (context.ShowMessage)
        context.ShowMessage(MissingDataFileMessage(name, context.DataFolders));
      return std::nullopt;
    }
    paths.push_back(std::move(*path));
  }
  std::vector<TWordList> lists;
  for (const std::filesystem::path& path : paths)
    lists.push_back(TWordList::Load(path));
  std::vector<const TWordList*> pointers;
  for (const TWordList& list : lists)
    pointers.push_back(&list);
  return TWordTable(pointers);
}

}  // namespace quillmar
