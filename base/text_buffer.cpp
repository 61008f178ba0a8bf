// SPDX-License-Identifier: MIT
#include "base/text_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace quillmar {

TTextBuffer::TTextBuffer(std::size_t room) {
  if (room > 0)
    Reserve(room);
}

TTextBuffer::~TTextBuffer() {
  if (FData)
    ::munmap(FData, FCapacity);
}

void TTextBuffer::Reserve(std::size_t capacity) {
  static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  capacity = (capacity + page - 1) / page * page;
  const std::size_t count = static_cast<std::size_t>(FNext - FData);
  void* data = FData ? ::mremap(FData, FCapacity, capacity, MREMAP_MAYMOVE)
                     : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED && FData) {
    // mremap moves a mapping only in one piece; should it have been split
    // after all (EFAULT), the bytes are copied into a new one instead.
    data = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data != MAP_FAILED) {
      std::memcpy(data, FData, count);
      ::munmap(FData, FCapacity);
    }
  }
  if (data == MAP_FAILED)
    throw std::bad_alloc();
  FData = static_cast<char*>(data);
  FCapacity = capacity;
  // The advice covers the whole mapping: advice on a part of it would split it
  // in two, and a mapping in two parts can no longer be moved in one piece.
#if defined(MADV_HUGEPAGE)
  if (FCapacity >= (std::size_t{4} << 20))
    ::madvise(FData, FCapacity, MADV_HUGEPAGE);
#endif
  FNext = FData + count;
  FEnd = FData + FCapacity;
}

void TTextBuffer::MakeRoom(std::size_t n) {
  Reserve(std::max({static_cast<std::size_t>(Size()) + n, FCapacity + FCapacity / 2,
                    std::size_t{1} << 16}));
}

void TTextBuffer::WriteSlow(std::string_view bytes) {
  MakeRoom(bytes.size());
  std::memcpy(FNext, bytes.data(), bytes.size());
  FNext += bytes.size();
}

}  // namespace quillmar
