// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "base/char_class.h"

namespace quillmar {
namespace {

// The sixteen-at-a-time masks must say of every byte what the byte-by-byte
// test says: each byte value in each place of a block, among bytes of both
// answers.
template <typename Set>
void ExpectMasksAgreeForEveryByte() {
  for (int value = 0; value < 256; ++value) {
    const char ch = static_cast<char>(value);
    for (std::size_t place = 0; place < 16; ++place) {
      std::string text =
          "aZ_9 .\x80\xFF"
          "aZ_9 .\x80\xFF";
      text[place] = ch;
      std::string block = text + text + text + text;
      const TBlockMasks<Set> masks(block, 0);
      for (std::size_t i = 0; i < 64; ++i) {
        ASSERT_EQ((masks.Identifiers >> i) & 1, IsIdentifierChar(block[i]) ? 1u : 0u)
            << "byte " << value << " at " << i;
        ASSERT_EQ((masks.Stops_ >> i) & 1, Set::Contains(block[i]) ? 1u : 0u)
            << "byte " << value << " at " << i;
      }
    }
  }
}

TEST(CharClass, BlockMasksAgreeWithTheByteTests) {
  ExpectMasksAgreeForEveryByte<TByteSet<false, '"', '/'>>();
  ExpectMasksAgreeForEveryByte<TByteSet<true, '\'', '{'>>();
}

TEST(CharClass, IdentifierSkipStopsAtTheFirstOtherByte) {
  for (int value = 0; value < 256; ++value) {
    const std::string text =
        std::string(20, 'a') + static_cast<char>(value) + "bbbbbbbbbbbbbbbbbbbb";
    const bool identifier = IsIdentifierChar(static_cast<char>(value));
    EXPECT_EQ(TIdentifierChars::SkipFrom(text, 3), identifier ? text.size() : 20u) << value;
  }
}

}  // namespace
}  // namespace quillmar
