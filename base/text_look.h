// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillmar {

// What a part of a source holds, as the conversion needs to know it before
// the first byte is rendered.
struct TTextFacts {
  bool Utf8 = true;          // its bytes are UTF-8
  bool CrLf = true;          // and its line breaks CR LF
  bool Controls = false;     // it holds a control character's start (a NUL among them)
  std::uint64_t Breaks = 0;  // its line breaks, as lines are cut
};

// The facts of the part from from to to of text (the bytes around it count
// for the breaks at its ends); with check_utf8, whether it is UTF-8. from
// and to are where characters start. One pass over the part: the same as
// IsValidUtf8, BreaksAreCrLf, HoldsControlStarts and CountLineBreaks of it.
TTextFacts LookAtText(std::string_view text, std::size_t from, std::size_t to, bool check_utf8);

}  // namespace quillmar
