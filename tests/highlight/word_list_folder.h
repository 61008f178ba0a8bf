// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "highlight/highlight_context.h"
#include "tests/support/temp_folder.h"

namespace quillmar::test {

// A data folder of the three word lists the highlighters load, each of the
// words given (one to a line), for a test that needs few of them.
class TWordListFolder : public TTempFolder {
 public:
  TWordListFolder(std::string_view keywords, std::string_view reserved_words,
                  std::string_view directives) {
    Write("keyword.txt", keywords);
    Write("reserved_words.txt", reserved_words);
    Write("directives.txt", directives);
  }
  THighlightContext Context() const { return {Path(), {}}; }
};

}  // namespace quillmar::test
