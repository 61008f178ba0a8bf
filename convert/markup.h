// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "highlight/highlighter.h"
#include "highlight/html_renderer.h"
#include "settings/preference_values.h"

namespace quillmar {

// Where a colour from the preferences is written.
enum class TColourContext {
  Attribute,   // a quoted HTML attribute value (HTML 3.2's font color)
  StyleSheet,  // a declaration's value in a style element
};

// A colour as it may stand in its context: its text kept, but it cannot end
// the attribute or the style element (nor an XHTML CDATA section) it is in.
// In an attribute & < > " become entities; in a style sheet < > & become CSS
// escapes, so a colour with ";" and more declarations still works. Control
// bytes, which no page may hold, become CSS escapes or their control picture.
std::string EscapedColour(std::string_view colour, TColourContext context);

// HTML 3.2 tag builders: font outside, italic inside it, bold innermost.
std::string CodeStartTags(const std::string& colour);
std::string CodeEndTags(const std::string& colour);
std::string WordStartTags(const std::string& colour, bool italic, bool bold);
std::string WordEndTags(const std::string& colour, bool italic, bool bold);

// Style-sheet words: "bold"/"normal", "italic"/"normal".
std::string FontWeightText(bool bold);
std::string FontStyleText(bool italic);

// How a code block of a language looks in a flavour: 0 HTML 3.2, with tags
// from the preference values; any other the fixed style-sheet classes.
// TabLength is left at 0: the driver sets it from the tab-length text.
TRenderStyle RenderStyleFor(TLanguage language, int html_flavour,
                            const TPreferenceValues& preferences);

// The values a language's style-sheet template is filled with, in order: the
// code colour and background, then colour, weight and style of each marked
// kind.
std::vector<std::string> StyleSheetArguments(TLanguage language,
                                             const TPreferenceValues& preferences);

}  // namespace quillmar
