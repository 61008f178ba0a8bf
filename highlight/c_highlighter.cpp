// SPDX-License-Identifier: MIT
#include "highlight/c_highlighter.h"

#include "base/char_class.h"
#include "highlight/code_scanner.h"
#include "highlight/highlighter.h"
#include "base/text_file.h"
#include "highlight/string_writer.h"

namespace quillmar {

namespace {

// Bytes of code that may begin a string or a comment.
using CodeStops = TByteSet<false, '"', '/'>;
using StringStops = TByteSet<false, '"', '\\'>;

template <typename Sink>
class TCScanner : public TCodeScanner<TCScanner<Sink>, CodeStops, Sink> {
  using Base = TCodeScanner<TCScanner<Sink>, CodeStops, Sink>;
  friend Base;
  using Base::Emit;
  using Base::FPos;
  using Base::FText;
  using Base::Peek;

 public:
  TCScanner(std::string_view text, const TWordTable& keywords, Sink& sink)
      : Base(text, sink), FKeywords(keywords) {}

  // One loop with everything it calls inlined: the per-token calls are most of
  // the work.
  [[gnu::flatten]] void Run() { Base::ScanCode(); }

 private:
  void Word(std::size_t start, std::size_t end) {
    if (FKeywords.Find(std::string_view(FText.data() + start, end - start)).Lists != 0)
      Emit(TTokenKind::Keyword, start, end);
  }

  void Act(char ch) {
    const std::size_t start = FPos - 1;
    if (ch == '"') {
      // A quotation mark right after an apostrophe is a character literal.
      if (!(FPos >= 2 && FText[FPos - 2] == '\''))
        Emit(TTokenKind::String, start, StringEnd());
    } else if (Peek() == '*') {
      Emit(TTokenKind::Comment, start, Base::template StarCommentEnd<'/'>());
    } else if (Peek() == '/') {
      Emit(TTokenKind::Comment, start, Base::LineCommentEnd());
    }
  }

  // Behind the quotation mark that ends the string opened before FPos: the
  // next one that no backslash takes, across lines, or the end of the text.
  std::size_t StringEnd() const {
    for (std::size_t pos = FPos;;) {
      pos = StringStops::FindFrom(FText, pos);
      if (pos == FText.size())
        return pos;
      if (FText[pos] == '"')
        return pos + 1;
      pos = std::min(pos + 2, FText.size());  // the byte after a backslash is taken
    }
  }

  const TWordTable& FKeywords;
};

}  // namespace

void ScanCCode(std::string_view text, const TWordTable& keywords, THtmlRenderer& sink) {
  TCScanner<THtmlRenderer>(text, keywords, sink).Run();
}

TRenderStyle RenderStyleOf(const TCCodeStyle& style) {
  TRenderStyle render;
  render.CodeStart = style.CodeStart;
  render.CodeEnd = style.CodeEnd;
  render[TTokenKind::Keyword] = {style.KeywordStart, style.KeywordEnd};
  render[TTokenKind::Comment] = {style.CommentStart, style.CommentEnd};
  render.TabLength = style.TabLength;
  return render;
}

std::string ConvertCCode(std::string source, const TCCodeStyle& style,
                         const THighlightContext& context) {
  const std::optional<TWordTable> keywords = LoadLanguageWords(TLanguage::C, context);
  if (!keywords)
    return {};
  TStringWriter writer(BlockRoom(source.size()));
  RenderCode(TLanguage::C, CutAtNul(source), *keywords, RenderStyleOf(style), writer);
  return writer.GetText();
}

}  // namespace quillmar
