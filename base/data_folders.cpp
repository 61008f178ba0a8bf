// SPDX-License-Identifier: MIT
#include "base/data_folders.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "base/system.h"

namespace quillmar {

namespace {

// The rules ignore a relative path: it would depend on the working folder.
std::filesystem::path AbsoluteOrEmpty(const char* value) {
  if (value == nullptr || *value != '/')
    return {};
  return value;
}

std::filesystem::path BaseFolder(const char* value, const std::filesystem::path& home,
                                 const char* fallback) {
  std::filesystem::path folder = AbsoluteOrEmpty(value);
  if (folder.empty() && !home.empty())
    folder = home / fallback;
  return folder;
}

// A file that is missing, or sits under something that is no folder or a
// folder this user may not look into, is not held: a data folder the user
// cannot read (a sudo that kept another user's XDG_DATA_HOME) is passed over
// as one that is not there. Any other failure to look is left to the read
// that follows, which names the file and the reason.
bool Holds(const std::filesystem::path& path) {
  std::error_code error;
  const bool exists = std::filesystem::exists(path, error);
  return exists || (error && error != std::errc::no_such_file_or_directory &&
                    error != std::errc::not_a_directory && error != std::errc::permission_denied);
}

}  // namespace

TUserFolders TUserFolders::Of(const char* home, const char* config_home, const char* data_home) {
  const std::filesystem::path home_folder = AbsoluteOrEmpty(home);
  return {BaseFolder(config_home, home_folder, ".config"),
          BaseFolder(data_home, home_folder, ".local/share")};
}

TUserFolders TUserFolders::FromEnvironment() {
  const char* home = std::getenv("HOME");
  // A service or a sudo without -H may have no HOME; the password file knows.
  std::string listed;
  if (home == nullptr || *home == '\0') {
    listed = UserHomeFromPasswordFile().string();
    home = listed.c_str();
  }
  return Of(home, std::getenv("XDG_CONFIG_HOME"), std::getenv("XDG_DATA_HOME"));
}

TDataFolders::TDataFolders(std::filesystem::path folder) {
  FFolders.push_back(std::move(folder));
}

TDataFolders::TDataFolders(std::vector<std::filesystem::path> folders)
    : FFolders(std::move(folders)) {}

std::optional<std::filesystem::path> TDataFolders::Find(std::string_view name) const {
  for (const std::filesystem::path& folder : FFolders) {
    std::filesystem::path path = folder / name;
    if (Holds(path))
      return path;
  }
  return std::nullopt;
}

std::string TDataFolders::Tried() const {
  std::string text;
  for (const std::filesystem::path& folder : FFolders)
    text += (text.empty() ? "\"" : ", \"") + folder.string() + "\"";
  return text;
}

namespace {

std::filesystem::path SharedFolder(const std::filesystem::path& executable_folder) {
  return (executable_folder / ".." / "share" / "quillmar").lexically_normal();
}

}  // namespace

TDataFolders StandardDataFolders(const std::filesystem::path& executable_folder,
                                 const TUserFolders& user) {
  std::vector<std::filesystem::path> folders;
  if (!user.DataHome.empty())
    folders.push_back(user.DataHome / "quillmar" / "data");
  folders.push_back(executable_folder / "data");
  folders.push_back(SharedFolder(executable_folder) / "data");
  return TDataFolders(std::move(folders));
}

bool IsSelfContainedCopy(const std::filesystem::path& executable_folder) {
  std::error_code error;
  return std::filesystem::is_directory(executable_folder / "data", error) &&
         !std::filesystem::exists(SharedFolder(executable_folder), error);
}

std::vector<std::filesystem::path> DesktopDataFolders(const TUserFolders& user,
                                                      const char* data_dirs) {
  std::vector<std::filesystem::path> folders;
  const auto add = [&folders](std::filesystem::path folder) {
    if (folder.is_absolute() && std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(std::move(folder));
  };
  add(user.DataHome);
  const std::string_view listed =
      data_dirs && *data_dirs ? std::string_view(data_dirs) : "/usr/local/share:/usr/share";
  for (std::size_t start = 0; start <= listed.size();) {
    const std::size_t end = std::min(listed.find(':', start), listed.size());
    add(std::filesystem::path(listed.substr(start, end - start)));
    start = end + 1;
  }
  return folders;
}

TDataFolders DefaultDataFolders() {
  const TUserFolders user = TUserFolders::FromEnvironment();
  TDataFolders folders = StandardDataFolders(ExecutableFolder(), user);
  folders.SetDesktopFolders(DesktopDataFolders(user, std::getenv("XDG_DATA_DIRS")));
  return folders;
}

std::string MissingDataFileMessage(std::string_view name, const TDataFolders& folders) {
  std::string message = "Can't load " + std::string(name) + "!!";
  if (!folders.Folders().empty())
    message += " (looked in " + folders.Tried() + ")";
  return message;
}

}  // namespace quillmar
