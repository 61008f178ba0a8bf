// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "highlight/char_class.h"
#include "highlight/string_writer.h"

namespace quillmar {

// What both highlighters share: one pass over the text with a cursor, the
// writer, and the loops for comments, which differ only in their delimiters.
//
// Derived supplies WriteWord(word) for each word of code and Act(ch) for each
// byte of code that is no identifier character and in CodeStops; every other
// byte of code is copied as it stands. The loops skip whole runs of bytes that
// need no decision, with the same result as deciding byte by byte.
template <typename Derived, typename CodeStops>
class TCodeScanner {
 protected:
  TCodeScanner(std::string_view text, std::int32_t tab_length)
      : FText(text),
        FWriter(2 * static_cast<std::int64_t>(text.size())),
        FTabText(static_cast<std::size_t>(std::max(tab_length, 0)), ' ') {}

  void ScanCode() {
    TBlockScanner<CodeStops> scanner(FText);
    while (FPos < FText.size()) {
      std::size_t end = scanner.IdentifierEnd(FPos);
      if (end > FPos)
        Self().WriteWord(FText.substr(FPos, end - FPos));
      FPos = end;
      end = scanner.PlainEnd(FPos);
      if (end > FPos)
        FWriter.Write(FText.substr(FPos, end - FPos));
      FPos = end;
      if (FPos < FText.size() && !IsIdentifierChar(FText[FPos]))
        Self().Act(FText[FPos++]);
    }
  }

  char Peek() const { return FPos < FText.size() ? FText[FPos] : '\0'; }

  // Copies plain bytes up to the next stop and returns it ('\0' at the end),
  // leaving FPos on it.
  template <typename Stops>
  char CopyUntil() {
    std::size_t start = FPos;
    FPos = Stops::FindFrom(FText, FPos);
    if (FPos > start)
      FWriter.Write(FText.substr(start, FPos - start));
    return Peek();
  }

  // Copies escaped bytes up to the closing character, which is read and
  // written too; at the end of the text nothing stands in for it.
  template <typename Stops>
  void CopyUntilClosing(char closing) {
    for (;;) {
      char ch = CopyUntil<Stops>();
      if (ch == '\0')
        return;
      ++FPos;
      WriteEscaped(FWriter, ch);
      if (ch == closing)
        return;
    }
  }

  // A comment opened by a character and an asterisk ("/*", "(*"), with FPos on
  // the asterisk. It ends at the first asterisk followed by closing after the
  // opening pair. A comment cut off by the end of the text is closed all the
  // same, so the markup stays balanced.
  template <typename Stops>
  void StarComment(const std::string& start, char opening, char closing, const std::string& end) {
    FWriter.Write(start);
    FWriter.WriteChar(opening);
    FWriter.WriteChar('*');
    ++FPos;
    for (;;) {
      char ch = CopyUntil<Stops>();
      if (ch == '\0')
        break;
      ++FPos;
      WriteEscaped(FWriter, ch);
      if (ch == '*' && Peek() == closing) {
        ++FPos;
        FWriter.WriteChar(closing);
        break;
      }
    }
    FWriter.Write(end);
  }

  // A comment opened by two slashes, with FPos on the second. It ends before
  // the line break, which stays unread.
  void LineComment(const std::string& start, const std::string& end) {
    using LineCommentStops = TByteSet<false, '\r', '\n', '&', '<', '>', '"'>;
    FWriter.Write(start);
    FWriter.Write("//");
    ++FPos;
    for (;;) {
      char ch = CopyUntil<LineCommentStops>();
      if (ch == '\0' || ch == '\r' || ch == '\n')
        break;
      ++FPos;
      WriteEscaped(FWriter, ch);
    }
    FWriter.Write(end);
  }

  std::string_view FText;
  TStringWriter FWriter;
  const std::string FTabText;
  std::size_t FPos = 0;

 private:
  Derived& Self() { return static_cast<Derived&>(*this); }
};

}  // namespace quillmar
