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
  using E = TSourceEncoding;
  const std::string fffd = "\xEF\xBF\xBD";
  struct {
    std::string_view bytes;
    TSourceEncoding encoding;
    std::string expected;
  } cases[] = {
      {"caf\xC3\xA9", E::Detect, "caf\xC3\xA9"},
      {"caf\xE9", E::Detect, "caf\xC3\xA9"},
      {"caf\xC3\xA9", E::Windows1252, "caf\xC3\x83\xC2\xA9"},
      // Ill-formed UTF-8 where UTF-8 is asked for: U+FFFD for each sequence,
      // a lead byte with the continuation bytes that fit it being one.
      {"caf\xE9", E::Utf8, "caf" + fffd},
      {"a\xE2\x82z\x80\x80\xC0\xAF\xF4\x90", E::Utf8,
       "a" + fffd + "z" + fffd + fffd + fffd +
           fffd + fffd + fffd},
      // A byte-order mark names the encoding and is no part of the text.
      {"\xEF\xBB\xBFint", E::Detect, "int"},
      {"\xEF\xBB\xBF\xE9", E::Detect, fffd},
      {"\xEF\xBB\xBFint", E::Utf8, "int"},
      {"\xEF\xBB\xBFint", E::Windows1252, "\xC3\xAF\xC2\xBB\xC2\xBFint"},
      {std::string_view("\xFF\xFEi\0\xE9\0=\0", 8), E::Detect, "i\xC3\xA9="},
      {std::string_view("\xFE\xFF\0i\x20\xAC", 6), E::Detect, "i\xE2\x82\xAC"},
      {std::string_view("i\0\x3D\xD8\x00\xDE", 6), E::Utf16Le, "i\xF0\x9F\x98\x80"},
      {std::string_view("\0i\xD8\x3D", 4), E::Utf16Be, "i" + fffd},  // half a pair
      {std::string_view("\0i\0", 3), E::Utf16Be, "i" + fffd},        // an odd byte
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeSource(std::string(c.bytes), c.encoding), c.expected) << ShownName(c.bytes);
}

TEST(ShownName, EscapesEveryByteThatIsNotPrintableText) {
  struct {
    std::string_view name;
    std::string_view shown;
  } cases[] = {
      {"a b/\xC3\xA9.c \xE2\x82\xAC \xF0\x9F\x98\x80",
       "a b/\xC3\xA9.c \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"a\nquillmar-convert: b", "a\\nquillmar-convert: b"},
      {"\x1B[2J\r\t\x7F\x01\x07", "\\e[2J\\r\\t\\x7f\\x01\\x07"},
      {std::string_view("a\0b", 3), "a\\x00b"},
      {"\xC2\x9B"
       "c\xC2\xA0",
       "\\xc2\\x9bc\xC2\xA0"},      // C1 CSI; a no-break space stays
      {"caf\xE9.c", "caf\\xe9.c"},  // Windows-1252
      {"\xC3", "\\xc3"},            // cut short
      {"\xE2\x82"
       "c",
       "\\xe2\\x82c"},
      {"\xC0\xAF", "\\xc0\\xaf"},                    // overlong
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},           // a surrogate
      {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // above U+10FFFF
      {"\x80\xFF", "\\x80\\xff"},
  };
  for (const auto& c : cases) {
    const std::string shown = ShownName(c.name);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(ShownName(shown), shown);  // a message of shown names may be shown again
  }
  EXPECT_EQ(QuotedName("x\ny"), "\"x\\ny\"");
}

TEST(Excerpt, QuotesTheStartOfTheFirstLine) {
  const std::string long_line(200, 'x');
  // Cuts that fall inside a two-, three- and four-byte character.
  const std::string e_acute = std::string(79, 'a') + "\xC3\xA9";
  const std::string euro = std::string(79, 'a') + "\xE2\x82\xAC";
  const std::string emoji = std::string(78, 'a') + "\xF0\x9F\x98\x80";
  struct {
    std::string text;
    std::string excerpt;
  } cases[] = {
      {"", ""},
      {"%d", "%d"},
      {"%d\r\n", "%d"},  // a one-line file's break is no more text
      {"%d\n", "%d"},
      {"<html>\r\n%d\r\n", "<html>..."},
      {"\r\n%d", "..."},
      {std::string(80, 'x'), std::string(80, 'x')},
      {long_line + "\r\n", std::string(80, 'x') + "..."},
      {e_acute + "\r\n", std::string(79, 'a') + "..."},
      {euro, std::string(79, 'a') + "..."},
      {emoji, std::string(78, 'a') + "..."},
      {std::string(200, '\x80'), std::string(77, '\x80') + "..."},  // no character starts
  };
  for (const auto& c : cases)
    EXPECT_EQ(Excerpt(c.text), c.excerpt) << ShownName(c.text);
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
