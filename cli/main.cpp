// SPDX-License-Identifier: MIT
// quillmar-convert: the window program's conversion, for scripts and batches.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <string>
#include <vector>

#include "base/stop_signals.h"
#include "base/system.h"
#include "cli/command_line.h"
#include "cli/convert_command.h"
#include "cli/diagnostics.h"
#include "cli/name_lists.h"
#include "cli/output_writer.h"

namespace {

// A closed standard descriptor would be handed out again by the next open, and
// a result meant for standard output could land in a file being written. Hold
// each place with /dev/null opened the wrong way round, so that using it fails
// (EBADF) and is reported.
void HoldStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) < 0)
      if (int held = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY); held >= 0 && held != fd)
        ::close(held);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quillmar::cli;
  HoldStandardDescriptors();
  quillmar::NoteProgramPath(argc > 0 ? argv[0] : nullptr);
  // A closed pipe comes back as EPIPE, so that the temporaries can go before
  // EndOnClosedPipe ends the program, as SIGPIPE would have; the other
  // signals that end the program remove them first themselves.
  std::signal(SIGPIPE, SIG_IGN);
  quillmar::EndCleanlyOnSignals();

  TDiagnostics diagnostics;
  try {
    const TCommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.Help || line.Version) {
      try {
        WriteStandardOutput(line.Help ? UsageText() : VersionText());
      } catch (const std::exception& error) {
        diagnostics.Error("standard output", error.what());
        return kExitFailed;
      }
      return kExitConverted;
    }
    if (line.List)
      return RunListCommand(line, diagnostics);
    return RunConvertCommand(line, diagnostics);
  } catch (const TUsageError& error) {
    diagnostics.UsageError(error.what());
    return kExitUsage;
  } catch (const std::exception& error) {
    diagnostics.Error(FailureReason(error));
    return kExitFailed;
  }
}
