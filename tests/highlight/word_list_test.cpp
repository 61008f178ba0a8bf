// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "base/text_file.h"
#include "highlight/word_list.h"
#include "tests/support/temp_folder.h"

namespace quillmar {
namespace {

TEST(WordList, CompareIgnoresOnlyTheCaseOfAsciiLetters) {
  struct {
    std::string_view a, b;
    int order;
  } cases[] = {
      {"int", "INT", 0},   {"int", "inta", -1}, {"_a", "a", -1},  // underscore before letters
      {"9", "_", -1},      {"Z", "_", 1},       {"a ", "a", 1},   // a blank counts
      {"\xe9", "\xc9", 1},  // bytes past ASCII keep their case
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareTextNoCase(c.a, c.b), c.order) << c.a << " / " << c.b;
    EXPECT_EQ(CompareTextNoCase(c.b, c.a), -c.order) << c.b << " / " << c.a;
  }
}

TEST(WordList, BinarySearchFollowsTheFileOrder) {
  const TWordList out_of_order({"while", "if", "int"});
  EXPECT_TRUE(out_of_order.Contains("int"));     // probes if, then int
  EXPECT_FALSE(out_of_order.Contains("while"));  // probes if, then int, then nothing

  const TWordList list({" int", "begin", "end", "NULL", "void "});
  EXPECT_TRUE(list.Contains("null"));
  EXPECT_TRUE(list.Contains("END"));
  EXPECT_FALSE(list.Contains("int"));   // a blank before the entry
  EXPECT_FALSE(list.Contains("void"));  // a blank behind it
  EXPECT_FALSE(TWordList(std::vector<std::string>{}).Contains("a"));
}

TEST(WordList, LoadsAFileLineByLine) {
  test::TTempFolder folder;
  folder.Write("list.txt", "Begin\r\nend\nnil");
  folder.Write("empty.txt", "");
  EXPECT_EQ(TWordList::Load(folder.Path() / "list.txt").Entries(),
            (std::vector<std::string>{"Begin", "end", "nil"}));
  EXPECT_TRUE(TWordList::Load(folder.Path() / "empty.txt").Entries().empty());
}

// The hash table must answer exactly as the binary search, also for lists that
// are out of order or hold duplicates, blanks and long words.
TEST(WordList, WordTableAgreesWithTheBinarySearch) {
  std::mt19937 random(7);
  const std::string alphabet = "abcAB_1 ";
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> entries;
    int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) {
      std::string word;
      int length = static_cast<int>(random() % 4) + (random() % 20 == 0 ? 33 : 0);
      for (int j = 0; j < length; ++j)
        word += alphabet[random() % alphabet.size()];
      entries.push_back(word);
    }
    if (random() % 2)
      std::sort(entries.begin(), entries.end(),
                [](auto& a, auto& b) { return CompareTextNoCase(a, b) < 0; });
    const TWordList list(entries);
    const TWordTable table({&list});
    std::vector<std::string> probes = entries;
    for (int i = 0; i < 20; ++i) {
      std::string word;
      for (int j = 0, n = static_cast<int>(random() % 4) + 1; j < n; ++j)
        word += alphabet[random() % 4];
      probes.push_back(word);
    }
    for (const auto& probe : probes) {
      if (probe.empty())
        continue;
      EXPECT_EQ(table.Find(probe).Lists != 0, list.Contains(probe)) << probe;
    }
  }
}

// The shipped lists are searched by binary search, so they must be in the
// lookup's order and hold no blank or empty entries.
// Words alike in their first, middle and last letter and their length: with
// a hash of those alone every word would probe past all the others.
TEST(WordList, WordTableProbesStayShortForWordsThatLookAlike) {
  std::vector<std::string> words;
  for (int i = 0; i < 40000; ++i) {
    const std::string low = std::to_string(1000000 + i), high = std::to_string(2000000 + i);
    std::string word = "a" + low + "m" + high + "z";
    word[word.size() / 2] = 'm';
    words.push_back(std::move(word));
  }
  std::sort(words.begin(), words.end(),
            [](const std::string& a, const std::string& b) { return CompareTextNoCase(a, b) < 0; });
  const TWordList list(words);
  const TWordTable table({&list});
  EXPECT_LT(table.LongestProbe(), 64u);
  EXPECT_EQ(table.Find(words[12345]).Lists, 1u);
  std::string upper = words[12345];
  upper[0] = 'A';
  EXPECT_EQ(table.Find(upper).Lists, 1u);
  EXPECT_EQ(table.Find("a0000000m0000000z").Lists, 0u);
}

// A word inside a text is loaded together with the bytes after it, which
// must not count: every piece of a text, up to past the longest key, answers
// as the same word on its own.
TEST(WordList, WordsInsideATextAreFoundAsOnTheirOwn) {
  std::vector<std::string> entries = {
      "begin", "end", "x", "Program", "reinterpret_cast", "abcdefghijklmnopq", "a_9"};
  std::sort(entries.begin(), entries.end(),
            [](const std::string& a, const std::string& b) { return CompareTextNoCase(a, b) < 0; });
  const TWordList list(entries);
  const TWordTable table({&list});
  const std::string text =
      "BEGIN endx X REINTERPRET_cast ABCdefghijklmnopq a_9 A_90 program\x80"
      "end" +
      std::string(40, ' ');
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    for (std::size_t size = 1; size <= 18 && pos + size <= text.size(); ++size) {
      const std::string alone = text.substr(pos, size);
      const TWordTable::THit hit =
          table.Find(std::string_view(text).substr(pos, size), text.data() + text.size());
      ASSERT_EQ(hit.Lists, table.Find(alone).Lists) << alone;
      ASSERT_EQ(hit.Lists != 0, list.Contains(alone)) << alone;
      if (hit.Lists != 0) {
        EXPECT_EQ(hit.Lower, LowerAscii(alone));
      }
    }
  }
}

TEST(WordList, ShippedListsAreSortedAndClean) {
  for (const char* name : {"keyword.txt", "reserved_words.txt", "directives.txt"}) {
    const auto lines =
        ReadDataFileLines(std::filesystem::path(QUILLMAR_SOURCE_DIR) / "data" / name);
    ASSERT_FALSE(lines.empty()) << name;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_FALSE(lines[i].empty()) << name << " line " << i + 1;
      EXPECT_EQ(lines[i].find_first_of(" \t"), std::string::npos) << name << " line " << i + 1;
      if (i > 0) {
        EXPECT_LT(CompareTextNoCase(lines[i - 1], lines[i]), 0)
            << name << ": " << lines[i - 1] << " before " << lines[i];
      }
    }
  }
}

}  // namespace
}  // namespace quillmar
