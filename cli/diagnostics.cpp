// SPDX-License-Identifier: MIT
#include "cli/diagnostics.h"

#include <new>

#include "base/shown_name.h"
#include "cli/output_writer.h"

namespace quillmar::cli {

namespace {
constexpr std::string_view kProgram = "quillmar-convert: ";
// Carriage return, then the terminal sequence that erases to the end of the line. It must bypass
// ShownName, which would escape it.
constexpr std::string_view kClearLine = "\r\033[K";
constexpr std::string_view kHelpHint = "Try 'quillmar-convert --help' for more information.\n";
}  // namespace

std::string FailureReason(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
    return "out of memory";
  return error.what();
}

void TDiagnostics::Error(std::string_view subject, std::string_view reason) {
  SayOf(subject, reason);
}

void TDiagnostics::Note(std::string_view subject, std::string_view text) {
  SayOf(subject, text);
}

void TDiagnostics::Error(std::string_view text) {
  Say(std::string(kProgram) + ShownName(text) + "\n");
}

void TDiagnostics::UsageError(std::string_view reason) {
  Say(std::string(kProgram) + ShownName(reason) + "\n" + std::string(kHelpHint));
}

// Each part is escaped by itself, so the closing line break added here stays a real one.
void TDiagnostics::SayOf(std::string_view subject, std::string_view text) {
  Say(std::string(kProgram) + ShownName(subject) + ": " + ShownName(text) + "\n");
}

void TDiagnostics::Say(std::string_view lines) {
  // One lock spans clearing and writing, so no other thread's progress line lands between them.
  // FMutex is not recursive: the Locked methods expect it held and must not take it.
  std::lock_guard lock(FMutex);
  ClearLocked();
  WriteLocked(lines);
}

void TDiagnostics::ShowProgress(const std::string& text) {
  // Erasing first keeps the tail of a longer earlier text from showing after a shorter one.
  std::string line(kClearLine);
  line += text;
  std::lock_guard lock(FMutex);
  WriteLocked(line);
  FProgressShown = true;
}

void TDiagnostics::ClearProgress() {
  std::lock_guard lock(FMutex);
  ClearLocked();
}

void TDiagnostics::ClearLocked() {
  // Without a progress line shown, no control bytes are written, so messages alone stay plain
  // text.
  if (FProgressShown)
    WriteLocked(kClearLine);
  FProgressShown = false;
}

void TDiagnostics::WriteLocked(std::string_view bytes) {
  // Nowhere is left to report a failure to write an error message.
  WriteToDescriptor(FFd, bytes);
}

}  // namespace quillmar::cli
