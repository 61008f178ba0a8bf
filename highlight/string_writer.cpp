// SPDX-License-Identifier: MIT
#include "highlight/string_writer.h"

#include <algorithm>

#include "base/huge_pages.h"

namespace quillmar {

void TStringWriter::Reset(std::int64_t capacity) {
  capacity = std::max<std::int64_t>(capacity, 0);
  Buffer = std::string();
  Buffer.resize(static_cast<std::size_t>(capacity));
  AdviseHugePages(Buffer.data(), Buffer.size());
  FNext = Buffer.data();
  FEnd = FNext + Buffer.size();
}

void TStringWriter::Grow(std::int64_t needed) {
  const std::int64_t count = Count();
  Buffer.resize(static_cast<std::size_t>(needed + needed / 8 + 4));
  FNext = Buffer.data() + count;
  FEnd = Buffer.data() + Buffer.size();
}

void TStringWriter::WriteSlow(std::string_view bytes) {
  Grow(Count() + static_cast<std::int64_t>(bytes.size()));
  Write(bytes);
}

std::string TStringWriter::GetText() {
  Buffer.resize(static_cast<std::size_t>(Count()));
  std::string text = std::move(Buffer);
  Reset(0);
  return text;
}

}  // namespace quillmar
