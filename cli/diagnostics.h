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

  // "quillmar-convert: SUBJECT: REASON", the subject (a file name) shown as
  // ShownName shows it.
  void Error(std::string_view subject, std::string_view reason);
  // "quillmar-convert: TEXT"
  void Error(std::string_view text);

  // Replaces the progress line with text (no line break); ClearProgress
  // removes it.
  void ShowProgress(const std::string& text);
  void ClearProgress();

 private:
  void WriteLocked(std::string_view bytes);
  void ClearLocked();

  int FFd;
  std::mutex FMutex;
  bool FProgressShown = false;
};

}  // namespace quillmar::cli
