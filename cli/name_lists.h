// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "base/data_folders.h"
#include "cli/command_line.h"
#include "cli/diagnostics.h"

namespace quillmar::cli {

// What --list prints: a name a line, as the option takes it, and after a tab
// what else there is to say of it, so that a script or the shell's completion
// takes the names with cut -f1.
//   languages: the name, its other names and its extensions, each field
//              spaced ("c<TAB>cpp c++ cxx<TAB>.c .h ...")
//   formats:   the name and its summary
//   themes:    the name alone, of every theme the data folders hold
std::string NameListText(TNameList list, const TDataFolders& folders);

// Prints the list the command line asks for, to standard output or --output.
int RunListCommand(const TCommandLine& line, TDiagnostics& diagnostics);

}  // namespace quillmar::cli
