// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmar {

// Forward-only cursor over a source text with one character of look-ahead.
// NUL stands for the end of the text; the reader never moves past it.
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
  std::string_view Extract(std::int64_t start, std::int64_t count) const;

  std::string Text;
  std::int64_t Position = 0;  // 64 bits, so a text past 2 GiB cannot wrap it
};

}  // namespace quillmar
