// SPDX-License-Identifier: MIT
#include "base/text_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "base/huge_pages.h"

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
    // The huge-page advice splits the mapping, and mremap moves only one
    // piece of a split mapping (EFAULT): copy into a new one instead.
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
  AdviseHugePages(FData, FCapacity);
  FNext = FData + count;
  FEnd = FData + FCapacity;
}

void TTextBuffer::WriteSlow(std::string_view bytes) {
  const std::size_t needed = Size() + bytes.size();
  Reserve(std::max({needed, FCapacity + FCapacity / 2, std::size_t{1} << 16}));
  std::memcpy(FNext, bytes.data(), bytes.size());
  FNext += bytes.size();
}

}  // namespace quillmar
