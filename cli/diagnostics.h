// SPDX-License-Identifier: MIT
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace quillmar::cli {

// Standard error, shared by the conversion threads: one whole message at a
// time, and a progress line that a message first clears and that is redrawn
// at its next refresh.
class TDiagnostics {
 public:
  explicit TDiagnostics(int fd = 2) : FFd(fd) {}

  // "quillmar-convert: SUBJECT: REASON"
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
