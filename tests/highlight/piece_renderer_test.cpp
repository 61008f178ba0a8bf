// SPDX-License-Identifier: MIT
// A large block rendered in pieces on several threads against the same block
// rendered by one scan, on texts whose piece starts fall in every state a scan
// can be in at a line start.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "highlight/highlighter.h"
#include "highlight/piece_renderer.h"
#include "highlight/string_writer.h"
#include "tests/highlight/word_list_folder.h"
#include "tests/support/temp_folder.h"

namespace quillmar {
namespace {

// The lines repeated until the text holds a few pieces.
std::string Repeated(std::string_view lines) {
  std::string text;
  while (text.size() < 3 * kPieceSize + kPieceSize / 3)
    text += lines;
  return text;
}

std::string Render(TLanguage language, std::string_view text, const TWordTable& words,
                   const TRenderStyle& style, bool raw_breaks, unsigned threads) {
  TSourceOptions options;
  options.CrLfLineBreaks = raw_breaks;
  options.Threads = threads;
  TStringWriter out(BlockRoom(text.size()));
  RenderCode(language, text, words, style, out, options);
  return out.GetText();
}

TEST(PieceRenderer, PiecesGiveTheBytesOfOneScan) {
  const test::TWordListFolder data("int\nreturn\nvoid\nwhile\n",
                                   "begin\nend\nprocedure\nproperty\n",
                                   "index\nname\nread\nwrite\n");
  const THighlightContext context = data.Context();
  struct {
    TLanguage language;
    const char* what;
    std::string text;
  } cases[] = {
      {TLanguage::C, "code, most lines behind a semicolon",
       Repeated("int f(void)\r\n{\r\n\twhile (x < 1) x++; // \"a\" & b\r\n\treturn 'x';\r\n}\r\n"
                "#define M(a) \\\r\n  (a)\r\n/* one\r\n   two */\r\n")},
      {TLanguage::C, "a block comment over every piece start",
       "/*" + Repeated("x = 1;\r\n") + "*/ int y;\r\n"},
      {TLanguage::C, "strings across lines, behind semicolons",
       Repeated("s = \"a;\\\r\nb;\r\nc\"; int i;\r\n")},
      {TLanguage::C, "lone CRs and LFs", Repeated("int a;\nint b;\r\rvoid c;\r\n")},
      {TLanguage::Delphi, "statements over lines, no semicolons",
       Repeated("property X: Integer\r\n  read FX write FX\r\n  index 3\r\n")},
      {TLanguage::Delphi, "comments and strings over lines",
       Repeated("begin { a;\r\n b; } x := 'it''s;\r\n'; (* c;\r\n *) end;\r\n")},
      {TLanguage::Delphi, "a brace comment over every piece start",
       "{" + Repeated("read;\r\n") + "} begin end;\r\n"},
      {TLanguage::Delphi, "a string of many lines over every piece start",
       "S := '''\r\n" + Repeated("  it's { read;\r\n") + "  '''; begin end;\r\n"},
      {TLanguage::Delphi, "strings of a few lines, with semicolons in them",
       Repeated("const S = '''''\r\n  ''';\r\n  (* a;\r\n  ''''';\r\nbegin &end;\r\n")},
  };
  for (const auto& c : cases) {
    const auto words = LoadLanguageWords(c.language, context);
    ASSERT_TRUE(words);
    for (const bool more : {false, true}) {
      for (const bool numbered : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << c.what << (more ? ", more" : "") << (numbered ? ", numbered" : ""));
        TRenderStyle style;
        style.CodeStart = "<pre>";
        style.CodeEnd = "</pre>";
        style.MarkMore = more;
        style.TabLength = 2;
        for (std::size_t i = 1; i < kTokenKindCount; ++i) {
          std::string start(1, '<');
          start += std::to_string(i);
          start += '>';
          style.Kinds[i] = {start, "</>"};
        }
        if (numbered)
          style.LineStart = [](TByteSink& out, std::uint64_t line) {
            out.Write(std::to_string(line));
            out.Write(": ");
          };
        // Lone breaks are written as CR LF, as for a mapped file.
        const bool raw = c.text.find("\r\r") != std::string::npos;
        const std::string one = Render(c.language, c.text, *words, style, raw, 1);
        const std::string pieces = Render(c.language, c.text, *words, style, raw, 4);
        ASSERT_EQ(one.size(), pieces.size());
        EXPECT_TRUE(one == pieces);
      }
    }
  }
}

// The C/C++ words of a keyword list that holds int alone.
std::optional<TWordTable> IntOnly() {
  test::TTempFolder data;
  data.Write("keyword.txt", "int\n");
  return LoadLanguageWords(TLanguage::C, THighlightContext{data.Path(), {}});
}

// A text with one control character, in its last piece, still gets its
// stand-in, on one thread and in pieces alike.
TEST(PieceRenderer, AControlCharacterInTheLastPieceGetsItsStandIn) {
  const std::optional<TWordTable> words = IntOnly();
  ASSERT_TRUE(words);
  TRenderStyle style;
  style.ControlStandIns = true;
  const std::string text = Repeated("int a; /* b */\r\n") + "x = '\x01';\r\n";
  const std::string one = Render(TLanguage::C, text, *words, style, false, 1);
  EXPECT_NE(one.find("x = '\xE2\x90\x81';"), std::string::npos);
  EXPECT_TRUE(one == Render(TLanguage::C, text, *words, style, false, 4));
}

// Markup many times longer than its piece moves out of the room set aside
// for each piece's output, and its bytes go with it.
TEST(PieceRenderer, MarkupLongerThanItsRoomKeepsItsBytes) {
  const std::optional<TWordTable> words = IntOnly();
  ASSERT_TRUE(words);
  TRenderStyle style;
  for (std::size_t i = 1; i < kTokenKindCount; ++i)
    style.Kinds[i] = {"<span class=\"" + std::string(100, 'k') + std::to_string(i) + "\">",
                      "</span>"};
  const std::string text = Repeated("int a;int b;\r\n");
  const std::string one = Render(TLanguage::C, text, *words, style, false, 1);
  ASSERT_GT(one.size(), 16 * text.size());
  EXPECT_TRUE(one == Render(TLanguage::C, text, *words, style, false, 4));
}

// Takes the blocks of pieces until the one numbered failing, which fails as a
// full disk would.
class TFailingSink final : public TByteSink {
 public:
  explicit TFailingSink(std::size_t failing) : FFailing(failing) {
    FNext = FEnd = FRoom;  // no room: every write goes by WriteSlow
  }
  void WriteBlock(std::string_view bytes) override {
    if (FBlocks++ == FFailing)
      throw TSinkWriteError(ENOSPC);
    FTaken += bytes.size();
  }
  std::uint64_t Size() const override { return FTaken; }
  std::size_t Blocks() const { return FBlocks; }

