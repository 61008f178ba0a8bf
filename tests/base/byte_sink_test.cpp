// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "base/byte_sink.h"
#include "base/text_file.h"
#include "tests/support/temp_folder.h"

namespace quillmar {
namespace {

// Writes of every size around the chunk's, through a file: the file holds
// exactly what was written, in order, and Size counts it all.
TEST(DescriptorSink, HandsOnEveryByteInOrder) {
  test::TTempFolder folder;
  const std::filesystem::path path = folder / "out";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  std::string expected;
  {
    TDescriptorSink sink(fd, 16);
    for (std::size_t size : {0, 1, 5, 15, 16, 17, 3, 40, 1, 16, 100}) {
      std::string piece;
      for (std::size_t i = 0; i < size; ++i)
        piece.push_back(static_cast<char>('a' + (expected.size() + i) % 26));
      sink.Write(piece);
      expected += piece;
      sink.WriteChar('|');
      expected += '|';
    }
    EXPECT_EQ(sink.Size(), expected.size());
    sink.Flush();
    EXPECT_EQ(sink.Size(), expected.size());
  }
  ::close(fd);
  EXPECT_EQ(ReadTextFile(path), expected);
}

TEST(DescriptorSink, AFailedWriteThrowsTheSystemsReason) {
  const int fd = ::open("/dev/full", O_WRONLY);
  if (fd < 0)
    GTEST_SKIP() << "/dev/full cannot be opened here";
  TDescriptorSink sink(fd, 8);
  sink.Write("1234");
  try {
    sink.Write("56789");  // the chunk is full: handed on
    ADD_FAILURE() << "no error";
  } catch (const TSinkWriteError& error) {
    EXPECT_EQ(error.Error(), ENOSPC);
    EXPECT_STREQ(error.what(), "No space left on device");
  }
  ::close(fd);
}

}  // namespace
}  // namespace quillmar
