// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "highlight/string_writer.h"
#include "tests/highlight/string_reader.h"

namespace quillmar {
namespace {

// The reader steps on only past a character that is not NUL, so reading an empty text returns NUL
// and leaves Position at 0.
TEST(StringReader, EmptyTextIsAtItsEndAtOnce) {
  TStringReader reader("");
  EXPECT_TRUE(reader.EndOfText());
  EXPECT_EQ(reader.NextChar(), '\0');
  EXPECT_EQ(reader.PeekChar(), '\0');
  EXPECT_EQ(reader.Position, 0);
}

TEST(StringReader, StaysAtTheEndOnceThere) {
  TStringReader reader("ab");
  EXPECT_EQ(reader.PeekChar(), 'a');
  EXPECT_EQ(reader.NextChar(), 'a');
  EXPECT_EQ(reader.NextChar(), 'b');
  // The end is found by Position being equal to the text's size, here 2, so one step past it would
  // make EndOfText false again and the next read go out of bounds.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(reader.NextChar(), '\0');
    EXPECT_EQ(reader.Position, 2);
  }
  reader.SetText("c");
  EXPECT_EQ(reader.Position, 0);
  EXPECT_EQ(reader.NextChar(), 'c');
}

// A negative start is raised to 0 before the count is applied, and the count is not shortened for
// it: {-3, 2} gives "he". For {3, 10} the count becomes min(10, 5 - 3) = 2, giving "lo".
TEST(StringReader, ExtractCutsItsArgumentsBackToTheText) {
  const TStringReader reader("hello");
  struct {
    std::int64_t start, count;
    std::string_view expected;
  } cases[] = {
      {0, 0, ""}, {0, -1, ""}, {0, 100, "hello"}, {1, 3, "ell"},
      {5, 1, ""}, {9, 2, ""},  {-3, 2, "he"},     {3, 10, "lo"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(reader.Extract(c.start, c.count), c.expected) << c.start << "," << c.count;
}

TEST(StringWriter, GrowsByAnEighthAndFour) {
  TStringWriter writer(0);
  writer.Write("abc");
  EXPECT_EQ(writer.Capacity(), 7);  // 3 + 0 + 4
  writer.Grow(100);
  EXPECT_EQ(writer.Capacity(), 116);  // 100 + 12 + 4
  EXPECT_EQ(writer.GetText(), "abc");
}

TEST(StringWriter, WritesWithinItsCapacityWithoutGrowing) {
  TStringWriter writer(4);
  writer.Write("ab");
  writer.WriteChar('c');
  writer.WriteChar('d');
  EXPECT_EQ(writer.Capacity(), 4);
  // The fifth character no longer fits in 4. The new capacity comes from the length needed, 5, not
  // from the old capacity, which would give 8.
  writer.WriteChar('e');
  EXPECT_EQ(writer.Capacity(), 5 + 0 + 4);
  EXPECT_EQ(writer.GetText(), "abcde");
}

TEST(StringWriter, WriteLineAndEmptyWriter) {
  TStringWriter empty(50);
  EXPECT_EQ(empty.GetText(), "");

  TStringWriter writer(0);
  writer.WriteLine("");
  EXPECT_EQ(writer.GetText(), "\r\n");
}

TEST(StringWriter, WriteEscapedReplacesOnlyFourCharacters) {
  TStringWriter writer(0);
  for (char ch : std::string_view("\"&<>'\t\r\nA\x80\xff"))
    WriteEscaped(writer, ch);
  EXPECT_EQ(writer.GetText(), "&quot;&amp;&lt;&gt;'\t\r\nA\x80\xff");
}

}  // namespace
}  // namespace quillmar