 protected:
  void WriteSlow(std::string_view bytes) override { FTaken += bytes.size(); }
  void MakeRoom(std::size_t) override {
    FNext = FRoom;
    FEnd = FRoom + sizeof FRoom;
  }

 private:
  std::size_t FFailing;
  std::size_t FBlocks = 0;
  std::uint64_t FTaken = 0;
  char FRoom[64];
};

// A write that fails stops every thread and reaches the caller, wherever in
// the pieces it falls, and nothing is written after it.
TEST(PieceRenderer, AFailedWriteStopsThePiecesAndPassesThrough) {
  test::TTempFolder data;
  data.Write("keyword.txt", "int\nreturn\n");
  const auto words = LoadLanguageWords(TLanguage::C, {data.Path(), {}});
  ASSERT_TRUE(words);
  std::string text;
  while (text.size() < 12 * kPieceSize)
    text += "int f(int a) { return a < 1; } // \"&\"\r\n";
  TRenderStyle style;
  TSourceOptions options;
  options.Threads = 4;
  for (const std::size_t failing : {0, 1, 5, 15}) {
    SCOPED_TRACE(failing);
    TFailingSink out(failing);
    EXPECT_THROW(RenderPieces(TLanguage::C, text, *words, style, out, options), TSinkWriteError);
    EXPECT_EQ(out.Blocks(), failing + 1);
  }
}

}  // namespace
}  // namespace quillmar
