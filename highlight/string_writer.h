// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/byte_sink.h"

namespace quillmar {

// The growing output buffer: a sink that keeps everything in one string, for
// the window, the clipboard and the tests. Buffer's length is the capacity,
// and its first Count characters have been written.
class TStringWriter final : public TByteSink {
 public:
  explicit TStringWriter(std::int64_t capacity = 0) { Reset(capacity); }

  // The capacity becomes the given one; nothing is written yet.
  void Reset(std::int64_t capacity);

  // The capacity becomes n + n div 8 + 4; what was written stays in place.
  void Grow(std::int64_t needed);

  // The written text. When the buffer is exactly full it is handed out as it
  // is; otherwise it is cut to the written part, which moves no characters.
  // The writer is empty afterwards.
  std::string GetText();

  std::int64_t Count() const { return FNext - Buffer.data(); }
  std::int64_t Capacity() const { return static_cast<std::int64_t>(Buffer.size()); }
  std::uint64_t Size() const override { return static_cast<std::uint64_t>(Count()); }

 protected:
  void WriteSlow(std::string_view bytes) override;
  void MakeRoom(std::size_t n) override { Grow(Count() + static_cast<std::int64_t>(n)); }

 private:
  std::string Buffer;
};

// Writes one source character as HTML text: only the quotation mark, the
// ampersand and the angle brackets become entities.
inline void WriteEscaped(TByteSink& sink, char ch) {
  switch (ch) {
    case '"':
      sink.Write("&quot;");
      break;
    case '&':
      sink.Write("&amp;");
      break;
    case '<':
      sink.Write("&lt;");
      break;
    case '>':
      sink.Write("&gt;");
      break;
    default:
      sink.WriteChar(ch);
      break;
  }
}

}  // namespace quillmar
