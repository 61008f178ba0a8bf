// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

namespace quillmar {

// Text to a signed 32-bit integer, strictly: leading spaces, then an optional
// sign and decimal digits in range, or a hexadecimal prefix ("$", "x", "X",
// "0x", "0X") and at most 32 bits of hexadecimal digits taken as signed; nothing
// may follow. Anything else throws std::runtime_error such as
// "'abc' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

}  // namespace quillmar
