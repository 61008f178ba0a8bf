// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillmar {

// A file name (or any text from outside) as a message may show it: control
// bytes, C1 controls and DEL escaped (\n, \r, \t, \e, else \xHH), so that a
// name cannot break a message into lines or send commands to a terminal.
// Everything else, UTF-8 included, stays as it is.
std::string ShownName(std::string_view name);

// The same in double quotes, as messages name files.
std::string QuotedName(const std::filesystem::path& path);

}  // namespace quillmar
