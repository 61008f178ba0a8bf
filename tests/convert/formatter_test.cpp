// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <stdexcept>

#include "convert/formatter.h"

namespace quillmar {
namespace {

// Pins down the pattern language of Format, and of FormatAround, which cuts a pattern in two
// around its last argument, with tables of patterns. One table gives the exact output of accepted
// patterns, the next demands a std::runtime_error with an exact message for rejected ones. The
// FormatAround tests use Format as their yardstick: head, block and tail joined must equal what
// Format writes.
TEST(Format, FillsSpecifiers) {
  // Three different texts, so a mix-up of indices shows: "%1:s %s %0:s %s" has to take 1, 2, 0, 1.
  const std::vector<std::string> abc = {"a", "bb", "ccc"};
  struct {
    const char* pattern;
    std::vector<std::string> arguments;
    // Precision cuts before width pads: "[%5.2s]" turns abc into ab, then puts three blanks in
    // front of it, or behind it after a minus.
    std::string result;
  } cases[] = {
      {"", {}, ""},
      {"no specifiers", {"unused"}, "no specifiers"},
      {"%s", {"x"}, "x"},
      {"<%s|%s|%s>", abc, "<a|bb|ccc>"},
      {"%s", abc, "a"},  // arguments left over are ignored
      {"%2:s %0:s %1:s", abc, "ccc a bb"},
      {"%1:s %s %0:s %s", abc, "bb ccc a bb"},  // the next one follows the last index
      {"%0:s%0:s", {"x"}, "xx"},
      {"[%4s]", {"ab"}, "[  ab]"},
      {"[%-4s]", {"ab"}, "[ab  ]"},
      {"[%1s]", {"abc"}, "[abc]"},  // width is a minimum
      {"[%.2s]", {"abc"}, "[ab]"},
      {"[%.5s]", {"abc"}, "[abc]"},
      {"[%.0s]", {"abc"}, "[]"},
      {"[%5.2s]", {"abc"}, "[   ab]"},
      {"[%-5.2s]", {"abc"}, "[ab   ]"},
      {"[%1:-4.1s]", abc, "[b   ]"},
      {"[%-s]", {"ab"}, "[ab]"},
      {"100%%", {}, "100%"},
      {"%%s %s", {"x"}, "%s x"},
      {"%s", {"50% %s %d"}, "50% %s %d"},  // arguments are not scanned again
      {"%s%s", {"%", "s"}, "%s"},
      {"a\r\n%s\r\n", {"b"}, "a\r\nb\r\n"},
      {"%s", {""}, ""},
      {"%4096s", {""}, std::string(4096, ' ')},  // the widest field there is
      {"%.99999999s", {"ab"}, "ab"},             // precisions only cut, any is fine
  };
  for (const auto& c : cases) {
    // Caught for each row, so that a throw names its pattern and the later rows still run.
    try {
      EXPECT_EQ(Format(c.pattern, c.arguments), c.result) << c.pattern;
    } catch (const std::exception& error) {
      ADD_FAILURE() << c.pattern << ": " << error.what();
    }
  }
}

TEST(Format, RejectsMissingArgumentsAndOtherKinds) {
  struct {
    const char* pattern;
    std::vector<std::string> arguments;
  } cases[] = {
      {"%s", {}},           {"%s %s %s", {"a", "b"}},
      {"%2:s", {"a", "b"}}, {"%1:s %s", {"a", "b"}},  // after index 1 comes index 2
      {"%d", {"1"}},        {"%x", {"1"}},
      {"%S", {"a"}},        {"%", {"a"}},
      {"abc%", {"a"}},      {"% s", {"a"}},
      {"%*s", {"3", "a"}},  // widths and indices from arguments need numbers
      {"%*:s", {"0", "a"}}, {"%.*s", {"3", "a"}},
      {"%:s", {"a"}},       {"%4-s", {"a"}},
      {"%-0:s", {"a"}},     {"%.s", {"a"}},
      {"%1.2.3s", {"a"}},   {"%99999999999s", {"a"}},
      {"%4097s", {"a"}},    {"%-2147483647s", {"a"}},  // fields that would take gigabytes
  };
  for (const auto& c : cases) {
    try {
      std::string result = Format(c.pattern, c.arguments);
      ADD_FAILURE() << c.pattern << " gave " << result;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), "Format '" + std::string(c.pattern) +
                                  "' invalid or incompatible with argument list");
    }
  }
}

// A broken template of many lines, or megabytes of another file under a
// template's name, is quoted by the start of its first line alone.
TEST(Format, ErrorQuotesTheStartOfTheFirstLine) {
  const std::string huge = "<html>\x1B\x07" + std::string(2 << 20, 'x') + "%d";
  struct {
    std::string pattern;
    std::string quoted;
  } cases[] = {
      {"%d\r\n", "%d"},
      {"<html>\r\n%s %s %s\r\n</html>\r\n", "<html>..."},
      {huge, "<html>\x1B\x07" + std::string(72, 'x') + "..."},
  };
  for (const auto& c : cases) {
    try {
      FormatAround(c.pattern, std::vector<std::string_view>{"css"});
      ADD_FAILURE() << c.quoted;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(),
                "Format '" + c.quoted + "' invalid or incompatible with argument list");
    }
  }
}

TEST(FormatAround, SplitsWhereTheLastArgumentGoesOnceWhole) {
  const std::vector<std::string_view> sheet = {"css"};
  struct {
    const char* pattern;
    bool split;  // the last argument is put in once, whole and unpadded
  } cases[] = {
      {"<%s|%s>", true},      {"%1:s", true},          {"%s", false},      {"none", false},
      {"%1:s%1:s", false},    {"[%6s]", false},        {"[%-6s]", false},  {"[%.2s]", false},
      {"%1:.9s %0:s", false}, {"%1:s %0:s %s", false}, {"%%%1:s%%", true}, {"%0:s%1:-0s", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    const std::optional<TTextAround> around = FormatAround(c.pattern, sheet);
    ASSERT_EQ(around.has_value(), c.split);
    if (!around)
      continue;
    for (std::string block : {"code", "", "%s"})
      EXPECT_EQ(around->Head + block + around->Tail,
                Format(c.pattern, std::vector<std::string>{"css", block}));
  }
}

TEST(FormatAround, FailsAsFormatDoes) {
  // With no fixed arguments the open one is index 0, so the second specifier of each pattern asks
  // for an index 1 that does not exist; "%d" and the width 5000 would be refused anyway.
  for (const char* pattern : {"%s%s", "%d%s", "%s%5000s"})
    EXPECT_THROW(FormatAround(pattern, {}), std::runtime_error) << pattern;
}

}  // namespace
}  // namespace quillmar
