// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillmar {

// What "--help" and "--version" ask for. They are looked for before the
// application object is made, so they work without a display.
enum class TWindowRequest { Run, Help, Version };

// The arguments after the program's name, before Qt has seen them.
TWindowRequest WindowRequestOf(const std::vector<std::string>& arguments);

// The files to convert, from the arguments Qt has left (its own options
// taken out). An argument that looks like an option of ours gives an error
// text; "--" ends the options.
struct TWindowFiles {
  std::vector<std::string> Files;
  std::optional<std::string> Error;
};
TWindowFiles WindowFilesOf(const std::vector<std::string>& arguments);

std::string WindowUsageText();
std::string WindowVersionText();

}  // namespace quillmar
