// SPDX-License-Identifier: MIT
#include "base/data_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/shown_name.h"
#include "tests/support/temp_folder.h"

namespace quillmar {
namespace {

// A file of size bytes that takes no room on the disk.
void MakeSparse(const test::TTempFolder& folder, const char* name, std::size_t size) {
  // Growing an empty file leaves a hole that reads back as zero bytes, so files at the size limit
  // cost little to set up.
  std::filesystem::resize_file(folder.Write(name, ""), size);
}

TEST(DataFile, ReadsRegularFilesWithLinksFollowedUpToTheLimit) {
  test::TTempFolder folder;
  folder.Write("list.txt", "int\r\nvoid\n");
  std::filesystem::create_symlink("list.txt", folder / "link.txt");
  // The limit is inclusive: a file of exactly kMaxDataFileSize bytes must be read whole, and one
  // byte more must be refused.
  MakeSparse(folder, "full.txt", kMaxDataFileSize);
  MakeSparse(folder, "over.txt", kMaxDataFileSize + 1);
  std::filesystem::create_directory(folder / "folder.txt");

  EXPECT_EQ(ReadDataFile(folder / "list.txt"), "int\r\nvoid\n");
  EXPECT_EQ(ReadDataFile(folder / "link.txt"), "int\r\nvoid\n");
  // The lines lose their breaks, CRLF and LF alike, and the break that ends the text adds no empty
  // third line.
  EXPECT_EQ(ReadDataLines(folder / "link.txt"), (std::vector<std::string>{"int", "void"}));
  EXPECT_EQ(ReadDataFile(folder / "full.txt").size(), kMaxDataFileSize);
  struct {
    const char* Name;
    const char* Reason;
  } refused[] = {
      {"over.txt", "more than the 4 MB a data file may hold"},
      {"folder.txt", "Is a directory"},
      {"missing.txt", "No such file or directory"},
  };
  // Each refusal must throw a runtime_error whose message holds both the quoted path as the caller
  // gave it and the reason, so a user can tell which file failed and why.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Name);
    try {
      ReadDataFile(folder / c.Name);
      ADD_FAILURE() << "read";
    } catch (const std::runtime_error& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(QuotedName(folder / c.Name)), std::string::npos) << message;
      EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace quillmar
