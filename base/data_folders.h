// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmar {

// The user's own base folders, as the XDG base directory rules place them.
// A folder that cannot be worked out (no $HOME) is empty.
struct TUserFolders {
  std::filesystem::path ConfigHome;  // $XDG_CONFIG_HOME, else ~/.config
  std::filesystem::path DataHome;    // $XDG_DATA_HOME, else ~/.local/share

  // From the values of HOME, XDG_CONFIG_HOME and XDG_DATA_HOME (null when
  // unset). A variable that is empty or holds a relative path counts as unset.
  static TUserFolders Of(const char* home, const char* config_home, const char* data_home);
  // From this process's environment.
  static TUserFolders FromEnvironment();
};

// Where the word lists and templates are looked for: an ordered list of
// folders, searched one file at a time, so a user can override a single word
// list or template and take the others from the installed copy.
class TDataFolders {
 public:
  TDataFolders() = default;
  // Exactly this folder, as --data names one and the tests use.
  TDataFolders(std::filesystem::path folder);  // implicit: one folder is a list of one
  explicit TDataFolders(std::vector<std::filesystem::path> folders);

  const std::vector<std::filesystem::path>& Folders() const { return FFolders; }

  // The path of name in the first folder that holds it, or none. A folder
  // this user may not look into is passed over, as one that is not there; a
  // file that is there but cannot be looked at for another reason counts as
  // held, so that reading it reports why.
  std::optional<std::filesystem::path> Find(std::string_view name) const;

  // The folders for a message, each quoted: "/a", "/b".
  std::string Tried() const;

  // Where the desktop's own data is looked for (its colour schemes), the
  // first folder first: the XDG data folders for the program's usual
  // folders, none for one folder named outright (--data, a test's).
  const std::vector<std::filesystem::path>& DesktopFolders() const { return FDesktopFolders; }
  void SetDesktopFolders(std::vector<std::filesystem::path> folders) {
    FDesktopFolders = std::move(folders);
  }

  friend bool operator==(const TDataFolders&, const TDataFolders&) = default;

 private:
  std::vector<std::filesystem::path> FFolders;
  std::vector<std::filesystem::path> FDesktopFolders;
};

// The folders of a copy of the program whose executable is in
// executable_folder: the user's own data/ first, then data/ beside the
// executable (a build, an unpacked copy), then share/quillmar/data of the
// prefix the executable was installed into, wherever that tree was moved.
TDataFolders StandardDataFolders(const std::filesystem::path& executable_folder,
                                 const TUserFolders& user);

// The desktop's data folders, as the XDG base directory rules order them: the
// user's DataHome, then each folder of data_dirs (the value of XDG_DATA_DIRS,
// folders parted by colons; /usr/local/share:/usr/share when it is unset or
// empty). A relative folder is passed over, and so is one named twice.
std::vector<std::filesystem::path> DesktopDataFolders(const TUserFolders& user,
                                                      const char* data_dirs);

// The same for the running executable and this process's environment, with
// the desktop's data folders.
TDataFolders DefaultDataFolders();

// Whether the copy of the program in executable_folder keeps its data with
// itself, as a build and an unpacked copy do: data/ beside the executable,
// and no share/quillmar of a prefix it was installed into.
bool IsSelfContainedCopy(const std::filesystem::path& executable_folder);

// The message for a data file that no folder holds: "Can't load <name>!!"
// and the folders tried.
std::string MissingDataFileMessage(std::string_view name, const TDataFolders& folders);

}  // namespace quillmar
