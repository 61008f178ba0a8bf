// SPDX-License-Identifier: MIT
#include "highlight/string_reader.h"

#include <algorithm>

namespace quillmar {

// Clamps the range to Text and returns a view into it, without moving Position; the view lasts
// only while Text is unchanged.
std::string_view TStringReader::Extract(std::int64_t start, std::int64_t count) const {
  const auto size = static_cast<std::int64_t>(Text.size());
  start = std::max<std::int64_t>(start, 0);
  if (count <= 0 || start >= size)
    return {};
  // Comparing with what remains avoids overflow in start + count: size 10, start 8, count 5 gives
  // 2.
  count = std::min(count, size - start);
  return std::string_view(Text).substr(static_cast<std::size_t>(start),
                                       static_cast<std::size_t>(count));
}

}  // namespace quillmar
