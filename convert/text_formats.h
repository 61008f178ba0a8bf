// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "convert/formatter.h"
#include "convert/output_formats.h"
#include "highlight/code_renderer.h"
#include "highlight/languages.h"
#include "settings/preference_values.h"

namespace quillmar {

// The formats beside HTML: a terminal's colours (ANSI, 24-bit or the nearest
// of 256), LaTeX and RTF. Each writes the colours, bold and italic of the
// preference values itself, as numbers.

struct TRgb {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;

  bool operator==(const TRgb&) const = default;
};

// A colour of the preferences as numbers: "#rgb", "#rgba", "#rrggbb",
// "#rrggbbaa" (the alpha left out), "rgb(...)" and "rgba(...)" of numbers
// from 0 to 255 or percentages, or one of the sixteen colour names of HTML
// and orange, in any letter case. None for anything else, which the formats
// leave uncoloured, as a browser leaves a colour it cannot read.
std::optional<TRgb> ParseColour(std::string_view colour);

// The colour of 256 that a terminal shows nearest to colour: one of the
// 6 x 6 x 6 cube (16 to 231) or of the greys (232 to 255); the first sixteen,
// which every terminal shows its own way, are never chosen.
int NearestOf256(TRgb colour);

// How a code block of a language looks in a format that is not HTML: its
// code's colour and background, each marked kind's colour, bold and italic,
// and (with more) the kinds more adds. TabLength is left at 0: the driver
// sets it from the tab-length text.
TRenderStyle TextFormatStyle(TOutputFormat format, TLanguage language,
                             const TPreferenceValues& preferences, bool more = false);

// Starts each line of the block with its number in colour (as the
// preferences give it), upright and plain, padded on the left to the width of
// last_line, in the format's markup.
void AddTextLineNumbers(TRenderStyle& style, TOutputFormat format, std::uint64_t last_line,
                        const std::string& colour);

// Marks the lines of the block that marked says with a background of gold
// over the code's: a terminal's background colour, a LaTeX colour box
// (which a line does not go on from below), RTF's character shading.
void AddTextLineMarks(TRenderStyle& style, TOutputFormat format,
                      const TPreferenceValues& preferences, TLanguage language,
                      std::function<bool(std::uint64_t line)> marked);

// The whole document around a block of the format: a LaTeX document that
// pdflatex compiles alone, with the page in the code's background. A
// terminal's text and an RTF document are their blocks, which need nothing
// around them.
TTextAround TextDocument(TOutputFormat format, TLanguage language,
                         const TPreferenceValues& preferences);

}  // namespace quillmar
