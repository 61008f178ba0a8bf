// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "base/char_class.h"

namespace quillmar {
namespace {

// Checks the skip over identifier characters against IsIdentifierChar for all 256 byte values,
// each at index 20 between letters: the skip runs to the end or stops there.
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
