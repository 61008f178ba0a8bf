// SPDX-License-Identifier: MIT
#include "base/data_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace quillmar {
namespace {

using std::filesystem::path;

// The three values are passed in as arguments, so the cases need no change to the test's own
// environment. A null pointer stands for an unset variable.
TEST(UserFolders, FollowTheBaseDirectoryRules) {
  struct {
    const char* Name;
    const char *Home, *ConfigHome, *DataHome;
    // An empty expected path means there is no such folder. That happens when neither an absolute
    // value of its own nor an absolute home is given: with no home, "/dat" still yields a data
    // folder while the configuration folder stays empty.
    const char *ExpectedConfig, *ExpectedData;
  } cases[] = {
      {"unset", "/home/u", nullptr, nullptr, "/home/u/.config", "/home/u/.local/share"},
      {"set", "/home/u", "/cfg", "/dat", "/cfg", "/dat"},
      {"empty", "/home/u", "", "", "/home/u/.config", "/home/u/.local/share"},
      {"relative", "/home/u", "cfg", "dat", "/home/u/.config", "/home/u/.local/share"},
      {"no home", nullptr, nullptr, "/dat", "", "/dat"},
      {"relative home", "home", nullptr, nullptr, "", ""},
  };
  for (const auto& c : cases) {
    const TUserFolders folders = TUserFolders::Of(c.Home, c.ConfigHome, c.DataHome);
    EXPECT_EQ(folders.ConfigHome, path(c.ExpectedConfig)) << c.Name;
    EXPECT_EQ(folders.DataHome, path(c.ExpectedData)) << c.Name;
  }
}

TEST(DataFolders, UserFirstThenBesideTheExecutableThenTheSharedFolderOfItsPrefix) {
  // The shared folder is derived from the executable's: "/opt/q/bin" gives the prefix "/opt/q" and
  // so "/opt/q/share/quillmar/data". The configuration home "/c" adds no folder to the list.
  EXPECT_EQ(StandardDataFolders("/opt/q/bin", TUserFolders{"/c", "/home/u/.local/share"}).Folders(),
            (std::vector<path>{"/home/u/.local/share/quillmar/data", "/opt/q/bin/data",
                               "/opt/q/share/quillmar/data"}));
  // No home folder: the user's own folder is left out.
  EXPECT_EQ(StandardDataFolders("/usr/bin", TUserFolders{}).Folders(),
            (std::vector<path>{"/usr/bin/data", "/usr/share/quillmar/data"}));
}

// The desktop's folders: the user's data home, then XDG_DATA_DIRS in order.
TEST(DataFolders, DesktopFoldersFollowTheBaseDirectoryRules) {
  const TUserFolders user{"/c", "/home/u/.local/share"};
  // Null and empty lists both fall back to /usr/local/share and then /usr/share. Otherwise the
  // list is split at colons and only absolute parts count: "share::/usr/share:" leaves just
  // /usr/share. A folder named again keeps its first place, so the user's data home stays in front
  // even when the list repeats it.
  struct {
    const char* Name;
    TUserFolders User;
    const char* DataDirs;
    std::vector<path> Expected;
  } cases[] = {
      {"unset", user, nullptr, {"/home/u/.local/share", "/usr/local/share", "/usr/share"}},
      {"empty", user, "", {"/home/u/.local/share", "/usr/local/share", "/usr/share"}},
      {"set", user, "/opt/share:/usr/share", {"/home/u/.local/share", "/opt/share", "/usr/share"}},
      {"relative and empty parts passed over",
       user,
       "share::/usr/share:",
       {"/home/u/.local/share", "/usr/share"}},
      {"named twice",
       user,
       "/usr/share:/home/u/.local/share:/usr/share",
       {"/home/u/.local/share", "/usr/share"}},
      {"no home", TUserFolders{}, "/usr/share", {"/usr/share"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DesktopDataFolders(c.User, c.DataDirs), c.Expected) << c.Name;
  // One folder named outright has none.
  EXPECT_TRUE(TDataFolders("/data").DesktopFolders().empty());
}

// The search goes file by file, so a folder that holds one data file does not hide the others
// further down the list.
TEST(DataFolders, EachFileComesFromTheFirstFolderThatHoldsIt) {
  test::TTempFolder temp;
  temp.Write("user/keyword.txt", "");
  temp.Write("beside/keyword.txt", "");
  temp.Write("beside/html3.txt", "");
  temp.Write("share/html3.txt", "");
  temp.Write("share/c_css.txt", "");
  temp.Write("not_a_folder", "");  // a user folder that is a file is passed over
  // The order of this list decides the result: keyword.txt is in both user and beside and must
  // come from user, while html3.txt skips user and is taken from beside before share.
  const TDataFolders folders(
      {temp / "not_a_folder", temp / "user", temp / "missing", temp / "beside", temp / "share"});

  EXPECT_EQ(folders.Find("keyword.txt"), temp / "user/keyword.txt");
  EXPECT_EQ(folders.Find("html3.txt"), temp / "beside/html3.txt");
  EXPECT_EQ(folders.Find("c_css.txt"), temp / "share/c_css.txt");
  // A file that no folder holds gives an empty optional and not an exception, and so does a search
  // with no folders at all.
  EXPECT_EQ(folders.Find("xhtml1.txt"), std::nullopt);
  EXPECT_EQ(TDataFolders().Find("keyword.txt"), std::nullopt);
}

// As when sudo keeps the XDG_DATA_HOME of a user whose home folder is closed
// to the one it runs as.
TEST(DataFolders, AFolderThisUserCannotLookIntoIsPassedOver) {
  test::TTempFolder temp;
  temp.Write("closed/data/keyword.txt", "frob\n");
  temp.Write("shared/keyword.txt", "int\n");
  // With no permissions on the parent, looking up closed/data fails with a refusal, not with "not
  // found". Find must treat both alike and go on to the shared folder.
  std::filesystem::permissions(temp / "closed", std::filesystem::perms::none);
  if (::access((temp / "closed/data").c_str(), F_OK) == 0)
    GTEST_SKIP() << "permission bits do not stop this user";
  const TDataFolders folders({temp / "closed/data", temp / "shared"});
  EXPECT_EQ(folders.Find("keyword.txt"), temp / "shared/keyword.txt");
}

TEST(DataFolders, MissingFileMessageNamesTheFoldersTried) {
  // The folders appear quoted and in search order, so a path with a space such as "/a b/data"
  // stays readable. With no folders the whole bracketed part is left out.
  EXPECT_EQ(MissingDataFileMessage("keyword.txt",
                                   TDataFolders(std::vector<path>{"/a b/data", "/usr/share/q"})),
            "Can't load keyword.txt!! (looked in \"/a b/data\", \"/usr/share/q\")");
  EXPECT_EQ(MissingDataFileMessage("keyword.txt", TDataFolders()), "Can't load keyword.txt!!");
}

}  // namespace
}  // namespace quillmar
