// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/byte_sink.h"

namespace quillmar {

// A sink that keeps all it is given in memory, for output that is wanted
// whole (the clipboard, a saved file). Its memory comes straight from the
// system and grows in place or is moved by the page tables, never copied: a
// large output needs no second buffer while it grows, and no room is held for
// the worst case. Pages are zeroed by the system only as they are first
// written. Throws std::bad_alloc when the system has no memory to give.
class TTextBuffer final : public TByteSink {
 public:
  // room: what to ask for at once; more is taken as needed.
  explicit TTextBuffer(std::size_t room = 0);
  ~TTextBuffer();

  std::string_view View() const {
    return std::string_view(FData, static_cast<std::size_t>(FNext - FData));
  }
  std::uint64_t Size() const override { return static_cast<std::uint64_t>(FNext - FData); }

 protected:
  void WriteSlow(std::string_view bytes) override;
  void MakeRoom(std::size_t n) override;

 private:
  void Reserve(std::size_t capacity);

  char* FData = nullptr;
  std::size_t FCapacity = 0;
};

}  // namespace quillmar
