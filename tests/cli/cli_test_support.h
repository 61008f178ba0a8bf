// SPDX-License-Identifier: MIT
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_file.h"
#include "convert/converter.h"
#include "convert/dropped_file.h"
#include "convert/theme.h"
#include "settings/ini_file.h"
#include "settings/main_choices.h"
#include "settings/settings_file.h"
#include "tests/support/file_system_faults.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace quillmar::cli_test {

using test::TTempFolder;

inline const std::filesystem::path kConvertExe = QUILLMAR_CONVERT_EXE;

// The data folder the built program uses by default.
inline std::filesystem::path BuiltDataFolder() {
  return kConvertExe.parent_path() / "data";
}

// Where the program's standard output goes.
enum class TStdout {
  File,        // captured
  Closed,      // no descriptor 1 at all
  BrokenPipe,  // a pipe whose reading end is already closed
  Descriptor,  // TRunOptions::StdoutFd
};

struct TRunOptions {
  std::string Stdin;                // fed from a file
  std::filesystem::path StdinFile;  // or this file, if given
  TStdout Stdout = TStdout::File;
  int StdoutFd = -1;
  std::filesystem::path WorkingFolder;  // empty: the test's own
};

struct TRunResult {
  int Status = -1;  // exit status, or -1 when killed by a signal
  int Signal = 0;   // the signal that ended it
  std::string Out;
  std::string Err;
};

// Runs the built quillmar-convert with the arguments and waits for it.
inline TRunResult RunConvert(const std::vector<std::string>& arguments,
                             const TRunOptions& options = {}) {
  TTempFolder streams;
  const std::filesystem::path in = streams.Write("stdin", options.Stdin);
  const std::filesystem::path out = streams / "stdout";
  const std::filesystem::path err = streams / "stderr";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::filesystem::path& stdin_file = options.StdinFile.empty() ? in : options.StdinFile;
  posix_spawn_file_actions_addopen(&actions, 0, stdin_file.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int pipe_ends[2] = {-1, -1};
  switch (options.Stdout) {
    case TStdout::File:
      posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0644);
      break;
    case TStdout::Closed:
      posix_spawn_file_actions_addclose(&actions, 1);
      break;
    case TStdout::BrokenPipe:
      if (::pipe(pipe_ends) != 0)
        return {};
      ::close(pipe_ends[0]);
      posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
      break;
    case TStdout::Descriptor:
      posix_spawn_file_actions_adddup2(&actions, options.StdoutFd, 1);
      break;
  }
  if (!options.WorkingFolder.empty())
    posix_spawn_file_actions_addchdir_np(&actions, options.WorkingFolder.c_str());

  std::vector<std::string> argv_text{kConvertExe.string()};
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : argv_text)
    argv.push_back(text.data());
  argv.push_back(nullptr);

  TRunResult result;
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (pipe_ends[1] >= 0)
    ::close(pipe_ends[1]);
  if (spawned != 0)
    return result;
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  if (options.Stdout == TStdout::File)
    result.Out = ReadTextFile(out);
  result.Err = ReadTextFile(err);
  return result;
}

// Records what a conversion shows, as the window's status bar and boxes would.
class TRecordingHost : public TConvertHost {
 public:
  void ShowStatus(const std::string&) override {}
  void ProcessPendingMessages() override {}
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  std::vector<std::string> Messages;
};

// What the window program's conversion gives: its choices after LoadSettings
// from the settings file (none: a first start), with what the test changes,
// and Convert over the text as it was loaded.
struct TWindowChoices {
  std::optional<std::filesystem::path> SettingsFile;
  std::optional<int> Language;
  std::optional<int> HtmlFlavour;
  std::optional<bool> CodeOnly;
  bool LineNumbers = false;
  bool InlineStyles = false;  // the rich text the window puts beside its result
  std::string SourceName;     // of a dropped file
  std::optional<bool> More;
  std::optional<std::string> Theme;
};

