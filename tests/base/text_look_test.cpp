// SPDX-License-Identifier: MIT
#include "base/text_look.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "base/line_breaks.h"
#include "base/text_file.h"

namespace quillmar {
namespace {

// The four looks one after the other, as the one pass must answer.
TTextFacts LookedAtApart(std::string_view text, std::size_t from, std::size_t to,
                         bool check_utf8) {
  const std::string_view part = text.substr(from, to - from);
  return {!check_utf8 || IsValidUtf8(part), BreaksAreCrLf(text, from, to),
          HoldsControlStarts(part), CountLineBreaks(text, from, to)};
}

// Where a character starts at or before at, as the callers cut a text.
std::size_t CharacterStart(std::string_view text, std::size_t at) {
  for (int back = 0; back < 3 && at > 0 && at < text.size() &&
                     (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
       ++back)
    --at;
  return at;
}

// Random texts, mostly plain ASCII with lines of every ending, and now and
// then a byte or a sequence that is not plain (a control, DEL, a letter in
// UTF-8 or in Windows-1252, a lone continuation byte, the start of a
// noncharacter), over every part of them: the blocks' edges, a CR LF across
// one, a stretch that is not plain ending inside a character, and more than
// 63 blocks, where the byte counters are summed.
TEST(TextLook, OnePassAgreesWithTheFourLooks) {
  std::mt19937 random(11);
  const std::vector<std::string> rare = {"\x01", "\x7f", "\xc3\xa9", "\xe2\x82\xac",
                                         "\xf0\x9f\x98\x80", "\xe9", "\x80", "\xef\xbf\xbe",
                                         "\xc2\x85", "\x00"};
  const std::vector<std::string> breaks = {"\n", "\r\n", "\r"};
  std::vector<std::string> texts;
  for (const std::size_t size : {0, 1, 63, 64, 65, 130, 1100, 5000, 70000}) {
    for (const int kinds : {1, 2, 3, 7}) {  // which breaks the lines end with
      for (const int rarity : {0, 40, 3000}) {  // one byte in so many is not plain; 0: none
        std::string text;
        while (text.size() < size) {
          const unsigned pick = random() % 64;
          if (rarity > 0 && random() % rarity == 0)
            text += rare[random() % rare.size()];
          else if (pick < 4) {
            std::size_t kind;
            do
              kind = random() % 3;
            while ((kinds >> kind & 1) == 0);
            text += breaks[kind];
          } else
            text += static_cast<char>(pick == 4 ? '\t' : ' ' + random() % 95);
        }
        texts.push_back(std::move(text));
      }
    }
  }
  // Nothing but breaks: every byte counter at its most.
  texts.emplace_back(20000, '\n');
  texts.emplace_back(20000, '\r');
  for (int i = 0; i < 10000; ++i)
    texts.back() += "\r\n";
  // A CR LF across two blocks, and a lone CR ending a block, before a letter
  // or at the text's end, where every other break is a CR LF.
  texts.push_back(std::string(63, 'a') + "\r\n" + std::string(63, 'c') + "\r\n");
  texts.push_back(std::string(63, 'a') + "\r" + std::string(64, 'b') + "\r\n");
  texts.push_back(std::string(62, 'a') + "\r\n" + std::string(63, 'b') + "\r");
  for (const std::string& text : texts) {
    for (int trial = 0; trial < 12; ++trial) {
      std::size_t from = CharacterStart(text, text.empty() ? 0 : random() % (text.size() + 1));
      std::size_t to = CharacterStart(text, text.empty() ? 0 : random() % (text.size() + 1));
      if (from > to)
        std::swap(from, to);
      if (trial == 0)
        from = 0, to = text.size();
      for (const bool check_utf8 : {true, false}) {
        SCOPED_TRACE(testing::Message() << text.size() << " bytes from " << from << " to " << to);
        const TTextFacts one = LookAtText(text, from, to, check_utf8);
        const TTextFacts apart = LookedAtApart(text, from, to, check_utf8);
        EXPECT_EQ(one.Utf8, apart.Utf8);
        EXPECT_EQ(one.CrLf, apart.CrLf);
        EXPECT_EQ(one.Controls, apart.Controls);
        EXPECT_EQ(one.Breaks, apart.Breaks);
      }
    }
  }
}

}  // namespace
}  // namespace quillmar
