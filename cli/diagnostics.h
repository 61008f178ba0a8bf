// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
#include <mutex>
#include <string>
#include <string_view>

namespace quillmar::cli {

// What a failure says: "out of memory" for std::bad_alloc, else its text.
std::string FailureReason(const std::exception& error);

// Standard error, shared by the conversion threads: one whole message at a
// time, and a progress line that a message first clears and that is redrawn
// at its next refresh.
class TDiagnostics {
 public:
  explicit TDiagnostics(int fd = 2) : FFd(fd) {}

  // "quillmar-convert: SUBJECT: REASON". Subject and reason are shown as
  // ShownName shows them, every byte that is not printable text escaped:
  // names, templates and folders from outside cannot break the message into
  // lines, nor send a terminal commands.
  void Error(std::string_view subject, std::string_view reason);
  // What a user may want to know of a file converted all the same:
  // "quillmar-convert: SUBJECT: TEXT", as an error is.
  void Note(std::string_view subject, std::string_view text);
  // "quillmar-convert: TEXT", escaped the same way.
  void Error(std::string_view text);
  // A command line that cannot be run: Error(reason), then a line that points
  // to --help.
  void UsageError(std::string_view reason);

  // Replaces the progress line with text (no line break); ClearProgress
  // removes it.
  void ShowProgress(const std::string& text);
  void ClearProgress();

 private:
  void SayOf(std::string_view subject, std::string_view text);
  void Say(std::string_view lines);  // a whole message, in place of the progress line
  void WriteLocked(std::string_view bytes);
  void ClearLocked();

  int FFd;
  std::mutex FMutex;
  bool FProgressShown = false;
};

}  // namespace quillmar::cli
