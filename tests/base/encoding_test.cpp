// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "base/encoding.h"
#include "base/shown_name.h"

namespace quillmar {
namespace {

TEST(Encoding, ValidUtf8) {
  struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ASCII, longer than eight bytes", true},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
      {"caf\xE9", false},           // Windows-1252
      {"\xC3", false},              // cut short
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\x80 stray continuation", false},
      {"twelve bytes\xE2\x82", false},  // cut short after the fast path
      {"\xEF\xBF\xBF U+FFFF is UTF-8", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsValidUtf8(c.text), c.valid) << ShownName(c.text);
}

TEST(Encoding, Windows1252BecomesUtf8) {
  EXPECT_EQ(Windows1252ToUtf8("'caf\xE9'"), "'caf\xC3\xA9'");
  EXPECT_EQ(Windows1252ToUtf8("\x80\x93\x9F\xA0\xFF"),
            "\xE2\x82\xAC\xE2\x80\x9C\xC5\xB8\xC2\xA0\xC3\xBF");  // € “ Ÿ nbsp ÿ
  EXPECT_EQ(Windows1252ToUtf8("\x81\x8D"), "\xC2\x81\xC2\x8D");   // undefined: C1
}

TEST(Encoding, DecodeSourceDetectsOrIsTold) {
  EXPECT_EQ(DecodeSource("caf\xC3\xA9", TSourceEncoding::Detect), "caf\xC3\xA9");
  EXPECT_EQ(DecodeSource("caf\xE9", TSourceEncoding::Detect), "caf\xC3\xA9");
  EXPECT_EQ(DecodeSource("caf\xE9", TSourceEncoding::Utf8), "caf\xE9");
  EXPECT_EQ(DecodeSource("caf\xC3\xA9", TSourceEncoding::Windows1252), "caf\xC3\x83\xC2\xA9");
}

TEST(ShownName, ControlBytesAreEscaped) {
  EXPECT_EQ(ShownName("a b/\xC3\xA9.c"), "a b/\xC3\xA9.c");
  EXPECT_EQ(ShownName("a\nquillmar-convert: b"), "a\\nquillmar-convert: b");
  EXPECT_EQ(ShownName("\x1B[2J\r\t\x7F\x01"), "\\e[2J\\r\\t\\x7f\\x01");
  EXPECT_EQ(ShownName("\xC2\x9B"
                      "c"),
            "\\xc2\\x9bc");  // C1 CSI
  EXPECT_EQ(QuotedName("x\ny"), "\"x\\ny\"");
}

// The look through a whole text finds a control character's start wherever it
// stands: in the first sixteen bytes, at the end of a sixty-four-byte look, in
// the bytes after the last one; and nothing in a text without one.
TEST(Encoding, HoldsControlStartsFindsOneAnywhere) {
  for (const char start : {'\0', '\x01', '\x1F', '\x7F', '\xC2', '\xEF'}) {
    for (const std::size_t at : {0, 15, 63, 64, 127, 130}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(start) << " at " << at);
      std::string text(131, 'a');
      text[at] = start;
      EXPECT_TRUE(HoldsControlStarts(text));
    }
  }
  for (const std::string& text : {std::string(), std::string(200, '\t') + "\r\n\xC3\xA9\x80\xFF",
                                 std::string(64, ' ') + "\xE2\x82\xAC"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(HoldsControlStarts(text));
  }
}

}  // namespace
}  // namespace quillmar
