// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "highlight/c_highlighter.h"
#include "highlight/pascal_highlighter.h"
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

// The markup record of a flavour (0 HTML 3.2 from the preference values, any
// other the fixed style-sheet classes). TabLength is left at 0: the driver
// sets it from the tab-length text.
TCCodeStyle CCodeStyleFor(int html_flavour, const TPreferenceValues& preferences);
TPascalCodeStyle PascalCodeStyleFor(int html_flavour, const TPreferenceValues& preferences);

}  // namespace quillmar
