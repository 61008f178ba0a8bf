// SPDX-License-Identifier: MIT
#include "highlight/string_writer.h"

#include <algorithm>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quillmar {

namespace {

// A large buffer is written from start to end once; in 2 MB pages the kernel
// takes one fault where it would take five hundred.
void AdviseHugePages(char* data, std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  if (size < 2 * kHugePage)
    return;
  auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
  auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHugePage - 1);
  if (end > begin)
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace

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