inline std::string WindowConvert(std::string text, const TWindowChoices& change = {}) {
  TMainChoices choices;
  TPreferenceValues preferences;
  LoadSettings(TIniFile(change.SettingsFile ? *change.SettingsFile
                                            : std::filesystem::path("/nonexistent/quillmar.ini")),
               choices, preferences);
  if (change.Language)
    choices.Language.SetItemIndex(*change.Language);
  if (change.HtmlFlavour)
    choices.Html.SetItemIndex(*change.HtmlFlavour);
  if (change.CodeOnly)
    choices.SetCodeOnly(*change.CodeOnly);
  choices.SetLineNumbers(change.LineNumbers);
  if (change.More)
    choices.SetMoreCategories(*change.More);
  TConvertChoices convert = ConvertChoicesOf(choices, BuiltDataFolder(), '.');
  convert.InlineStyles = change.InlineStyles;
  convert.SourceName = change.SourceName;
  if (change.Theme)
    ApplyTheme(FindTheme(BuiltDataFolder(), *change.Theme), preferences);
  TRecordingHost host;
  Convert(text, convert, preferences, host);
  return text;
}

// Whether the running user may make device nodes here and write to them.
inline bool MakeFullDevice(const std::filesystem::path& path) {
  if (::geteuid() != 0)
    return false;
  if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    return false;
  int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0)
    return false;
  ::close(fd);
  return true;
}

// Where a result cannot be written: a folder in the way, a full disk, a disk
// that cannot be written at all. PrepareUnwritable makes the source a.c and
// an earlier a.html (holding "earlier", or a folder of that name) in a place
// of that kind and returns the place, or nothing when this machine cannot
// make one.
enum class TUnwritable { FolderInTheWay, FullDisk, ReadOnlyDisk };

struct TUnwritableCase {
  const char* Name;
  TUnwritable Kind;
  const char* Reason;
};

inline constexpr TUnwritableCase kUnwritableCases[] = {
    {"FolderInTheWay", TUnwritable::FolderInTheWay, "Is a directory"},
    {"FullDisk", TUnwritable::FullDisk, "No space left on device"},
    {"ReadOnlyDisk", TUnwritable::ReadOnlyDisk, "Read-only file system"},
};

inline std::string UnwritableCaseName(const ::testing::TestParamInfo<TUnwritableCase>& info) {
  return info.param.Name;
}

// Why PrepareUnwritable found no such place.
inline constexpr const char* kNoUnwritablePlace =
    "cannot mount a small file system here (needs root with CAP_SYS_ADMIN)";

inline std::optional<std::filesystem::path> PrepareUnwritable(
    TUnwritable kind, const TTempFolder& folder, std::string_view source,
    std::optional<test::TSmallFileSystem>& disk) {
  std::filesystem::path place = folder.Path();
  if (kind != TUnwritable::FolderInTheWay) {
    disk.emplace(folder / "disk");
    if (!disk->Mounted())
      return std::nullopt;
    place = disk->Path();
  }
  std::ofstream(place / "a.c", std::ios::binary) << source;
  if (kind == TUnwritable::FolderInTheWay)
    std::filesystem::create_directory(place / "a.html");
  else
    std::ofstream(place / "a.html", std::ios::binary) << "earlier";
  if (kind == TUnwritable::FullDisk && !disk->Fill())
    return std::nullopt;
  if (kind == TUnwritable::ReadOnlyDisk && !disk->MakeReadOnly())
    return std::nullopt;
  return place;
}

// What PrepareUnwritable left at a.html is still there as it was.
inline bool KeptAsItWas(TUnwritable kind, const std::filesystem::path& result) {
  if (kind == TUnwritable::FolderInTheWay)
    return std::filesystem::is_directory(result);
  return ReadTextFile(result) == "earlier";
}

}  // namespace quillmar::cli_test
