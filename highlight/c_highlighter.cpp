// SPDX-License-Identifier: MIT
#include "highlight/c_highlighter.h"

#include <algorithm>

#include "highlight/char_class.h"
#include "highlight/string_reader.h"
#include "highlight/string_writer.h"
#include "highlight/text_file.h"
#include "highlight/word_list.h"
#include "highlight/word_step.h"

namespace quillmar {

namespace {

// Bytes the scanners must stop at, besides words. Everything between them is copied in one go;
// the result is the same as deciding byte by byte.
using CodeStops = TByteSet<false, '\t', '"', '/', '&', '<', '>'>;
using StringStops = TByteSet<false, '"', '\\', '&', '<', '>'>;
using BlockCommentStops = TByteSet<false, '*', '&', '<', '>', '"'>;
using LineCommentStops = TByteSet<false, '\r', '\n', '&', '<', '>', '"'>;

// One conversion: the text, the markup and where the scan stands.
class TCConverter {
 public:
  TCConverter(TStringReader& reader, const TCCodeStyle& style, const TWordTable& keywords)
      : FText(reader.Text),
        FStyle(style),
        FKeywords(keywords),
        FWriter(2 * static_cast<std::int64_t>(FText.size())),
        FTabText(static_cast<std::size_t>(std::max(style.TabLength, 0)), ' ') {}

  std::string Run() {
    FWriter.WriteLine(FStyle.CodeStart);
    TBlockScanner<CodeStops> scanner(FText);
    while (FPos < FText.size()) {
      std::size_t end = scanner.IdentifierEnd(FPos);
      if (end > FPos)
        WriteWord(FText.substr(FPos, end - FPos));
      FPos = end;
      end = scanner.PlainEnd(FPos);
      if (end > FPos)
        FWriter.Write(FText.substr(FPos, end - FPos));
      FPos = end;
      if (FPos < FText.size() && !IsIdentifierChar(FText[FPos]))
        Act(FText[FPos++]);
    }
    FWriter.WriteLine("");
    FWriter.WriteLine(FStyle.CodeEnd);
    return FWriter.GetText();
  }

 private:
  void WriteWord(std::string_view word) {
    if (FKeywords.Find(word).Lists != 0) {
      FWriter.Write(FStyle.KeywordStart);
      FWriter.Write(word);
      FWriter.Write(FStyle.KeywordEnd);
    } else {
      FWriter.Write(word);
    }
  }

  // ch has just been read; FPos stands behind it.
  void Act(char ch) {
    switch (ch) {
      case '\t':
        FWriter.Write(FTabText);
        break;
      case '"':
        FWriter.Write("&quot;");
        // A quotation mark right after an apostrophe is a character literal.
        if (!(FPos >= 2 && FText[FPos - 2] == '\''))
          String();
        break;
      case '/':
        if (Peek() == '*')
          BlockComment();
        else if (Peek() == '/')
          LineComment();
        else
          FWriter.WriteChar('/');
        break;
      default:
        WriteEscaped(FWriter, ch);
        break;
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

  // After the opening quotation mark; runs to the next one that no backslash
  // takes, across lines, or to the end of the text.
  void String() {
    for (;;) {
      char ch = CopyUntil<StringStops>();
      if (ch == '\0')
        return;
      ++FPos;
      WriteEscaped(FWriter, ch);
      if (ch == '"')
        return;
      if (ch == '\\' && FPos < FText.size())
        WriteEscaped(FWriter, FText[FPos++]);
    }
  }

  // After the slash, with the asterisk next. Ends at the first asterisk and
  // slash after the opening pair; a comment cut off by the end of the text is
  // closed all the same, so the markup stays balanced.
  void BlockComment() {
    FWriter.Write(FStyle.CommentStart);
    FWriter.Write("/*");
    ++FPos;
    for (;;) {
      char ch = CopyUntil<BlockCommentStops>();
      if (ch == '\0')
        break;
      ++FPos;
      WriteEscaped(FWriter, ch);
      if (ch == '*' && Peek() == '/') {
        ++FPos;
        FWriter.WriteChar('/');
        break;
      }
    }
    FWriter.Write(FStyle.CommentEnd);
  }

  // After the first slash, with the second next. The line break stays unread.
  void LineComment() {
    FWriter.Write(FStyle.CommentStart);
    FWriter.Write("//");
    ++FPos;
    for (;;) {
      char ch = CopyUntil<LineCommentStops>();
      if (ch == '\0' || ch == '\r' || ch == '\n')
        break;
      ++FPos;
      WriteEscaped(FWriter, ch);
    }
    FWriter.Write(FStyle.CommentEnd);
  }

  std::string_view FText;
  const TCCodeStyle& FStyle;
  const TWordTable& FKeywords;
  TStringWriter FWriter;
  const std::string FTabText;
  std::size_t FPos = 0;
};

}  // namespace

std::string ConvertCCode(std::string source, const TCCodeStyle& style,
                         const THighlightContext& context) {
  const std::filesystem::path keyword_file = context.DataFolder / "keyword.txt";
  if (!DataFileExists(keyword_file)) {
    ShowHighlightMessage(context, "Can't load keyword.txt!!");
    return {};
  }
  const TWordList keyword_list = TWordList::Load(keyword_file);
  const TWordTable keywords({&keyword_list});
  // A NUL would stop the reader for good; the text ends there.
  source.resize(CutAtNul(source).size());
  TStringReader reader(std::move(source));
  return TCConverter(reader, style, keywords).Run();
}

}  // namespace quillmar
