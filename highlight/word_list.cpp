// SPDX-License-Identifier: MIT
#include "highlight/word_list.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "base/data_file.h"

namespace quillmar {

// Turns word files into one hash table that tells, for a word in whatever case, which lists hold
// it. Loading reads each file into a list, and the table's constructor inserts the entries that
// their own list's binary search finds. Words of up to 32 bytes sit in slots probed one after
// another from a home slot, longer ones in a map. Lookups rely on the padding, hash and reach that
// insertion laid down, so the two sides must change together.
int CompareTextNoCase(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    auto x = static_cast<unsigned char>(LowerAscii(a[i]));
    auto y = static_cast<unsigned char>(LowerAscii(b[i]));
    if (x != y)
      return x < y ? -1 : 1;
  }
  // With equal common parts the shorter text comes first: "do" before "double".
  if (a.size() == b.size())
    return 0;
  return a.size() < b.size() ? -1 : 1;
}

TWordList TWordList::Load(const std::filesystem::path& path) {
  return TWordList(ReadDataLines(path));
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
  // The slot count is a power of two, so a mask can wrap a probe: 100 entries give 512 slots, a
  // shift of 55 and a mask of 511.
  std::uint32_t bits = 4;
  while ((std::size_t{1} << bits) < entries * 4)  // a quarter full at most: short probes
    ++bits;
  FKeys.resize(std::size_t{1} << bits);
  FMeta.resize(std::size_t{1} << bits);
  FShift = 64 - bits;
  FMask = (1u << bits) - 1;

  for (std::size_t i = 0; i < lists.size(); ++i) {
    for (const std::string& entry : lists[i]->Entries()) {
      const std::string lower = LowerAscii(entry);
      // An entry its own list's search misses is left out, so the table answers as Contains does.
      if (!lower.empty() && lists[i]->Contains(lower))
        Add(lower, 1u << i);
    }
  }
}

namespace {

std::uint64_t Lane(const char* key, std::size_t index) {
  std::uint64_t lane;
  std::memcpy(&lane, key + 8 * index, 8);
  return lane;
}

}  // namespace

// A free slot has size 0 and so matches no word. The zero padding lets whole keys be compared
// whatever the word's length.
bool TWordTable::HoldsKey(std::uint32_t slot, const TFullKey& key, std::size_t size) const {
  if (FMeta[slot].Size != size)
    return false;
  if (size <= kShortKey)
    return std::memcmp(FKeys[slot].Bytes, key.Bytes, kShortKey) == 0;
  return std::memcmp(FFullKeys[slot].Bytes, key.Bytes, kKeySize) == 0;
}

void TWordTable::Add(const std::string& lower, unsigned in_list) {
  if (lower.size() > kKeySize) {
    FLongWords[lower] |= in_list;
    return;
  }
  if (lower.size() <= kShortKey)
    FStarts[lower.size()][Bucket(lower[0])] |= 1u << SecondBucket(lower);
  TFullKey key;
  lower.copy(key.Bytes, lower.size());
  const std::uint32_t home =
      SlotOf(Lane(key.Bytes, 0), Lane(key.Bytes, 1), Lane(key.Bytes, 2), Lane(key.Bytes, 3));
  std::uint32_t slot = home, beyond = 0;
  // Stops at a free slot or at the same word from an earlier list, whose entry then gains this
  // list's bit. The spare slots guarantee an end.
  while (FMeta[slot].Size != 0 && !HoldsKey(slot, key, lower.size())) {
    slot = (slot + 1) & FMask;
    ++beyond;
  }
  FLongestProbe = std::max<std::size_t>(FLongestProbe, beyond + 1);
  // The reach belongs to the home slot, not to the one filled: with home 5 and slots 5 and 6
  // taken, the word lands in 7 and slot 5's reach becomes at least 2.
  FMeta[home].Reach = std::max(FMeta[home].Reach, beyond);
  FMeta[slot].Size = static_cast<std::uint8_t>(lower.size());
  FMeta[slot].Lists = static_cast<std::uint8_t>(FMeta[slot].Lists | in_list);
  std::memcpy(FKeys[slot].Bytes, key.Bytes, kShortKey);
  if (lower.size() > kShortKey) {
    if (FFullKeys.empty())
      FFullKeys.resize(FKeys.size());
    FFullKeys[slot] = key;
  }
}

TWordTable::THit TWordTable::FindPadded(std::string_view word) const {
  const std::size_t size = word.size();
  if (size > kKeySize)
    return FindLong(word);
  if (size > kShortKey && FFullKeys.empty())
    return {};
  TFullKey key;
  for (std::size_t i = 0; i < size; ++i)
    key.Bytes[i] = LowerAscii(word[i]);
  const std::uint32_t home =
      SlotOf(Lane(key.Bytes, 0), Lane(key.Bytes, 1), Lane(key.Bytes, 2), Lane(key.Bytes, 3));
  for (std::uint32_t slot = home, left = FMeta[home].Reach;; slot = (slot + 1) & FMask) {
    if (HoldsKey(slot, key, size)) {
      // The view must point into the table, as the local key is gone after the return.
      const char* lower = size <= kShortKey ? FKeys[slot].Bytes : FFullKeys[slot].Bytes;
      return {FMeta[slot].Lists, std::string_view(lower, size)};
    }
    if (left-- == 0)
      return {};
  }
}

TWordTable::THit TWordTable::FindLong(std::string_view word) const {
  if (FLongWords.empty())
    return {};
  auto found = FLongWords.find(LowerAscii(word));
  if (found == FLongWords.end())
    return {};
  return {found->second, found->first};
}

std::optional<TWordTable> LoadWordTable(const THighlightContext& context,
                                        std::span<const char* const> file_names) {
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
  // Pointers are taken once the vector is complete, since growing it could move the lists.
  std::vector<const TWordList*> pointers;
  for (const TWordList& list : lists)
    pointers.push_back(&list);
  // The table copies the words it keeps, so the lists may go when this returns.
  return TWordTable(pointers);
}

}  // namespace quillmar
