// SPDX-License-Identifier: MIT
#include "highlight/string_writer.h"

#include <algorithm>

#include "base/system.h"

namespace quillmar {

namespace {

// Resizes text; fresh storage asks for huge pages before it is first
// touched, since 4 KB pages faulted in one by one cost more than the
// highlighting on large outputs.
void Resize(std::string& text, std::size_t size) {
  if (size > text.capacity()) {
    text.reserve(size);
    AdviseHugePages(text.data(), text.capacity());
  }
  text.resize(size);
}

}  // namespace

void TStringWriter::Reset(std::int64_t capacity) {
  Buffer = std::string();
  Resize(Buffer, static_cast<std::size_t>(std::max<std::int64_t>(capacity, 0)));
  FNext = Buffer.data();
  FEnd = FNext + Buffer.size();
}

void TStringWriter::Grow(std::int64_t needed) {
  const std::int64_t count = Count();
  Resize(Buffer, static_cast<std::size_t>(needed + needed / 8 + 4));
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
