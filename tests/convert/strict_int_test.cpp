// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <stdexcept>

#include "convert/strict_int.h"

namespace quillmar {
namespace {

// Checks StrToInt from both sides: one table pairs texts with the values they must give, the other
// lists texts that must throw. Leading spaces, signed decimals and unsigned hex pass, while a tab,
// trailing characters or a signed hex number do not.
TEST(StrToInt, AcceptedForms) {
  struct {
    const char* text;
    // Hex is read as a 32-bit pattern, so 0xFFFFFFFF gives -1, while decimal 2147483648 is out of
    // range and rejected.
    std::int32_t value;
  } cases[] = {
      {"4", 4},
      {"0", 0},
      {"  4", 4},
      {"+4", 4},
      {"-4", -4},
      {"-0", 0},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$8", 8},
      {"x8", 8},
      {"X8", 8},
      {"0x8", 8},
      {"0X8", 8},
      {" $1f", 31},
      {"$aBcD", 0xabcd},
      {"$7FFFFFFF", INT32_MAX},
      {"$80000000", INT32_MIN},
      {"0xFFFFFFFF", -1},
      {"$000000001", 1},  // leading zeros add no bits
  };
  for (const auto& c : cases) {
    // Caught per row, so a throw is reported with its text and the later rows still run.
    try {
      EXPECT_EQ(StrToInt(c.text), c.value) << "'" << c.text << "'";
    } catch (const std::exception& error) {
      ADD_FAILURE() << "'" << c.text << "': " << error.what();
    }
  }
}

TEST(StrToInt, RejectedFormsQuoteTheText) {
  const char* cases[] = {
      "",
      "   ",
      "abc",
      "4 ",
      "4a",
      " 4 ",
      "\t4",
      "+",
      "-",
      "+-4",
      "--4",
      "- 4",
      "4.0",
      "1e3",
      "2147483648",
      "-2147483649",
      "99999999999999999999",
      "$",
      "x",
      "0x",
      "0X",
      "$g",
      "0x8 ",
      "-$8",
      "+$8",
      "-0x8",
      "$100000000",
      "0x1FFFFFFFF",
      "$ 8",
      "0b101",
      "8h",
      "0x-8",
  };
  for (const char* text : cases) {
    // Only runtime_error counts as a rejection; another exception type escapes and fails the test.
    try {
      std::int32_t value = StrToInt(text);
      ADD_FAILURE() << "'" << text << "' gave " << value;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
  // A long text is quoted by its start.
  try {
    // Of these 1,048,576 digits the message keeps 80, with the dots inside the closing quote.
    StrToInt(std::string(1 << 20, '9'));
    ADD_FAILURE() << "a million nines gave a number";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(error.what(), "'" + std::string(80, '9') + "...' is not a valid integer value");
  }
}

}  // namespace
}  // namespace quillmar
