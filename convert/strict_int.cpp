// SPDX-License-Identifier: MIT
#include "convert/strict_int.h"

#include <stdexcept>
#include <string>

#include "base/ascii.h"
#include "base/shown_name.h"

namespace quillmar {

namespace {

// Parses text as a 32-bit integer: StrToInt skips leading spaces, lets the prefix choose
// hexadecimal or decimal, and rejects through ThrowInvalid, passing the text as given, spaces
// included.
bool IsDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}

[[noreturn]] void ThrowInvalid(std::string_view text) {
  // A settings file may hold megabytes on the line: it is quoted by its start.
  throw std::runtime_error("'" + Excerpt(text) + "' is not a valid integer value");
}

}  // namespace

std::int32_t StrToInt(std::string_view text) {
  std::size_t pos = text.find_first_not_of(' ');
  // Empty or all-space text stops here, so rest[0] below exists.
  if (pos == std::string_view::npos)
    ThrowInvalid(text);
  std::string_view rest = text.substr(pos);

  std::size_t prefix = 0;
  if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')
    prefix = 1;
  else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
    prefix = 2;

  // A sign before the prefix is not taken: "-$10" goes the decimal way and fails at '$'.
  if (prefix > 0) {
    std::string_view digits = rest.substr(prefix);
    if (digits.empty())
      ThrowInvalid(text);
    std::uint64_t value = 0;
    for (char c : digits) {
      int digit = HexDigitValue(c);
      if (digit < 0)
        ThrowInvalid(text);
      value = value * 16 + static_cast<std::uint64_t>(digit);
      // Checked after each digit, so the 64-bit value cannot overflow however many digits follow;
      // leading zeros cost nothing.
      if (value > 0xFFFFFFFFu)
        ThrowInvalid(text);
    }
    // The 32 bits as they stand: $FFFFFFFF is -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  }

  bool negative = false;
  if (rest[0] == '+' || rest[0] == '-') {
    negative = rest[0] == '-';
    rest.remove_prefix(1);
  }
  if (rest.empty())
    ThrowInvalid(text);
  // The negative side reaches one further: "-2147483648" passes, "2147483648" throws. Negating in
  // 64 bits keeps that lowest value representable.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t value = 0;
  for (char c : rest) {
    if (!IsDecimalDigit(c))
      ThrowInvalid(text);
    value = value * 10 + (c - '0');
    if (value > limit)
      ThrowInvalid(text);
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace quillmar
