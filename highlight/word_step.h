// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "highlight/highlight_context.h"
#include "highlight/word_list.h"

namespace quillmar {

// Pieces both highlighters share.

// A list file that is missing gets the highlighter's own message. One that
// exists but cannot be read is left to the load, which throws an error that
// names it; so does a path that cannot even be checked.
inline bool DataFileExists(const std::filesystem::path& path) {
  std::error_code error;
  bool exists = std::filesystem::exists(path, error);
  return exists || (error && error != std::errc::no_such_file_or_directory);
}

inline void ShowHighlightMessage(const THighlightContext& context, const std::string& message) {
  if (context.ShowMessage)
    context.ShowMessage(message);
}

}  // namespace quillmar
