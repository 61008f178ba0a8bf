// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "app/application.h"

// The widgets need one application object for the whole run, and the real
// one, so that errors leaving a handler are caught as in the program.
int main(int argc, char** argv) {
  // Listing the tests at build time runs this too, with no display to use.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  quillmar::TApplication application(argc, argv);
  // Tests close windows all the time; that must not end anything.
  application.setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
