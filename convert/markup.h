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
// from the preference values; any other the fixed style-sheet classes. With
// more, strings, numbers, preprocessor lines and compiler directives are
// marked too (HTML 3.2: as far as their values ask for a look).
// TabLength is left at 0: the driver sets it from the tab-length text.
TRenderStyle RenderStyleFor(TLanguage language, int html_flavour,
                            const TPreferenceValues& preferences, bool more = false);

// The values a language's style-sheet template is filled with, in order: the
// code colour and background, then colour, weight and style of each marked
// kind; with more, then those of the kinds it adds (C/C++: string, number,
// preprocessor; Delphi: strings, numbers, compiler directives), after the
// others, so a template made for the old values fills as before. A colour of
// those added that is not set reads "inherit".
std::vector<std::string> StyleSheetArguments(TLanguage language,
                                             const TPreferenceValues& preferences,
                                             bool more = false);

// The values of the kinds that more adds alone, in the same order: what the
// rules for them (<language>_more_css.txt) are filled with.
std::vector<std::string> MoreStyleSheetArguments(TLanguage language,
                                                 const TPreferenceValues& preferences);

}  // namespace quillmar
