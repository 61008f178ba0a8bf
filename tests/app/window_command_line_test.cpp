// SPDX-License-Identifier: MIT
#include "app/window_command_line.h"

#include <gtest/gtest.h>

#include <QIcon>

#include "app/application.h"

namespace quillmar {
namespace {

// Checks how arguments are sorted: WindowRequestOf looks through them for help or version, and
// WindowFilesOf takes a list as files or names an unknown option. For both, what follows "--" is a
// file name. The last test covers the window's icon.
TEST(WindowCommandLine, HelpAndVersionAreFoundBeforeQtSeesTheArguments) {
  struct {
    std::vector<std::string> Arguments;
    TWindowRequest Expected;
  } cases[] = {
      {{}, TWindowRequest::Run},
      {{"a.c", "--help"}, TWindowRequest::Help},
      {{"-h"}, TWindowRequest::Help},
      {{"-platform", "offscreen", "--version"}, TWindowRequest::Version},
      {{"--", "--help"}, TWindowRequest::Run},  // a file of that name
      {{"--helpful"}, TWindowRequest::Run},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WindowRequestOf(c.Arguments), c.Expected) << testing::PrintToString(c.Arguments);
}

// A lone "-" is a file too. The first "--" is dropped, and a second one after it counts as a file.
TEST(WindowCommandLine, WhatQtLeavesAreFiles) {
  struct {
    std::vector<std::string> Arguments;
    std::vector<std::string> Files;
    const char* Error;
  } cases[] = {
      {{"a.c", "-", "dir/b.pas"}, {"a.c", "-", "dir/b.pas"}, nullptr},
      {{"--", "-odd.c", "--"}, {"-odd.c", "--"}, nullptr},
      {{"a.c", "--page"}, {}, "unknown option '--page'"},
  };
  for (const auto& c : cases) {
    const TWindowFiles files = WindowFilesOf(c.Arguments);
    if (c.Error) {
      EXPECT_EQ(files.Error, std::string(c.Error));
    } else {
      EXPECT_EQ(files.Error, std::nullopt);
      EXPECT_EQ(files.Files, c.Files);
    }
  }
}

TEST(WindowIcon, BuiltInIconHasEverySizeTheThemeIconHas) {
  const QIcon icon = BuiltInIcon();
  // QIcon::pixmap may return less than the size asked for but never more, so without a 256 image
  // the last width would fall short.
  for (int size : {16, 32, 48, 64, 128, 256})
    EXPECT_EQ(icon.pixmap(size).width(), size) << size;
  EXPECT_FALSE(QApplication::windowIcon().isNull());
}

}  // namespace
}  // namespace quillmar
