// SPDX-License-Identifier: MIT
// Where a large block is cut into pieces: at line breaks of every kind, and
// inside lines longer than a piece, always with the bytes of one scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "highlight/c_highlighter.h"
#include "highlight/highlighter.h"
#include "highlight/pascal_highlighter.h"
#include "highlight/piece_renderer.h"
#include "highlight/string_writer.h"
#include "tests/highlight/word_list_folder.h"

namespace quillmar {
namespace {

// Counts the blocks it is given: one for each piece rendered apart.
class TBlockCounter final : public TByteSink {
 public:
  TBlockCounter() { FNext = FEnd = FRoom; }
  void WriteBlock(std::string_view bytes) override {
    ++FBlocks;
    FLargest = std::max(FLargest, bytes.size());
    Settle();
    FText.append(bytes);
  }
  std::uint64_t Size() const override { return FText.size() + (FNext - FRoom); }
  std::size_t Blocks() const { return FBlocks; }
  std::size_t Largest() const { return FLargest; }
  const std::string& Text() {
    Settle();
    return FText;
  }

 protected:
  void WriteSlow(std::string_view bytes) override {
    Settle();
    FText.append(bytes);
  }
  void MakeRoom(std::size_t n) override {
    Settle();
    if (n > sizeof FRoom)
      throw std::length_error("no room");
    FEnd = FRoom + sizeof FRoom;
  }

