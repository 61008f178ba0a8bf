// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmar {

// The growing output buffer of a highlighter.
//
// The buffer's capacity follows a fixed rule (Grow), and only the first Count()
// characters are ever written. The characters live in a std::string whose size
// is the count and whose reserved storage is the capacity: storage that was
// never written is never touched, and GetText hands the string out without a
// copy.
class TStringWriter {
 public:
  explicit TStringWriter(std::int64_t capacity = 0) { Reset(capacity); }

  void Reset(std::int64_t capacity);

  // The capacity becomes n + n div 8 + 4; what was written stays in place.
  void Grow(std::int64_t needed);

  void Write(std::string_view text) {
    if (Count() + static_cast<std::int64_t>(text.size()) > FCapacity)
      Grow(Count() + static_cast<std::int64_t>(text.size()));
    Buffer.append(text);
  }

  void WriteChar(char ch) {
    if (Count() + 1 > FCapacity) Grow(Count() + 1);
    Buffer.push_back(ch);
  }

  void WriteLine(std::string_view text) {
    Write(text);
    WriteChar('\r');
    WriteChar('\n');
  }

  // Hands the written text out; the writer is empty afterwards.
  std::string GetText();

  std::int64_t Count() const { return static_cast<std::int64_t>(Buffer.size()); }
  std::int64_t Capacity() const { return FCapacity; }

 private:
  std::string Buffer;
  std::int64_t FCapacity = 0;
};

// Writes one source character as HTML text: only the quotation mark, the
// ampersand and the angle brackets become entities.
inline void WriteEscaped(TStringWriter& writer, char ch) {
  switch (ch) {
    case '"': writer.Write("&quot;"); break;
    case '&': writer.Write("&amp;"); break;
    case '<': writer.Write("&lt;"); break;
    case '>': writer.Write("&gt;"); break;
    default: writer.WriteChar(ch); break;
  }
}

}  // namespace quillmar
