// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/encoding.h"
#include "convert/output_formats.h"
#include "convert/language_choice.h"
#include "highlight/languages.h"

namespace quillmar::cli {

// A command line that cannot be run: the message names what is wrong, and the
// program adds a hint to --help.
class TUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What --list prints the names of.
enum class TNameList {
  Languages,
  Themes,
  Formats,
};

// What the command line asks for. The empty optionals leave the choice to the
// settings (and, for the language, to each file's extension first).
struct TCommandLine {
  std::optional<TLanguageChoice> Language;
  std::optional<TOutputFormat> Format;
  std::optional<bool> CodeOnly;   // -c true, -p false; the last one given wins
  bool InlineStyles = false;      // the block with inline styles, for rich-text targets
  bool StyleSheet = false;        // the style sheet alone, no source read
  std::optional<TNameList> List;  // the names an option takes, no source read
  bool LineNumbers = false;
  std::optional<std::uint64_t> LineStart;  // the first line's number; numbers the lines
  std::optional<std::string> Title;        // a page's title
  // The lines shown marked, by the numbers shown: ranges from first to last.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> MarkedLines;
  std::optional<std::filesystem::path> Output;
  bool Beside = false;
  std::optional<unsigned> Jobs;
  std::optional<std::filesystem::path> Settings;
  std::optional<std::filesystem::path> DataFolder;
  bool More = false;                 // strings, numbers, preprocessor lines... marked too
  std::optional<std::string> Theme;  // a theme's name: its colours over the settings' ones
  TSourceEncoding Encoding = TSourceEncoding::Detect;  // --encoding forces one
  bool Quiet = false;
  bool Help = false;
  bool Version = false;
  std::vector<std::string> Files;  // "-" is standard input; none means standard input
};

// Reads the arguments after the program name. Throws TUsageError for an
// unknown option, a missing or bad value, or options that do not go together.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

std::string UsageText();    // what --help prints
std::string VersionText();  // what --version prints

}  // namespace quillmar::cli
