// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "highlight/highlighter.h"
#include "highlight/html_renderer.h"
#include "settings/preference_values.h"

namespace quillmar {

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
