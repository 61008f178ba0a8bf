// SPDX-License-Identifier: MIT
#include "highlight/string_writer.h"

#include <algorithm>

#include "highlight/huge_pages.h"

namespace quillmar {

void TStringWriter::Reset(std::int64_t capacity) {
  capacity = std::max<std::int64_t>(capacity, 0);
  Buffer = std::string();
  // Room to grow into without moving what was written: address space that is
  // never written costs no memory, while a move would need the old and the new
  // buffer at once.
  Buffer.reserve(static_cast<std::size_t>(2 * capacity));
  AdviseHugePages(Buffer.data(), Buffer.capacity());
  Buffer.resize(static_cast<std::size_t>(capacity));
  FCount = 0;
}

void TStringWriter::Grow(std::int64_t needed) {
  Buffer.resize(static_cast<std::size_t>(needed + needed / 8 + 4));
}

std::string TStringWriter::GetText() {
  Buffer.resize(static_cast<std::size_t>(FCount));
  std::string text = std::move(Buffer);
  Reset(0);
  return text;
}

}  // namespace quillmar
