// SPDX-License-Identifier: MIT
#include "app/window_command_line.h"

#include "quillmar_version.h"

namespace quillmar {

// Reads the command line in two separate passes and supplies the texts for help and version. The
// first pass looks only for a request to print something, letting unknown options by; the second
// sorts its arguments into files and stops at the first unknown option. Neither pass keeps state
// or checks that a file exists.
TWindowRequest WindowRequestOf(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--")
      break;
    // The first match wins: "--version --help" gives Version, and "--other --help" still gives
    // Help.
    if (argument == "-h" || argument == "--help")
      return TWindowRequest::Help;
    if (argument == "--version")
      return TWindowRequest::Version;
  }
  return TWindowRequest::Run;
}

TWindowFiles WindowFilesOf(const std::vector<std::string>& arguments) {
  TWindowFiles result;
  bool options = true;
  for (const std::string& argument : arguments) {
    // Only the first "--" is dropped; a second one is taken as a file. The size test lets a lone
    // "-" through as a file too.
    if (options && argument == "--") {
      options = false;
    } else if (options && argument.size() > 1 && argument[0] == '-') {
      result.Error = "unknown option '" + argument + "'";
      // Files found before the bad option stay in the result, so Error has to be looked at first.
      return result;
    } else {
      result.Files.push_back(argument);
    }
  }
  return result;
}

std::string WindowUsageText() {
  return R"(Usage: quillmar [FILE...]
The Quillmar window: turns C/C++ and Delphi source into highlighted HTML. "OK" converts the
clipboard's text; a file dropped on the window is converted to the clipboard or to a ".html" file
beside it. Each FILE given here is converted as if dropped, with the window's current choices.

  -h, --help     show this text and exit
      --version  show the version and exit
Qt's own options, such as -platform offscreen, are taken as well.

Settings: $XDG_CONFIG_HOME/quillmar/quillmar.ini (~/.config/quillmar/quillmar.ini when unset);
a build or a portable copy (data/ beside the executable, no ../share/quillmar) keeps quillmar.ini
beside the executable when that file exists or the folder is writable.
Word lists and templates: each from the first of $XDG_DATA_HOME/quillmar/data
(~/.local/share/quillmar/data), data/ beside the executable, and ../share/quillmar/data from the
executable's folder (/usr/share/quillmar/data for an installed copy) that holds it.
)";
}

std::string WindowVersionText() {
  return std::string("quillmar ") + version::kVersion + "\n" + version::kFileDescription + "\n" +
         version::kLegalCopyright + "\n";
}

}  // namespace quillmar
