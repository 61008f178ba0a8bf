// SPDX-License-Identifier: MIT
#include "base/system.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/temp_folder.h"

namespace quillmar {
namespace {

// However the program was started, its path is the program itself, links
// followed: the data folder is looked for beside it. The system may know the
// path itself; where it does not, the path noted from argv[0] must give the
// same.
TEST(ExecutablePath, IsTheProgramHoweverItWasNamedAtTheStart) {
  const std::filesystem::path program = std::filesystem::canonical(QUILLMAR_TEST_PROGRAM);
  test::TTempFolder folder;
  std::filesystem::create_symlink(program, folder.Path() / "linked-tests");
  std::filesystem::path relative = std::filesystem::relative(program);
  if (relative.parent_path().empty())
    relative = std::filesystem::path(".") / relative;

  const char* path_before = std::getenv("PATH");
  const std::optional<std::string> saved =
      path_before ? std::optional<std::string>(path_before) : std::nullopt;
  ::setenv("PATH", ("/nonexistent:" + folder.Path().string()).c_str(), 1);
  struct {
    const char* what;
    std::string argv0;
  } cases[] = {
      {"its absolute path", program.string()},
      {"a path from the working folder", relative.string()},
      {"a link to it, absolute", (folder.Path() / "linked-tests").string()},
      {"a bare name found along PATH, a link", "linked-tests"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NoteProgramPath(c.argv0.c_str());
    EXPECT_EQ(ExecutablePath(), program);
    EXPECT_EQ(ExecutableFolder(), program.parent_path());
  }
  if (saved)
    ::setenv("PATH", saved->c_str(), 1);
  else
    ::unsetenv("PATH");
  NoteProgramPath(program.c_str());
}

}  // namespace
}  // namespace quillmar
