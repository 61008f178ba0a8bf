// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/byte_sink.h"
#include "base/text_buffer.h"
#include "base/text_file.h"
#include "highlight/string_writer.h"
#include "tests/support/temp_folder.h"

namespace quillmar {
namespace {

// Writes of every size around a chunk's (16 bytes here) and a page's.
std::string WriteSequence(TByteSink& sink) {
  std::string written;
  for (std::size_t size : {0, 1, 5, 15, 16, 17, 3, 40, 1, 16, 100, 5000, 70000, 2}) {
    std::string piece;
    for (std::size_t i = 0; i < size; ++i)
      piece.push_back(static_cast<char>('a' + (written.size() + i) % 26));
    sink.Write(piece);
    written += piece;
    sink.WriteChar('|');
    written += '|';
    EXPECT_EQ(sink.Size(), written.size());
  }
  sink.WriteLine("end");
  return written + "end\r\n";
}

// Every sink ends with exactly the bytes written, in order, however the
// writes fall on its room.
TEST(ByteSinks, HoldOrHandOnEveryByteInOrder) {
  for (std::int64_t room : {0, 1, 7, 1 << 20}) {
    SCOPED_TRACE(room);
    TStringWriter writer(room);
    const std::string expected = WriteSequence(writer);
    EXPECT_EQ(writer.GetText(), expected);
    TTextBuffer buffer(static_cast<std::size_t>(room));
    EXPECT_EQ(WriteSequence(buffer), expected);
    EXPECT_EQ(buffer.View(), expected);
  }

  test::TTempFolder folder;
  const std::filesystem::path path = folder / "out";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  std::string expected;
  {
    TDescriptorSink sink(fd, 16);
    expected = WriteSequence(sink);
    sink.Flush();
    EXPECT_EQ(sink.Size(), expected.size());
  }
  ::close(fd);
  EXPECT_EQ(ReadTextFile(path), expected);
}

// Past a few MB the buffer's memory is advised to use huge pages, which
// splits it; it must go on growing after that, far past the room it began
// with (an output of many times its source, such as a text of < signs).
TEST(TextBuffer, GrowsFarPastItsRoom) {
  TTextBuffer buffer(1 << 16);
  std::string piece(1000, 'x');
  for (std::size_t i = 0; i < 40000; ++i) {
    piece[0] = static_cast<char>('a' + i % 26);
    buffer.Write(piece);
  }
  ASSERT_EQ(buffer.View().size(), 40000u * 1000u);
  for (std::size_t i = 0; i < 40000; i += 997)
    ASSERT_EQ(buffer.View()[i * 1000], static_cast<char>('a' + i % 26)) << i;
}

// A new file written with its blocks reserved ahead holds exactly the bytes
// written, at every point its size. The blocks reserved past them are never
// more than the bytes written, from 1 MB to 8 MB, so that a file a crash
// leaves behind holds little more than its bytes; once finished, no more
// blocks than the bytes take (those reserved past the end are given back).
TEST(DescriptorSink, AFileWithBlocksReservedAheadEndsAtItsBytes) {
  test::TTempFolder folder;
  const std::filesystem::path path = folder / "out";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  const std::string block(1 << 20, 'q');
  // The file system's own rounding, and a chunk's worth.
  constexpr std::uint64_t kSlack = 256 << 10;
  std::uint64_t most_ahead = 0;
  {
    TDescriptorSink sink(fd, 1 << 16);
    sink.ReserveAhead();
    std::string expected = WriteSequence(sink);
    for (int i = 0; i < 24; ++i) {
      sink.WriteBlock(block);
      expected += block;
      sink.Flush();
      struct stat file {};
      ASSERT_EQ(::fstat(fd, &file), 0);
      const auto size = static_cast<std::uint64_t>(file.st_size);
      ASSERT_EQ(size, expected.size());
      const auto taken = static_cast<std::uint64_t>(file.st_blocks) * 512;
      const std::uint64_t ahead = taken > size ? taken - size : 0;
      EXPECT_LE(
          ahead,
          std::clamp(size, TDescriptorSink::kReserveLeast, TDescriptorSink::kReserveMost) + kSlack)
          << "after " << size << " bytes";
      most_ahead = std::max(most_ahead, ahead);
    }
    sink.Finish();
    EXPECT_EQ(ReadTextFile(path), expected);
  }
  struct stat file {};
  ASSERT_EQ(::fstat(fd, &file), 0);
  ::close(fd);
  const auto size = static_cast<std::uint64_t>(file.st_size);
  EXPECT_LE(static_cast<std::uint64_t>(file.st_blocks) * 512, size + kSlack);
  // Where the file system reserves at all, the steps grew with the file.
  if (most_ahead > kSlack) {
    EXPECT_GE(most_ahead, TDescriptorSink::kReserveMost / 2);
  }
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
