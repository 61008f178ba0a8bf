// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/output_formats.h"
#include "highlight/code_renderer.h"
#include "highlight/highlighter.h"
#include "settings/preference_values.h"

namespace quillmar {

// Where a colour from the preferences is written.
enum class TColourContext {
  FontColor,  // HTML 3.2's <font color="...">
  Style,      // a declaration's value, in a style sheet or a style attribute
};

// Every colour of every flavour goes into the page through this: the colour
// as written when it is the text of a colour (a hash sign and 3, 4, 6 or 8
// hexadecimal digits; a name in letters; a function of numbers such as
// "rgb(0, 128, 255)"), none of whose characters can end the attribute, the
// style element, a CDATA section or the declaration it stands in. Any other
// text is no colour there: "inherit" in a style, which looks as a browser
// shows a colour it cannot read; in a font tag's attribute it stays, its
// quotation marks, ampersands and angle brackets as entities, so that it
// cannot end the attribute.
std::string ColourText(std::string_view colour, TColourContext context);

// HTML 3.2 tag builders: font outside, italic inside it, bold innermost.
std::string CodeStartTags(const std::string& colour);
std::string CodeEndTags(const std::string& colour);
std::string WordStartTags(const std::string& colour, bool italic, bool bold);
std::string WordEndTags(const std::string& colour, bool italic, bool bold);

// Style-sheet words: "bold"/"normal", "italic"/"normal".
std::string FontWeightText(bool bold);
std::string FontStyleText(bool italic);

// How a code block of a language looks in a flavour, as its row's Markup
// says: HTML 3.2 with tags from the preference values; HTML5 with <code> in
// the block and a <span> of the kind's class for each marked kind; the others
// with the fixed style-sheet classes. With more, strings, numbers, preprocessor lines and compiler
// directives are marked too (HTML 3.2: as far as their values ask for a look).
// TabLength is left at 0: the driver sets it from the tab-length text.
TRenderStyle RenderStyleFor(TLanguage language, TOutputFormat flavour,
                            const TPreferenceValues& preferences, bool more = false);

// The block for rich-text targets (mail, word processors, editors that strip
// <style>): HTML5 whose elements carry their own style attributes, the
// code's colours, a monospace font and the tab length on the <pre>, each
// marked kind's colour and emphasis on its <span>. TabLength is left at 0 as
// above.
TRenderStyle InlineRenderStyle(TLanguage language, const TPreferenceValues& preferences,
                               std::int32_t tab_length, bool more = false);

// A language's block as the preference values give it, for the formats
// that write colours of their own: the code's colour and background, and
// each kind it marks (with more, those more adds too), in its sheet's order.
struct TKindLook {
  TTokenKind Kind;
  std::string Colour;
  bool Italic = false;
  bool Bold = false;
};
struct TBlockLook {
  std::string CodeColour;
  std::string Background;
  std::vector<TKindLook> Kinds;
};
TBlockLook BlockLookOf(TLanguage language, const TPreferenceValues& preferences, bool more);

// How line numbers are shown, so that a reader who copies the code from the
// rendered page does not copy them.
enum class TLineNumbers {
  FontTag,  // HTML 3.2: the number in its own grey font tag (copied, as 3.2 has no way out)
  Counter,  // style-sheet flavours: an empty span of class "line-number", which the sheet
            // numbers with a CSS counter (numbers_css.txt)
  Inline,   // inline styles: the number in a grey span that cannot be selected
};
// The background of a marked line in HTML: a gold that shows through, on a
// light code background and on a dark one.
inline constexpr std::string_view kMarkedLineBackground = "rgba(255, 215, 0, 0.3)";

// Marks the lines of the block that marked says, in the form the flavour has
// a means for: a span of class "marked" that the page's sheet colours, or
// one with its own style for inline styles. HTML 3.2 has none.
void AddLineMarks(TRenderStyle& style, TOutputFormat flavour, bool inline_styles,
                  std::function<bool(std::uint64_t line)> marked);

// The line numbers' colour: the preference's, else a grey that stands out
// 4.7 to 1 on white (every shipped theme has one of at least 4.5 to 1 on its
// code's background).
std::string LineNumberColour(const TPreferenceValues& preferences);

// Starts each line of the block with its number, in the given form and
// colour. Written numbers are padded on the left to the width of last_line.
// With anchors (for a whole page, where no other block's can clash), each
// line is a link's target named L and its number: the counter's span has the
// id, HTML 3.2 an <a name>; the inline form has none.
void AddLineNumbers(TRenderStyle& style, TLineNumbers form, std::uint64_t last_line,
                    const std::string& colour, bool anchors = false);

// The values a language's style-sheet template is filled with, in order: the
// code colour and background, then colour, weight and style of each marked
// kind; with more, then those of the kinds it adds (C/C++: string, number,
// preprocessor; Delphi: strings, numbers, compiler directives), after the
// others, so a template made for the old values fills as before. The colours
// are those of ColourText, the same for every flavour: one of those added
// that is not set reads "inherit".
std::vector<std::string> StyleSheetArguments(TLanguage language,
                                             const TPreferenceValues& preferences,
                                             bool more = false);

// The values of the kinds that more adds alone, in the same order: what the
// rules for them (<language>_more_css.txt) are filled with.
std::vector<std::string> MoreStyleSheetArguments(TLanguage language,
                                                 const TPreferenceValues& preferences);

}  // namespace quillmar
