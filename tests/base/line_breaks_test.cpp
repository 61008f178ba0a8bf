// SPDX-License-Identifier: MIT
#include "base/line_breaks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quillmar {
namespace {

std::uint64_t CountedByteByByte(std::string_view text, std::size_t from, std::size_t to) {
  std::uint64_t count = 0;
  for (std::size_t i = from; i < to; ++i)
    count += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
  return count;
}

// Random texts of breaks of every kind, counted over every part, against the
// count byte by byte: the blocks' edges, a CR LF across a part's end, and more
// than 255 blocks, where the byte counters are summed.
TEST(LineBreaks, CountsAgreeWithTheBytesAtEveryEdge) {
  std::mt19937 random(7);
  const char bytes[] = {'\r', '\n', 'a', ' ', '\r', '\n'};
  for (const std::size_t size : {0, 1, 15, 16, 17, 33, 4081, 4096, 9000}) {
    std::string text(size, 'x');
    for (char& ch : text)
      ch = bytes[random() % sizeof bytes];
    for (int trial = 0; trial < 30; ++trial) {
      std::size_t from = size == 0 ? 0 : random() % (size + 1);
      std::size_t to = size == 0 ? 0 : random() % (size + 1);
      if (from > to)
        std::swap(from, to);
      if (trial == 0)
        from = 0, to = size;
      SCOPED_TRACE(testing::Message() << size << ": " << from << " to " << to);
      EXPECT_EQ(CountLineBreaks(text, from, to), CountedByteByByte(text, from, to));
    }
  }
  const std::string many(300 * 16 + 5, '\n');
  EXPECT_EQ(CountLineBreaks(many), many.size());
}

}  // namespace
}  // namespace quillmar
