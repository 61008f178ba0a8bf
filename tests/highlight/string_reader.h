// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillmar {

// Forward-only cursor over a source text with one character of look-ahead.
// NUL stands for the end of the text; the reader never moves past it. The
// reference highlighters read with it, one character at a time, as the rules
// are written.
class TStringReader {
 public:
  explicit TStringReader(std::string text = {}) { SetText(std::move(text)); }

  void SetText(std::string text) {
    Text = std::move(text);
    Position = 0;
  }

  bool EndOfText() const { return static_cast<std::size_t>(Position) == Text.size(); }

  char NextChar() {
    char ch = PeekChar();
    if (ch != '\0')
      ++Position;
    return ch;
  }

  char PeekChar() const { return EndOfText() ? '\0' : Text[static_cast<std::size_t>(Position)]; }

  // The count characters from start, cut back to the text's bounds.
  std::string_view Extract(std::int64_t start, std::int64_t count) const {
    const auto size = static_cast<std::int64_t>(Text.size());
    start = std::max<std::int64_t>(start, 0);
    if (count <= 0 || start >= size)
      return {};
    count = std::min(count, size - start);
    return std::string_view(Text).substr(static_cast<std::size_t>(start),
                                         static_cast<std::size_t>(count));
  }

  std::string Text;
  std::int64_t Position = 0;  // 64 bits, so a text past 2 GiB cannot wrap it
};

}  // namespace quillmar
