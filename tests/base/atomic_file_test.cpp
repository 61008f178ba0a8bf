// SPDX-License-Identifier: MIT
// What an atomic write does to the file it replaces: links, owners, modes,
// hard links, folders that take no new file, long names, and temporaries left
// by a signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/text_file.h"
#include "tests/support/temp_folder.h"

namespace quillmar {
namespace {

// Checks the atomic writer on real files, with a fresh temporary folder for each test. A test sets
// up a target, writes over it or stops halfway, and then looks at the content, at the metadata
// from StatOf or at the number of names from Entries. That count shows a temporary left behind,
// which would be one entry too many. Some outcomes differ for root, so the tests concerned probe
// for that or skip.
std::size_t Entries(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

struct stat StatOf(const std::filesystem::path& path) {
  // EXPECT_EQ does not end the test, so after a failed stat the caller goes on with this zeroed
  // struct.
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info;
}

TEST(AtomicFile, LinkIsKeptAndItsTargetWrittenInItsOwnFolder) {
  test::TTempFolder folder;
  const auto target = folder.Write("real/out.html", "old");
  std::filesystem::create_directory(folder / "links");
  // A relative target resolves against the folder that holds the link, here links, and not against
  // the working folder.
  std::filesystem::create_symlink("../real/out.html", folder / "links" / "out.html");
  // A link to a name that does not exist yet creates that name.
  std::filesystem::create_symlink("../real/new.html", folder / "links" / "new.html");

  WriteFileAtomically(folder / "links" / "out.html", "new");
  WriteFileAtomically(folder / "links" / "new.html", "made");

  EXPECT_TRUE(std::filesystem::is_symlink(folder / "links" / "out.html"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "links" / "new.html"));
  EXPECT_EQ(folder.Read("real/out.html"), "new");
  EXPECT_EQ(folder.Read("real/new.html"), "made");
  // Two links here and two files in real; a temporary left in either folder would make three.
  EXPECT_EQ(Entries(folder / "links"), 2u);
  EXPECT_EQ(Entries(folder / "real"), 2u);
}

TEST(AtomicFile, FileTheUserMayNotWriteIsRefusedAsADirectWriteWouldBe) {
  test::TTempFolder folder;
  const auto target = folder.Write("out.html", "old");
  ::chmod(target.c_str(), 0444);
  // Root may open a file of mode 0444 for writing, so a plain open decides which outcome to
  // expect.
  const int direct = ::open(target.c_str(), O_WRONLY);
  const bool writable = direct >= 0;  // root may
  if (direct >= 0)
    ::close(direct);

  if (writable) {
    WriteFileAtomically(target, "new");
    EXPECT_EQ(folder.Read("out.html"), "new");
  } else {
    try {
      WriteFileAtomically(target, "new");
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find("Permission denied"), std::string::npos)
          << error.what();
    }
    EXPECT_EQ(folder.Read("out.html"), "old");
  }
  // The mask drops the file type and keeps the permission, set-id and sticky bits. The mode must
  // stay 0444 whether or not the write was allowed.
  EXPECT_EQ(StatOf(target).st_mode & 07777, 0444u);
  EXPECT_EQ(Entries(folder.Path()), 1u);
}

TEST(AtomicFile, ReplacedFileKeepsItsOwnerGroupAndMode) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "only root can make a file owned by another user";
  test::TTempFolder folder;
  const auto target = folder.Write("out.html", "old");
  // The test runs as root, so a new file would belong to user 0; any other id shows that the owner
  // was carried over.
  ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

  WriteFileAtomically(target, "new");

  const struct stat after = StatOf(target);
  EXPECT_EQ(folder.Read("out.html"), "new");
  EXPECT_EQ(after.st_uid, 65534u);
  EXPECT_EQ(after.st_gid, 65534u);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
}

TEST(AtomicFile, FileWithSeveralNamesIsWrittenInPlace) {
  test::TTempFolder folder;
  // Longer than the new text, so that a write in place which did not shorten the file would leave
  // a tail.
  const auto target = folder.Write("out.html", "a much longer old text");
  std::filesystem::create_hard_link(target, folder / "other.html");
  // A rename would give out.html a new inode and leave the old text under other.html.
  const ino_t inode = StatOf(target).st_ino;

  WriteFileAtomically(target, "new");

  EXPECT_EQ(folder.Read("other.html"), "new");
  EXPECT_EQ(folder.Read("out.html"), "new");
  EXPECT_EQ(StatOf(target).st_ino, inode);
  EXPECT_EQ(Entries(folder.Path()), 2u);
}

TEST(AtomicFile, InPlaceWriteGivenUpLeavesTheFileAsItWas) {
  test::TTempFolder folder;
  const auto target = folder.Write("out.html", "old");
  std::filesystem::create_hard_link(target, folder / "other.html");
  {
    // The inner block ends the object's life before the file is read, so its destructor is covered
    // too.
    TAtomicFile file(target);
    EXPECT_THROW(file.Fail(ENOSPC), std::runtime_error);
  }
  EXPECT_EQ(folder.Read("other.html"), "old");
}

TEST(AtomicFile, NamesOfAnyLengthTheFolderTakes) {
  test::TTempFolder folder;
  for (const std::size_t length : {236u, 250u, 255u}) {
    // The ending takes five bytes, so 255 means 250 times n. Common Linux file systems take no
    // longer name, which leaves no room for a temporary named by adding to the target's.
    const std::string name = std::string(length - 5, 'n') + ".html";
    WriteFileAtomically(folder / name, "first");
    WriteFileAtomically(folder / name, "second");
    EXPECT_EQ(folder.Read(name), "second") << length;
  }
  EXPECT_EQ(Entries(folder.Path()), 3u);
}

TEST(AtomicFile, RemoveTemporaryFilesTakesTheUnfinishedOnesOnly) {
  test::TTempFolder folder;
  folder.Write("kept.html", "kept");
  TAtomicFile first(folder / "a.html");
  TAtomicFile second(folder / "kept.html");
  ASSERT_EQ(::write(first.Fd(), "x", 1), 1);
  // These are kept.html and one temporary for each open object; a.html has no entry yet.
  EXPECT_EQ(Entries(folder.Path()), 3u);

  // Both objects are still alive, so their destructors run later with the temporaries already
  // gone.
  RemoveTemporaryFiles();

  EXPECT_EQ(Entries(folder.Path()), 1u);
  EXPECT_EQ(folder.Read("kept.html"), "kept");
}

TEST(AtomicFile, FifoIsNeitherReadAsAFileNorReplaced) {
  test::TTempFolder folder;
  const auto fifo = folder / "settings.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // With no writer, an ordinary open would wait for ever.
  EXPECT_THROW(ReadTextFile(fifo, TFileKinds::RegularOnly), std::runtime_error);
  EXPECT_THROW(ReadTextUpToNul(fifo, TFileKinds::RegularOnly), std::runtime_error);
  EXPECT_THROW(WriteFileAtomically(fifo, "x"), std::runtime_error);
  // Still a FIFO, so the refused write renamed no regular file over it.
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

}  // namespace
}  // namespace quillmar
