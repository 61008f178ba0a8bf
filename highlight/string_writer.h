// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quillmar {

// The growing output buffer of a highlighter: Buffer's length is the
// capacity, and its first Count characters have been written.
class TStringWriter {
 public:
  explicit TStringWriter(std::int64_t capacity = 0) { Reset(capacity); }

  // The capacity becomes the given one; nothing is written yet.
  void Reset(std::int64_t capacity);

  // The capacity becomes n + n div 8 + 4; what was written stays in place.
  void Grow(std::int64_t needed);

  void Write(std::string_view text) {
    const auto size = static_cast<std::int64_t>(text.size());
    if (FCount + size > static_cast<std::int64_t>(Buffer.size()))
      Grow(FCount + size);
    CopyBytes(Buffer.data() + FCount, text.data(), text.size());
    FCount += size;
  }

  void WriteChar(char ch) {
    if (FCount + 1 > static_cast<std::int64_t>(Buffer.size()))
      Grow(FCount + 1);
    Buffer[static_cast<std::size_t>(FCount++)] = ch;
  }

  void WriteLine(std::string_view text) {
    Write(text);
    WriteChar('\r');
    WriteChar('\n');
  }

  // The written text. When the buffer is exactly full it is handed out as it
  // is; otherwise it is cut to the written part, which moves no characters.
  // The writer is empty afterwards.
  std::string GetText();

  std::int64_t Count() const { return FCount; }
  std::int64_t Capacity() const { return static_cast<std::int64_t>(Buffer.size()); }

 private:
  // Most writes are a few bytes: a word, a blank, an entity, a tag. Fixed-size moves
  // beat a call of memcpy for those.
  static void CopyBytes(char* to, const char* from, std::size_t size) {
    if (size > 32) {
      std::memcpy(to, from, size);
    } else if (size >= 16) {
      char head[16], tail[16];
      std::memcpy(head, from, 16);
      std::memcpy(tail, from + size - 16, 16);
      std::memcpy(to, head, 16);
      std::memcpy(to + size - 16, tail, 16);
    } else if (size >= 8) {
      std::uint64_t head, tail;
      std::memcpy(&head, from, 8);
      std::memcpy(&tail, from + size - 8, 8);
      std::memcpy(to, &head, 8);
      std::memcpy(to + size - 8, &tail, 8);
    } else if (size >= 4) {
      std::uint32_t head, tail;
      std::memcpy(&head, from, 4);
      std::memcpy(&tail, from + size - 4, 4);
      std::memcpy(to, &head, 4);
      std::memcpy(to + size - 4, &tail, 4);
    } else if (size > 0) {
      to[0] = from[0];
      to[size / 2] = from[size / 2];
      to[size - 1] = from[size - 1];
    }
  }

  std::string Buffer;
  std::int64_t FCount = 0;
};

// Writes one source character as HTML text: only the quotation mark, the
// ampersand and the angle brackets become entities.
inline void WriteEscaped(TStringWriter& writer, char ch) {
  switch (ch) {
    case '"':
      writer.Write("&quot;");
      break;
    case '&':
      writer.Write("&amp;");
      break;
    case '<':
      writer.Write("&lt;");
      break;
    case '>':
      writer.Write("&gt;");
      break;
    default:
      writer.WriteChar(ch);
      break;
  }
}

}  // namespace quillmar
