// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quillmar
