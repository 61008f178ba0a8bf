// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

namespace quillmar {

// Where a scan stands between two tokens: the next byte to look at, and for
// Delphi the first word of the statement it is in (a C/C++ scan carries
// nothing else from one line to the next). A text scanned in parts, each
// from the state where the one before stopped, gives the tokens of one scan
// of the whole.
struct TScanState {
  std::size_t Pos = 0;
  std::string_view LeadingWord;  // into the text; empty at a statement's start

  bool operator==(const TScanState&) const = default;
};

}  // namespace quillmar
