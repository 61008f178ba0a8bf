// SPDX-License-Identifier: MIT
// The word table on any word lists.
//
// Input: a byte giving the number of lists (1 to 4), each list as a length
// byte and its bytes (entries one a line, in any order), then words to look
// up, one a line.
//
// Property: for every entry of every list, the same in other case, and every
// word looked up, the table says a list holds the word exactly when that
// list's binary search finds it, and gives the word lower-cased.

#include <cstdint>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "base/text_file.h"
#include "fuzz/fuzz_support.h"
#include "highlight/word_list.h"

namespace quillmar::fuzz {
namespace {

std::string OtherCase(std::string_view word) {
  std::string flipped(word);
  for (char& ch : flipped)
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))
      ch = static_cast<char>(ch ^ 0x20);
  return flipped;
}

void Run(TInput& input) {
  const std::size_t count = 1 + input.Byte() % 4;
  std::vector<TWordList> lists;
  for (std::size_t i = 0; i < count; ++i)
    lists.emplace_back(SplitAllLines(input.Text(256)));
  std::vector<const TWordList*> pointers;
  for (const TWordList& list : lists)
    pointers.push_back(&list);
  const TWordTable table(pointers);

  std::vector<std::string> words = SplitAllLines(input.Rest());
  for (const TWordList& list : lists)
    for (const std::string& entry : list.Entries()) {
      words.push_back(entry);
      words.push_back(OtherCase(entry));
    }
  for (const std::string& word : words) {
    if (word.empty())
      continue;
    unsigned expected = 0;
    for (std::size_t i = 0; i < lists.size(); ++i)
      if (lists[i].Contains(word))
        expected |= 1u << i;
    const TWordTable::THit hit = table.Find(word);
    QUILLMAR_FUZZ_CHECK(hit.Lists == expected, "lists " + std::to_string(hit.Lists) + " for " +
                                                   Printable(word) + ", searches say " +
                                                   std::to_string(expected));
    QUILLMAR_FUZZ_CHECK(expected == 0 || hit.Lower == LowerAscii(word),
                        "lower-cased as " + Printable(hit.Lower));
  }
}

}  // namespace
}  // namespace quillmar::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillmar::fuzz::TInput input(data, size);
  quillmar::fuzz::Run(input);
  return 0;
}
