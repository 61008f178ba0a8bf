// SPDX-License-Identifier: MIT
#include "highlight/string_writer.h"

#include <algorithm>

namespace quillmar {

void TStringWriter::Reset(std::int64_t capacity) {
  Buffer.clear();
  FCapacity = std::max<std::int64_t>(capacity, 0);
  Buffer.reserve(static_cast<std::size_t>(FCapacity));
}

void TStringWriter::Grow(std::int64_t needed) {
  FCapacity = needed + needed / 8 + 4;
  Buffer.reserve(static_cast<std::size_t>(FCapacity));
}

std::string TStringWriter::GetText() {
  std::string text = std::move(Buffer);
  Buffer.clear();
  FCapacity = 0;
  return text;
}

}  // namespace quillmar
