// SPDX-License-Identifier: MIT
#include "highlight/c_highlighter.h"

#include "highlight/char_class.h"
#include "highlight/code_scanner.h"
#include "highlight/string_reader.h"
#include "highlight/text_file.h"
#include "highlight/word_list.h"

namespace quillmar {

namespace {

// Bytes of code with an action of their own, and the bytes that end a run of
// plain bytes in a string and in a block comment.
using CodeStops = TByteSet<false, '\t', '"', '/', '&', '<', '>'>;
using StringStops = TByteSet<false, '"', '\\', '&', '<', '>'>;
using BlockCommentStops = TByteSet<false, '*', '&', '<', '>', '"'>;

class TCConverter : public TCodeScanner<TCConverter, CodeStops> {
 public:
  TCConverter(const TStringReader& reader, const TCCodeStyle& style, const TWordTable& keywords)
      : TCodeScanner(reader.Text, style.TabLength), FStyle(style), FKeywords(keywords) {}

  std::string Run() {
    FWriter.WriteLine(FStyle.CodeStart);
    ScanCode();
    FWriter.WriteLine("");
    FWriter.WriteLine(FStyle.CodeEnd);
    return FWriter.GetText();
  }

 private:
  friend class TCodeScanner<TCConverter, CodeStops>;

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
          StarComment<BlockCommentStops>(FStyle.CommentStart, '/', '/', FStyle.CommentEnd);
        else if (Peek() == '/')
          LineComment(FStyle.CommentStart, FStyle.CommentEnd);
        else
          FWriter.WriteChar('/');
        break;
      default:
        WriteEscaped(FWriter, ch);
        break;
    }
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

  const TCCodeStyle& FStyle;
  const TWordTable& FKeywords;
};

}  // namespace

std::string ConvertCCode(std::string source, const TCCodeStyle& style,
                         const THighlightContext& context) {
  const std::optional<TWordTable> keywords = LoadWordTable(context, {"keyword.txt"});
  if (!keywords)
    return {};
  // A NUL would stop the reader for good; the text ends there.
  source.resize(CutAtNul(source).size());
  const TStringReader reader(std::move(source));
  return TCConverter(reader, style, *keywords).Run();
}

}  // namespace quillmar
