// SPDX-License-Identifier: MIT
#include "convert/text_formats.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace quillmar {
namespace {

TEST(TextFormats, ReadsTheColoursOfThePreferences) {
  struct {
    std::string_view text;
    std::optional<TRgb> colour;
  } cases[] = {
      {"#569cd6", TRgb{0x56, 0x9c, 0xd6}},
      {"#569CD6", TRgb{0x56, 0x9c, 0xd6}},
      {"#f80", TRgb{0xff, 0x88, 0x00}},
      {"#f80c", TRgb{0xff, 0x88, 0x00}},      // the alpha left out
      {"#569cd680", TRgb{0x56, 0x9c, 0xd6}},  // the same
      {"navy", TRgb{0, 0, 128}},
      {"Orange", TRgb{255, 165, 0}},
      {"rgb(0, 128, 255)", TRgb{0, 128, 255}},
      {"RGB(0 128 255)", TRgb{0, 128, 255}},
      {"rgba(100%, 50%, 0%, 0.5)", TRgb{255, 128, 0}},
      {"rgb(300, -4, 12.4)", TRgb{255, 0, 12}},  // held to the range
      {"", std::nullopt},
      {"#12345", std::nullopt},
      {"#ggg", std::nullopt},
      {"inherit", std::nullopt},
      {"rgb(1, 2)", std::nullopt},
      {"rgb(1, 2, x)", std::nullopt},
      {"rgb(1, 2, 3", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseColour(c.text), c.colour) << c.text;
}

// The nearest of the cube and the greys; never one of the sixteen a terminal
// shows its own way.
TEST(TextFormats, TakesTheNearestOf256) {
  struct {
    TRgb colour;
    int index;
  } cases[] = {
      {{0, 0, 0}, 16},          {{255, 255, 255}, 231}, {{255, 0, 0}, 196},
      {{0x5f, 0x87, 0xaf}, 67}, {{128, 128, 128}, 244}, {{0x1e, 0x1e, 0x1e}, 234},
      {{0x56, 0x9c, 0xd6}, 74},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NearestOf256(c.colour), c.index)
        << int{c.colour.Red} << "," << int{c.colour.Green} << "," << int{c.colour.Blue};
}

}  // namespace
}  // namespace quillmar
