// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillmar {

// A file name (or any text from outside) as a message may show it: control
// bytes, C1 controls, DEL and every byte that is not part of valid UTF-8
// escaped (\n, \r, \t, \e, else \xHH), so that a name cannot break a message
// into lines, send commands to a terminal or leave it in a broken state.
// Valid UTF-8 letters stay as they are. What it gives is shown the same way
// again: a message built of shown names may be shown whole.
std::string ShownName(std::string_view name);

// The same in double quotes, as messages name files.
std::string QuotedName(const std::filesystem::path& path);

// A file's text as a message quotes it: its first line, at most about
// kExcerptBytes of it (cut between characters), and "..." when anything but
// the line's break is left out. A message that quoted a whole file could be
// megabytes long, and a box showing it would be taller than any screen.
inline constexpr std::size_t kExcerptBytes = 80;
std::string Excerpt(std::string_view text);

}  // namespace quillmar
