// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "highlight/code_renderer.h"
#include "highlight/string_writer.h"

namespace quillmar {
namespace {

using TTokens = std::vector<std::pair<TTokenKind, std::string>>;

TRenderStyle TestStyle() {
  TRenderStyle style;
  style.CodeStart = "<S>";
  style.CodeEnd = "<E>";
  style[TTokenKind::Keyword] = {"<K>", "</K>"};
  style[TTokenKind::Comment] = {"<C>", "</C>"};
  style[TTokenKind::String] = {"<Q>", "</Q>"};
  style.TabLength = 2;
  return style;
}

std::string Render(const TRenderStyle& style, const TTokens& tokens) {
  TStringWriter out;
  TCodeRenderer renderer(style, out);
  renderer.Begin();
  for (const auto& [kind, bytes] : tokens)
    renderer.Token(kind, bytes);
  renderer.End(false);
  return out.GetText();
}

TEST(HtmlRenderer, EscapesEveryKindAndExpandsTabsInPlainCodeOnly) {
  const TTokens tokens = {{TTokenKind::Code, "a\t<&>\"b "},
                          {TTokenKind::Keyword, "int"},
                          {TTokenKind::Comment, "/*\t<x>*/"},
                          {TTokenKind::String, "\"\t&\""},
                          {TTokenKind::Code, ""}};
  // Short tabs come from the escape table, long ones are written on their own.
  for (const int tab : {0, 2, 16, 17, 40}) {
    TRenderStyle style = TestStyle();
    style.TabLength = tab;
    EXPECT_EQ(Render(style, tokens), "<S>\r\na" + std::string(static_cast<std::size_t>(tab), ' ') +
                                         "&lt;&amp;&gt;&quot;b <K>int</K><C>/*\t&lt;x&gt;*/</C>"
                                         "<Q>&quot;\t&amp;&quot;</Q><E>\r\n")
        << tab;
  }
}

// Inside a text that may be read sixteen bytes at a time, the escape looks
// at whole blocks: every byte value, in every place of a block, must come
// out as the byte-by-byte rule says, in plain code and in a comment.
TEST(HtmlRenderer, EscapesEveryByteInEveryPlaceOfAReadableText) {
  auto escaped = [](char ch, bool code) -> std::string {
    switch (ch) {
      case '&':
        return "&amp;";
      case '<':
        return "&lt;";
      case '>':
        return "&gt;";
      case '"':
        return "&quot;";
      case '\t':
        return code ? "  " : "\t";
      default:
        return std::string(1, ch);
    }
  };
  const TRenderStyle style = TestStyle();
  for (int value = 1; value < 256; ++value) {
    const char ch = static_cast<char>(value);
    for (std::size_t place = 0; place < 18; ++place) {
      std::string text(40, 'x');
      text[place] = ch;
      for (const bool code : {true, false}) {
        TStringWriter out;
        TCodeRenderer renderer(style, out, {text, false, {}});
        renderer.Token(code ? TTokenKind::Code : TTokenKind::Comment,
                       std::string_view(text).substr(0, 20));
        const std::string expected = (code ? "" : "<C>") + std::string(place, 'x') +
                                     escaped(ch, code) + std::string(19 - place, 'x') +
                                     (code ? "" : "</C>");
        ASSERT_EQ(out.GetText(), expected) << "byte " << value << " at " << place;
      }
    }
  }
}

// Each line's number goes before its first byte, and before the markup of
// the token that starts it; a token that spans lines gets it inside. A
// break at the very end starts no line.
TEST(HtmlRenderer, NumbersEachLineBeforeItsFirstByte) {
  TRenderStyle style = TestStyle();
  style.LineStart = [](TByteSink& out, std::uint64_t line) {
    out.Write("[" + std::to_string(line) + "]");
  };
  struct {
    TTokens tokens;
    std::string body;
  } cases[] = {
      {{}, ""},
      {{{TTokenKind::Code, "x"}}, "[1]x"},
      {{{TTokenKind::Code, "a\r\nb\r\n"}}, "[1]a\r\n[2]b\r\n"},
      {{{TTokenKind::Code, "a\nb\rc\r\n\r\nd"}}, "[1]a\n[2]b\r[3]c\r\n[4]\r\n[5]d"},
      {{{TTokenKind::Keyword, "int"}, {TTokenKind::Code, " x;\r\n"}, {TTokenKind::Comment, "// c"}},
       "[1]<K>int</K> x;\r\n[2]<C>// c</C>"},
      {{{TTokenKind::Comment, "/* a\r\nb */"}, {TTokenKind::Code, "\r\n"}},
       "[1]<C>/* a\r\n[2]b */</C>\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Render(style, c.tokens), "<S>\r\n" + c.body + "<E>\r\n") << c.body;
}

// Control characters that DTDs forbid become visible stand-ins, in every kind,
// short tokens and long ones, with lines numbered or not; tab, CR and LF and
// other characters stay as they were.
TEST(HtmlRenderer, ControlCharactersGetStandInsWhenAsked) {
  const std::string padding(20, '.');  // past one sixteen-byte look
  struct {
    TTokenKind kind;
    std::string bytes;
    std::string shown;
  } cases[] = {
      {TTokenKind::Code, "a\fb",
       "a\xE2\x90\x8C"
       "b"},
      {TTokenKind::Code, "\x01\x1F\x7F", "\xE2\x90\x81\xE2\x90\x9F\xE2\x90\xA1"},
      {TTokenKind::Comment, "/*\t\x1B*/", "<C>/*\t\xE2\x90\x9B*/</C>"},
      {TTokenKind::String, "\"\x0B&\"", "<Q>&quot;\xE2\x90\x8B&amp;&quot;</Q>"},
      {TTokenKind::Code, "\t\r\n", "  \r\n"},
      {TTokenKind::Code, padding + "\f<" + padding, padding + "\xE2\x90\x8C&lt;" + padding},
      // C1 controls and the non-characters U+FFFE, U+FFFF; other characters
      // with the same lead bytes stay.
      {TTokenKind::Comment, "\xC2\x85\xC2\xA9\xEF\xBF\xBE\xEF\xBF\xBD\xEF\xBC\x81",
       "<C>\xEF\xBF\xBD\xC2\xA9\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBC\x81</C>"},
      {TTokenKind::Code, padding + "\xEF\xBF\xBF\xC2", padding + "\xEF\xBF\xBD\xC2"},
      // The other noncharacters: U+FDD0 to U+FDEF, and the last two of every
      // plane; the characters around them stay.
      {TTokenKind::String, "\xEF\xB7\x8F\xEF\xB7\x90\xEF\xB7\xAF\xEF\xB7\xB0",
       "<Q>\xEF\xB7\x8F\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xB7\xB0</Q>"},
      {TTokenKind::Code, padding + "\xF0\x9F\xBF\xBE\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\xF0",
       padding + "\xEF\xBF\xBD\xF0\x9F\x98\x80\xEF\xBF\xBD\xF0"},
  };
  TRenderStyle plain = TestStyle();
  TRenderStyle stand_ins = TestStyle();
  stand_ins.ControlStandIns = true;
  TRenderStyle numbered = stand_ins;
  numbered.LineStart = [](TByteSink& out, std::uint64_t line) {
    out.Write("[" + std::to_string(line) + "]");
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(Render(stand_ins, {{c.kind, c.bytes}}), "<S>\r\n" + c.shown + "<E>\r\n");
    EXPECT_EQ(Render(numbered, {{c.kind, c.bytes}}), "<S>\r\n[1]" + c.shown + "<E>\r\n");
  }
  // Not asked: every byte as it was, but for the entities and tabs.
  EXPECT_EQ(Render(plain, {{TTokenKind::Code, "a\fb\x7F\xC2\x85"}}),
            "<S>\r\na\fb\x7F\xC2\x85<E>\r\n");
}

// A format beside HTML, as the tests see it: escapes of its own (a space
// among them, as LaTeX has), characters from 0x80 on by their numbers, and
// each line opened and ended.
std::size_t NumberedCodePoint(char32_t code, char* out) {
  return static_cast<std::size_t>(
      std::snprintf(out, kCodePointRoom, "<U+%X>", static_cast<unsigned>(code)));
}

TRenderStyle FormatStyle() {
  TRenderStyle style = TestStyle();
  style.CodeEnd = "<E>\r\n";  // a format's end brings its break
  style.Escapes = {{' ', "~"}, {'\\', "\\\\"}, {'{', "\\{"}, {'_', "\\_"}, {'&', "&&"}};
  style.Space = "~";
  style.CodePoints = NumberedCodePoint;
  style.ControlStandIns = true;
  style.BlockBreaks = TBlockBreaks::SourceLines;
  style.LineOpen = "^";
  style.LineEnd = "|";
  return style;
}

std::string RenderFormat(const TRenderStyle& style, const TTokens& tokens,
                         TSourceOptions options = {}) {
  TStringWriter out;
  TCodeRenderer renderer(style, out, std::move(options));
  renderer.Begin();
  std::string source;
  for (const auto& [kind, bytes] : tokens) {
    renderer.Token(kind, bytes);
    source += bytes;
  }
  renderer.End(false, !source.empty() && source.back() != '\n' && source.back() != '\r');
  return out.GetText();
}

// Each byte value in every place of a block, read sixteen at a time or one
// at a time, as the format's rule says: its escapes, tabs as its spaces
// everywhere, and every byte from 0x80 on, alone and so ill-formed, as U+FFFD.
TEST(FormatRenderer, EscapesEveryByteInEveryPlace) {
  auto escaped = [](char ch) -> std::string {
    const auto byte = static_cast<unsigned char>(ch);
    switch (ch) {
      case ' ':
        return "~";
      case '\\':
        return "\\\\";
      case '{':
        return "\\{";
      case '_':
        return "\\_";
      case '&':
        return "&&";
      case '\t':
        return "~~";
      default:
        if (byte >= 0x80)
          return "<U+FFFD>";
        if (byte < 0x20 || byte == 0x7F) {
          char picture[16];
          std::snprintf(picture, sizeof picture, "<U+%X>", byte == 0x7F ? 0x2421u : 0x2400u + byte);
          return picture;
        }
        return std::string(1, ch);
    }
  };
  const TRenderStyle style = FormatStyle();
  for (int value = 1; value < 256; ++value) {
    const char ch = static_cast<char>(value);
    if (ch == '\r' || ch == '\n')
      continue;  // line breaks: below
    for (std::size_t place = 0; place < 18; ++place) {
      std::string text(40, 'x');
      text[place] = ch;
      for (const bool readable : {true, false}) {
        for (const bool word : {false, true}) {
          TStringWriter out;
          TSourceOptions options;
          if (readable)
            options.Readable = text;
          TCodeRenderer renderer(style, out, options);
          renderer.Token(word ? TTokenKind::Keyword : TTokenKind::Comment,
                         std::string_view(text).substr(0, 20));
          const std::string expected = std::string(word ? "^<K>" : "^<C>") +
                                       std::string(place, 'x') + escaped(ch) +
                                       std::string(19 - place, 'x') + (word ? "</K>" : "</C>");
          ASSERT_EQ(out.GetText(), expected)
              << "byte " << value << " at " << place << (readable ? ", readable" : "");
        }
      }
    }
  }
  // Characters of two, three and four bytes by their numbers.
  EXPECT_EQ(
      RenderFormat(style, {{TTokenKind::String, "\"caf\xC3\xA9 \xE2\x94\x80\xF0\x9F\x98\x80\""}}),
      "<S>^<Q>\"caf<U+E9>~<U+2500><U+1F600>\"</Q>|\r\n<E>\r\n");
}

// Every line is opened and ended, whatever ends it; a token over a line break
// is ended before it and started again after it, after the next line's
// number; a break that ends a token leaves its end to the token.
TEST(FormatRenderer, MarksEveryLineAndStartsATokenAgainAfterABreak) {
  TRenderStyle numbered = FormatStyle();
  numbered.LineStart = [](TByteSink& out, std::uint64_t line) {
    out.Write("[" + std::to_string(line) + "]");
  };
  struct {
    const char* what;
    bool numbers;
    bool crlf;  // lone breaks as CR LF
    TTokens tokens;
    std::string body;
  } cases[] = {
      {"nothing", false, false, {}, ""},
      {"one open line", false, false, {{TTokenKind::Code, "x"}}, "^x|\r\n"},
      {"CR LF, CR, LF",
       false,
       false,
       {{TTokenKind::Code, "a\r\nb\rc\nd\n"}},
       "^a|\r\n^b|\r^c|\n^d|\n"},
      {"lone breaks as CR LF",
       false,
       true,
       {{TTokenKind::Code, "a\rb\nc"}},
       "^a|\r\n^b|\r\n^c|\r\n"},
      {"empty lines", false, false, {{TTokenKind::Code, "\r\n\r\n"}}, "^|\r\n^|\r\n"},
      {"a comment over lines",
       false,
       false,
       {{TTokenKind::Comment, "/* a\r\n\r\nb */"}, {TTokenKind::Code, "\r\n"}},
       "^<C>/*~a</C>|\r\n^<C></C>|\r\n^<C>b~*/</C>|\r\n"},
      {"a comment ending in a break",
       false,
       false,
       {{TTokenKind::Comment, "// a\n"}, {TTokenKind::Keyword, "int"}},
       "^<C>//~a|\n</C>^<K>int</K>|\r\n"},
      {"numbered",
       true,
       false,
       {{TTokenKind::Keyword, "int"},
        {TTokenKind::Code, " x;\r\n"},
        {TTokenKind::Comment, "/* c\r\nd */"}},
       "^[1]<K>int</K>~x;|\r\n^[2]<C>/*~c</C>|\r\n^[3]<C>d~*/</C>|\r\n"},
  };
  for (const auto& c : cases) {
    TSourceOptions options;
    options.CrLfLineBreaks = c.crlf;
    EXPECT_EQ(RenderFormat(c.numbers ? numbered : FormatStyle(), c.tokens, options),
              "<S>" + c.body + "<E>\r\n")
        << c.what;
  }
}

// A marked line: its mark inside the line's own markup and around every
// kind's, ended and started again across breaks, whichever token ends it.
TEST(FormatRenderer, MarksALineAroundItsTokens) {
  TRenderStyle style = FormatStyle();
  style.MarkLine = [](std::uint64_t line) { return line == 2; };
  style.MarkOpen = "[";
  style.MarkEnd = "]";
  struct {
    const char* what;
    TTokens tokens;
    std::string body;
  } cases[] = {
      {"a comment over the marked line",
       {{TTokenKind::Comment, "/* a\nb\nc */"}},
       "^<C>/*~a</C>|\n^[<C>b</C>]|\n^<C>c~*/</C>|\r\n"},
      {"a comment that ends the marked line",
       {{TTokenKind::Code, "x\n"}, {TTokenKind::Comment, "// y\n"}, {TTokenKind::Code, "z"}},
       "^x|\n^[<C>//~y</C>]|\n^z|\r\n"},
      {"the marked line last, open",
       {{TTokenKind::Code, "x\n"}, {TTokenKind::Keyword, "int"}},
       "^x|\n^[<K>int</K>]|\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RenderFormat(style, c.tokens), "<S>" + c.body + "<E>\r\n") << c.what;
}

}  // namespace
}  // namespace quillmar
