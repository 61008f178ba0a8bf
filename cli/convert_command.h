// SPDX-License-Identifier: MIT
#pragma once

#include "cli/command_line.h"
#include "cli/diagnostics.h"

namespace quillmar::cli {

// Exit statuses.
inline constexpr int kExitConverted = 0;  // every file converted
inline constexpr int kExitFailed = 1;     // any file failed, or the output could not be written
inline constexpr int kExitUsage = 2;      // a command line that cannot be run

// Converts what the command line names and writes the results. Reports each
// failure through diagnostics and goes on with the other files. Throws
// TUsageError when the settings or data folder given cannot be used.
int RunConvertCommand(const TCommandLine& line, TDiagnostics& diagnostics);

// How many files the command line converts at once: with --beside, as many
// as the jobs, up to the files and the cores; else one.
unsigned FilesAtOnce(const TCommandLine& line);
// The threads that render one file: the cores shared among the files
// converted at once, at most eight.
unsigned RenderThreads(const TCommandLine& line);

}  // namespace quillmar::cli
