// SPDX-License-Identifier: MIT
#include "base/text_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/system.h"

namespace quillmar {

// Gathers output in one growing room: WriteSlow has MakeRoom enlarge it through Reserve, then
// appends at FNext.
TTextBuffer::TTextBuffer(std::size_t room) {
  if (room > 0)
    Reserve(room);
}

TTextBuffer::~TTextBuffer() {
  FreeRoom(FData, FCapacity);
}

void TTextBuffer::Reserve(std::size_t capacity) {
  const std::size_t page = PageSize();
  capacity = (capacity + page - 1) / page * page;
  // Counted before the room may move, as FNext points into the old one.
  const std::size_t count = static_cast<std::size_t>(FNext - FData);
  char* data = FData ? GrowRoom(FData, FCapacity, capacity, count) : AllocateRoom(capacity);
  // No member has changed yet, so the old text stays intact.
  if (!data)
    throw std::bad_alloc();
  FData = data;
  FCapacity = capacity;
  AdviseHugeRoom(FData, FCapacity);
  FNext = FData + count;
  FEnd = FData + FCapacity;
}

void TTextBuffer::MakeRoom(std::size_t n) {
  // Growing by at least half keeps regrowth rare: a full 65536-byte room needing 10 more becomes
  // 98304.
  Reserve(std::max({static_cast<std::size_t>(Size()) + n, FCapacity + FCapacity / 2,
                    std::size_t{1} << 16}));
}

void TTextBuffer::WriteSlow(std::string_view bytes) {
  MakeRoom(bytes.size());
  std::memcpy(FNext, bytes.data(), bytes.size());
  FNext += bytes.size();
}

}  // namespace quillmar
