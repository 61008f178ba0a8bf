// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "base/text_file.h"
#include "tests/support/file_system_faults.h"
#include "tests/support/temp_folder.h"

namespace quillmar {
namespace {

using Lines = std::vector<std::string>;

// Checks how text is split into lines, joined again and tested for its kind of break, and then how
// files are read and replaced. The first tests run tables of cases on strings alone, the later
// ones use real files in a temporary folder. The last test runs once for each kind of write fault,
// on a device node or a small mounted file system made for it, and is skipped where the machine
// cannot make one.
TEST(TextFile, SplitsAtEveryKindOfLineBreak) {
  struct {
    // A view with a given length can hold a NUL, where a plain literal would end: the seven bytes
    // of that case are a, LF, b, NUL, c, LF and d.
    std::string_view text;
    Lines lines;
    // LinesText ends each line with CR LF, also a last line that had no break, so "a" gains one; a
    // text without lines stays empty.
    std::string_view joined;
  } cases[] = {
      {"", {}, ""},
      {"a", {"a"}, "a\r\n"},
      {"a\r\nb\r\n", {"a", "b"}, "a\r\nb\r\n"},
      {"a\nb\rc", {"a", "b", "c"}, "a\r\nb\r\nc\r\n"},
      {"a\n\rb", {"a", "", "b"}, "a\r\n\r\nb\r\n"},  // LF CR is two line ends
      {"\r\n", {""}, "\r\n"},
      {"\n\n", {"", ""}, "\r\n\r\n"},
      {" x \t", {" x \t"}, " x \t\r\n"},                              // nothing is trimmed
      {std::string_view("a\nb\0c\nd", 7), {"a", "b"}, "a\r\nb\r\n"},  // stops at NUL
      {"\xEF\xBB\xBFint", {"\xEF\xBB\xBFint"}, "\xEF\xBB\xBFint\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitLines(c.text), c.lines) << testing::PrintToString(std::string(c.text));
    EXPECT_EQ(LinesText(c.text), c.joined) << testing::PrintToString(std::string(c.text));
  }
}

TEST(TextFile, TellsWhetherEveryBreakOfAPartIsACrLf) {
  // Long enough for the sixteen-byte steps, with a break at each end of a step.
  const std::string long_crlf = std::string(15, 'x') + "\r\n" + std::string(30, 'y') + "\r\n";
  struct {
    std::string text;
    // The part runs from the byte at from up to, but not including, the one at to. The whole text
    // is passed along because a neighbour outside the part can complete a pair: in a, CR, LF with
    // from 2, the CR is byte 1.
    std::size_t from, to;
    bool crlf;
  } cases[] = {
      {"", 0, 0, true},
      {"ab", 0, 2, true},
      {"a\r\nb\r\n", 0, 6, true},
      {"a\nb", 0, 3, false},
      {"a\rb", 0, 3, false},
      {"a\r", 0, 2, false},     // a CR that ends the text
      {"\nab", 0, 3, false},    // an LF that starts it
      {"a\r\n", 2, 3, true},    // the LF's CR stands before the part
      {"a\r\n", 1, 2, true},    // the CR's LF behind it
      {"a\n\r\n", 2, 4, true},  // the lone LF is outside the part
      {"a\n\r\n", 0, 4, false},
      {long_crlf, 0, long_crlf.size(), true},
      {long_crlf + "z\n", 0, long_crlf.size() + 2, false},
      {std::string(40, 'x') + "\r" + std::string(40, 'x'), 0, 81, false},
      {std::string(40, 'x') + "\n" + std::string(40, 'x'), 0, 81, false},
      {std::string(40, 'x') + "\n" + std::string(40, 'x'), 0, 40, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BreaksAreCrLf(c.text, c.from, c.to), c.crlf)
        << testing::PrintToString(c.text) << " " << c.from << " " << c.to;
}

TEST(TextFile, ReadsFilesAsBytesAndNamesAMissingOne) {
  test::TTempFolder folder;
  folder.Write("bytes", std::string("a\0\xff\r\n", 5));
  EXPECT_EQ(ReadTextFile(folder.Path() / "bytes"), std::string("a\0\xff\r\n", 5));
  // This and the next call stop at the NUL in byte 1, while ReadTextFile above gives all five
  // bytes.
  EXPECT_EQ(ReadDataFileLines(folder.Path() / "bytes"), Lines{"a"});
  EXPECT_EQ(ReadTextUpToNul(folder.Path() / "bytes"), "a");

  try {
    ReadTextFile(folder.Path() / "missing.txt");
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("missing.txt"), std::string::npos) << error.what();
  }
  EXPECT_THROW(ReadTextFile(folder.Path()), std::runtime_error);  // a folder is no file
}

TEST(TextFile, ReadingUpToNulEndsOnADeviceThatNeverDoes) {
  test::TTempFolder folder;
  const auto zeros = folder.Path() / "zero";
  if (!test::MakeZeroDeviceAt(zeros))
    GTEST_SKIP() << "cannot make a device node here";
  // The device gives NUL as its first byte, so the text before it is empty. A read that waited for
  // the end of the file would not return.
  EXPECT_EQ(ReadTextUpToNul(zeros), "");
}

TEST(TextFile, AtomicWriteReplacesTheFileAndLeavesNoTemporaryFile) {
  test::TTempFolder folder;
  const auto target = folder.Path() / "out.html";
  WriteFileAtomically(target, "first");
  // Changed between the two writes, so the 0640 found afterwards must come from the file that was
  // replaced.
  std::filesystem::permissions(target, std::filesystem::perms(0640));
  WriteFileAtomically(target, "second");
  EXPECT_EQ(ReadTextFile(target), "second");
  EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(TextFile, FailedAtomicWriteNamesTheTargetAndKeepsTheOldFile) {
  test::TTempFolder folder;
  const auto target = folder.Path() / "dir";
  std::filesystem::create_directory(target);  // rename cannot replace a folder by a file
  try {
    WriteFileAtomically(target, "text");
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(target.string()), std::string::npos) << error.what();
  }
  EXPECT_TRUE(std::filesystem::is_directory(target));
  // The one entry is the folder itself; a temporary left beside it would make two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);

  // The target's folder does not exist, so the write fails before there is anything to rename.
  EXPECT_THROW(WriteFileAtomically(folder.Path() / "no" / "such" / "folder.txt", "x"),
               std::runtime_error);
}

// Places where an atomic write fails: the error names the target and says
// why, the earlier file (or device) is kept as it was, and no temporary file
// is left behind.
enum class TWriteFault { FullDisk, DiskFillsUp, ReadOnly, Device };

// Name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores. Reason is a piece of the expected message.
struct TWriteFaultCase {
  const char* Name;
  TWriteFault Fault;
  const char* Reason;
};

class AtomicWriteFault : public testing::TestWithParam<TWriteFaultCase> {};

TEST_P(AtomicWriteFault, KeepsWhatWasThere) {
  const TWriteFaultCase& c = GetParam();
  test::TTempFolder folder;
  // Declared after folder and so destroyed before it, as the disk stands inside that folder.
  std::optional<test::TSmallFileSystem> disk;
  std::filesystem::path target = folder.Path() / "out.html";
  std::string bytes = "new text";
  if (c.Fault == TWriteFault::Device) {
    if (!test::MakeFullDeviceAt(target))
      GTEST_SKIP() << "cannot make a device node here";
  } else {
    disk.emplace(folder.Path() / "disk");
    if (!disk->Mounted())
      GTEST_SKIP() << "cannot mount a small file system here";
    target = disk->Path() / "out.html";
    // Written before the disk is filled or made read-only, since it could not be afterwards. The
    // unnamed stream closes at the end of the statement, so the bytes have left its buffer by
    // then.
    std::ofstream(target, std::ios::binary) << "earlier";
    const bool ready = c.Fault == TWriteFault::FullDisk   ? disk->Fill()
                       : c.Fault == TWriteFault::ReadOnly ? disk->MakeReadOnly()
                                                          : true;
    ASSERT_TRUE(ready);
    if (c.Fault == TWriteFault::DiskFillsUp)
      bytes.assign(1 << 20, 'x');  // far more than the 64 KB there are
  }
  const auto listing = [&] {
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path()))
      names.push_back(entry.path());
    // A directory iterator promises no order, so two listings can only be compared once sorted.
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto before = listing();

  try {
    WriteFileAtomically(target, bytes);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    // Position 0 means that the message begins with this text; the system's reason may stand
    // anywhere in it.
    EXPECT_EQ(std::string(error.what()).find("Cannot create file \"" + target.string() + "\". "),
              0u)
        << error.what();
    EXPECT_NE(std::string(error.what()).find(c.Reason), std::string::npos) << error.what();
  }
  // symlink_status does not follow links, so a link put in the device's place would be noticed.
  // The device's content is not read.
  if (c.Fault == TWriteFault::Device)
    EXPECT_TRUE(std::filesystem::is_character_file(std::filesystem::symlink_status(target)));
  else
    EXPECT_EQ(ReadTextFile(target), "earlier");
  // Names left by the set-up are in both listings, so a difference can only come from the write.
  EXPECT_EQ(listing(), before);
}

INSTANTIATE_TEST_SUITE_P(
    TextFile, AtomicWriteFault,
    testing::Values(TWriteFaultCase{"FullDisk", TWriteFault::FullDisk, "No space left on device"},
                    TWriteFaultCase{"DiskFillsUp", TWriteFault::DiskFillsUp,
                                    "No space left on device"},
                    TWriteFaultCase{"ReadOnly", TWriteFault::ReadOnly, "Read-only file system"},
                    TWriteFaultCase{"Device", TWriteFault::Device, "not a file"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace quillmar
