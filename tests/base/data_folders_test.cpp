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

TEST(UserFolders, FollowTheBaseDirectoryRules) {
  struct {
    const char* Name;
    const char *Home, *ConfigHome, *DataHome;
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
  EXPECT_EQ(StandardDataFolders("/opt/q/bin", TUserFolders{"/c", "/home/u/.local/share"}).Folders(),
            (std::vector<path>{"/home/u/.local/share/quillmar/data", "/opt/q/bin/data",
                               "/opt/q/share/quillmar/data"}));
  // No home folder: the user's own folder is left out.
  EXPECT_EQ(StandardDataFolders("/usr/bin", TUserFolders{}).Folders(),
            (std::vector<path>{"/usr/bin/data", "/usr/share/quillmar/data"}));
}

TEST(DataFolders, EachFileComesFromTheFirstFolderThatHoldsIt) {
  test::TTempFolder temp;
  temp.Write("user/keyword.txt", "");
  temp.Write("beside/keyword.txt", "");
  temp.Write("beside/html3.txt", "");
  temp.Write("share/html3.txt", "");
  temp.Write("share/c_css.txt", "");
  temp.Write("not_a_folder", "");  // a user folder that is a file is passed over
  const TDataFolders folders(
      {temp / "not_a_folder", temp / "user", temp / "missing", temp / "beside", temp / "share"});

  EXPECT_EQ(folders.Find("keyword.txt"), temp / "user/keyword.txt");
  EXPECT_EQ(folders.Find("html3.txt"), temp / "beside/html3.txt");
  EXPECT_EQ(folders.Find("c_css.txt"), temp / "share/c_css.txt");
  EXPECT_EQ(folders.Find("xhtml1.txt"), std::nullopt);
  EXPECT_EQ(TDataFolders().Find("keyword.txt"), std::nullopt);
}

// As when sudo keeps the XDG_DATA_HOME of a user whose home folder is closed
// to the one it runs as.
TEST(DataFolders, AFolderThisUserCannotLookIntoIsPassedOver) {
  test::TTempFolder temp;
  temp.Write("closed/data/keyword.txt", "frob\n");
  temp.Write("shared/keyword.txt", "int\n");
  std::filesystem::permissions(temp / "closed", std::filesystem::perms::none);
  if (::access((temp / "closed/data").c_str(), F_OK) == 0)
    GTEST_SKIP() << "permission bits do not stop this user";
  const TDataFolders folders({temp / "closed/data", temp / "shared"});
  EXPECT_EQ(folders.Find("keyword.txt"), temp / "shared/keyword.txt");
}

TEST(DataFolders, MissingFileMessageNamesTheFoldersTried) {
  EXPECT_EQ(MissingDataFileMessage("keyword.txt",
                                   TDataFolders(std::vector<path>{"/a b/data", "/usr/share/q"})),
            "Can't load keyword.txt!! (looked in \"/a b/data\", \"/usr/share/q\")");
  EXPECT_EQ(MissingDataFileMessage("keyword.txt", TDataFolders()), "Can't load keyword.txt!!");
}

}  // namespace
}  // namespace quillmar