 private:
  void Settle() {
    if (FNext != FEnd || FEnd != FRoom)
      FText.append(FRoom, static_cast<std::size_t>(FNext - FRoom));
    FNext = FEnd = FRoom;
  }
  std::size_t FBlocks = 0;
  std::size_t FLargest = 0;
  std::string FText;
  char FRoom[64];
};

std::string Repeated(std::string_view part, std::size_t size) {
  std::string text;
  while (text.size() < size)
    text += part;
  return text;
}

// Part repeated to size, after open and before close.
std::string Enclosed(std::string_view open, std::string_view part, std::size_t size,
                     std::string_view close) {
  std::string text(open);
  text += Repeated(part, size);
  text += close;
  return text;
}

std::size_t NumberedCodePoint(char32_t code, char* out) {
  return static_cast<std::size_t>(
      std::snprintf(out, kCodePointRoom, "<U+%X>", static_cast<unsigned>(code)));
}

// The same style as a format beside HTML has it: its own escapes, every
// character from 0x80 on by its number, each line opened and ended, and a
// kind's markup started again after a break inside its token.
TRenderStyle AsFormat(TRenderStyle style) {
  style.Escapes.clear();
  style.Escapes.push_back({' ', "~"});
  style.Escapes.push_back({'{', "\\{"});
  style.CodePoints = NumberedCodePoint;
  style.ControlStandIns = true;
  // Moved in: GCC 12 takes the assignment of a literal to a string inlined
  // here for an overlapping copy (-Wrestrict).
  style.LineOpen = std::string("^");
  style.LineEnd = std::string("|");
  // Every third line marked, across pieces and a long token's parts.
  style.MarkLine = [](std::uint64_t line) { return line % 3 == 0; };
  style.MarkOpen = std::string("[");
  style.MarkEnd = std::string("]");
  return style;
}

// The style of these tests: each marked kind between tags of its number.
TRenderStyle NumberedKinds(bool more) {
  TRenderStyle style;
  style.MarkMore = more;
  for (std::size_t i = 1; i < kTokenKindCount; ++i) {
    const std::string number = std::to_string(i);
    style.Kinds[i] = {"<" + number + ">", "</>"};
  }
  return style;
}

// The text rendered by one scan on one thread, as a source too small for
// pieces is; with threads, a token of many MB is rendered in parts.
std::string OneScan(TLanguage language, const std::string& text, const TWordTable& words,
                    const TRenderStyle& style, TSourceOptions options, unsigned threads = 1) {
  TStringWriter out(BlockRoom(text.size()));
  options.Threads = threads;
  TCodeRenderer renderer(style, out, options);
  if (language == TLanguage::C)
    ScanCCode(text, words, renderer, style.MarkMore);
  else
    ScanPascalCode(text, words, renderer, style.MarkMore);
  return out.GetText();
}

TEST(PieceCut, BreaksOfEveryKindAndLongLinesAreCutWithTheBytesOfOneScan) {
  const test::TWordListFolder data("int\nreturn\nvoid\n", "begin\nend\nproperty\n",
                                   "read\nwrite\n");
  const THighlightContext context = data.Context();
  const std::size_t size = 6 * kPieceSize;
  struct {
    TLanguage language;
    const char* what;
    std::string text;
    bool raw_breaks;     // lone CRs and LFs written as CR LF
    std::size_t pieces;  // at least this many
  } cases[] = {
      {TLanguage::C, "lone CR line ends",
       Repeated("int f(void) { return 1; } // a \"b\"\r/* c\r d */ u8\"x\";\r", size), true, 4},
      {TLanguage::C, "one line, statements", Repeated("int a = 1; x = u8\"s\" 'c'; /* k */ ", size),
       false, 4},
      {TLanguage::C, "one line, blanks but no semicolon", Repeated("int a b c d u8 \"e\" ", size),
       false, 4},
      {TLanguage::C, "one line in a comment", Enclosed("/* ", "int a; ", size, "*/\r\n"), false, 1},
      {TLanguage::C, "one line in a string", Enclosed("\"", "int a; ", size, "\"\r\n"), false, 1},
      {TLanguage::C, "a preprocessor line", Enclosed("#define X ", "int a; ", size, "\r\n"), false,
       1},
      {TLanguage::Delphi, "one line, statements",
       Repeated("begin x := 'a;'; { c; } property P read F write F; end; ", size), false, 4},
      {TLanguage::Delphi, "lone CR line ends",
       Repeated("property X: Integer\r  read FX write FX;\r(* a;\r *) begin end;\r", size), true,
       4},
      {TLanguage::C, "a long line among short ones",
       Repeated("int a;\r\n", size / 2) + Repeated("x = y + z; ", size) + "\r\n" +
           Repeated("int b;\n", size / 2),
       true, 4},
  };
  for (const auto& c : cases) {
    const auto words = LoadLanguageWords(c.language, context);
    ASSERT_TRUE(words);
    for (const bool more : {false, true}) {
      for (const auto& [numbered, format] : {std::pair{false, false}, std::pair{true, false},
                                             std::pair{false, true}, std::pair{true, true}}) {
        SCOPED_TRACE(testing::Message()
                     << c.what << (more ? ", more" : "") << (numbered ? ", numbered" : "")
                     << (format ? ", a format's" : ""));
        TRenderStyle style = format ? AsFormat(NumberedKinds(more)) : NumberedKinds(more);
        if (numbered)
          style.LineStart = [](TByteSink& out, std::uint64_t line) {
            out.Write(std::to_string(line) + ": ");
          };
        TSourceOptions options;
        options.Readable = c.text;
        options.CrLfLineBreaks = c.raw_breaks;
        options.Threads = 4;
        const std::string whole = OneScan(c.language, c.text, *words, style, options);
        TBlockCounter pieces;
        ASSERT_TRUE(RenderPieces(c.language, c.text, *words, style, pieces, options));
        EXPECT_GE(pieces.Blocks(), c.pieces);
        const std::string& cut = pieces.Text();
        const auto differ = std::mismatch(whole.begin(), whole.end(), cut.begin(), cut.end());
        EXPECT_TRUE(differ.first == whole.end() && differ.second == cut.end())
            << "first differs at " << (differ.first - whole.begin()) << " of " << whole.size()
            << " and " << cut.size() << ": "
            << whole.substr(static_cast<std::size_t>(differ.first - whole.begin()), 40) << " / "
            << cut.substr(static_cast<std::size_t>(differ.second - cut.begin()), 40);
      }
    }
  }
}

// One token over many pieces (a comment or a string to the end of a long
// line): the piece it starts in is written out as it is made, not held whole
// until its scan ends.
TEST(PieceCut, ATokenOverManyPiecesIsWrittenAsItIsMade) {
  const test::TWordListFolder data("int\n", "begin\n", "read\n");
  const THighlightContext context = data.Context();
  const std::string body = Repeated("int a; x = 1; ", 24 * kPieceSize);
  struct {
    TLanguage language;
    std::string text;
  } cases[] = {
      {TLanguage::C, "int b; // " + body + "\r\nint c;\r\n"},
      {TLanguage::C, "int b;\r\nint d; /* " + body},
      {TLanguage::Delphi, "begin { " + body + " } end;\r\n"},
  };
  for (const auto& c : cases) {
    const auto words = LoadLanguageWords(c.language, context);
    ASSERT_TRUE(words);
    const TRenderStyle style = NumberedKinds(false);
    TSourceOptions options;
    options.Readable = c.text;
    options.Threads = 4;
    TBlockCounter pieces;
    ASSERT_TRUE(RenderPieces(c.language, c.text, *words, style, pieces, options));
    EXPECT_TRUE(OneScan(c.language, c.text, *words, style, options) == pieces.Text());
    EXPECT_LT(pieces.Largest(), c.text.size() / 2);
  }
}

// A token of many MB (a comment over the rest of a long line, or over many
// lines) is rendered in parts on threads, in one scan or in pieces: the same
// bytes as on one thread, whatever the parts are cut beside: characters of
// several bytes, CR LF, line starts that are numbered, control characters
// and their stand-ins, bytes decoded as Windows-1252 or ill-formed UTF-8.
TEST(PieceCut, ALongTokenRenderedInPartsGivesTheBytesOfOneScan) {
  const test::TWordListFolder data("int\n", "begin\n", "read\n");
  const THighlightContext context = data.Context();
  // Every kind of byte beside every other, and a stretch with no ASCII byte
  // at which to cut.
  const std::string mixed =
      Repeated("x\xC3\xA9\r\n\x01\xC2\x85y\r\rz\n\xEF\xB7\x90<&>\"\t\x7F \xE2\x82", 3 << 20);
  const std::string body = mixed + Repeated("\xC3\xA9", 2 << 20) + "x";
  struct {
    const char* what;
    TLanguage language;
    std::string text;
    TByteDecoding decoding;
    bool crlf;
  } cases[] = {
      {"C block comment", TLanguage::C, "int a;\r\n/* " + body + " */ int b;\r\n",
       TByteDecoding::Utf8, false},
      {"C line comment, lone breaks as CR LF", TLanguage::C,
       "int a; // " + Repeated("x\xC3\xA9 \x01<", 5 << 20) + "\nint b;\n", TByteDecoding::Utf8,
       true},
      {"Delphi comment, Windows-1252", TLanguage::Delphi, "begin { " + body + " } end;\r\n",
       TByteDecoding::Windows1252, false},
      {"C block comment, ill-formed UTF-8", TLanguage::C, "/* " + body + " */\r\n",
       TByteDecoding::Utf8Replacing, true},
  };
  for (const auto& c : cases) {
    for (const auto& [numbered, format] : {std::pair{false, false}, std::pair{true, false},
                                           std::pair{false, true}, std::pair{true, true}}) {
      SCOPED_TRACE(testing::Message()
                   << c.what << (numbered ? ", numbered" : "") << (format ? ", a format's" : ""));
      const auto words = LoadLanguageWords(c.language, context);
      ASSERT_TRUE(words);
      TRenderStyle style = format ? AsFormat(NumberedKinds(false)) : NumberedKinds(false);
      style.ControlStandIns = true;
      if (numbered)
        style.LineStart = [](TByteSink& out, std::uint64_t line) {
          const std::string number = std::to_string(line);
          out.Write("[" + number + "]");
        };
      TSourceOptions options;
      options.Readable = c.text;
      options.Decoding = c.decoding;
      options.CrLfLineBreaks = c.crlf;
      options.Threads = 4;
      const std::string expected = OneScan(c.language, c.text, *words, style, options);
      EXPECT_TRUE(OneScan(c.language, c.text, *words, style, options, 4) == expected);
      TBlockCounter pieces;
      ASSERT_TRUE(RenderPieces(c.language, c.text, *words, style, pieces, options));
      EXPECT_TRUE(pieces.Text() == expected);
    }
  }
}

}  // namespace
}  // namespace quillmar
