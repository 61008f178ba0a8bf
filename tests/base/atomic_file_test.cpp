// SPDX-License-Identifier: MIT
// What an atomic write does to the file it replaces: links, owners, modes,
// hard links, folders that take no new file, long names, and temporaries left
// by a signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/byte_sink.h"
#include "base/stop_signals.h"
#include "base/text_file.h"
#include "tests/support/child_process.h"
#include "tests/support/file_system_faults.h"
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

std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A child that is to end by a signal leaves no core file behind.
void NoCoreFile() {
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}

// The sanitizers report a fault themselves and end the program with a status
// of their own.
constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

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

// Whatever signal ends the program halfway through a write, and whether the
// target is replaced or written in place: the old text under every name, no
// temporary left, and the program ended by that signal.
TEST(AtomicFile, ASignalThatEndsTheProgramLeavesTheOldTextAndNoTemporary) {
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
                           SIGPIPE, SIGVTALRM, SIGRTMIN + 1}) {
    for (const bool in_place : {false, true}) {
      SCOPED_TRACE(std::string(::strsignal(signal)) + (in_place ? ", in place" : ""));
      test::TTempFolder folder;
      const auto target = folder.Write("out.html", "the whole old text");
      if (in_place)
        std::filesystem::create_hard_link(target, folder / "other.html");
      const auto before = Names(folder.Path());
      test::TChild child([&] {
        NoCoreFile();
        EndCleanlyOnSignals();
        TAtomicFile file(target);
        if (WriteToDescriptor(file.Fd(), "new") != 0)
          return 1;
        test::TChild::Ready();
        for (;;)
          ::pause();
      });
      ASSERT_TRUE(child.WaitReady());
      child.Send(signal);
      const int status = child.Wait();
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << test::StatusText(status);
      EXPECT_EQ(Names(folder.Path()), before);
      EXPECT_EQ(folder.Read("out.html"), "the whole old text");
      if (in_place) {
        EXPECT_EQ(folder.Read("other.html"), "the whole old text");
      }
    }
  }
}

// A signal ignored when the program starts (nohup, a background job) stays
// ignored: the program goes on past it and its temporary stays its own.
TEST(AtomicFile, ASignalIgnoredAtTheStartStaysIgnored) {
  test::TTempFolder folder;
  test::TChild child([&] {
    ::signal(SIGHUP, SIG_IGN);
    ::signal(SIGUSR1, SIG_IGN);
    EndCleanlyOnSignals();
    TAtomicFile file(folder / "out.html");
    if (WriteToDescriptor(file.Fd(), "new") != 0)
      return 1;
    ::raise(SIGHUP);
    ::raise(SIGUSR1);
    struct sigaction now {};
    ::sigaction(SIGHUP, nullptr, &now);
    if (now.sa_handler != SIG_IGN)
      return 2;
    file.Commit(TDurability::Unflushed);
    return 0;
  });
  const int status = child.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test::StatusText(status);
  EXPECT_EQ(folder.Read("out.html"), "new");
}

// A fault of the program's own (here a mapped file cut short under it) ends
// it by that fault, its temporaries removed first.
TEST(AtomicFile, AFaultEndsTheProgramByItsOwnSignalWithoutTheTemporaries) {
  test::TTempFolder folder;
  const auto mapped = folder.Write("source.c", std::string(4096, 'x'));
  test::TChild child([&] {
    NoCoreFile();
    EndCleanlyOnSignals();
    TAtomicFile file(folder / "out.html");
    const int fd = ::open(mapped.c_str(), O_RDWR);
    auto* bytes = static_cast<volatile char*>(::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
    if (bytes == MAP_FAILED || ::ftruncate(fd, 0) != 0)
      return 10;
    return bytes[0] == 'x' ? 11 : 12;  // read with no fault
  });
  const int status = child.Wait();
  if (kSanitized) {
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    EXPECT_TRUE(code != 0 && (code < 10 || code > 12)) << test::StatusText(status);
  } else {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS) << test::StatusText(status);
  }
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"source.c"});
}

// A signal while the new text is copied into a file written in place waits
// for the copy: the file holds the whole old text or the whole new one,
// whether the signal comes to the copying thread or to another one.
TEST(AtomicFile, ASignalDuringTheCopyIntoAFileWrittenInPlaceWaitsForItsEnd) {
  test::TTempFolder folder;
  const std::string old_text(24 << 20, 'o');
  std::string new_text(24 << 20, 'n');
  new_text += "and a longer end";
  const auto target = folder.Write("out.html", old_text);
  std::filesystem::create_hard_link(target, folder / "other.html");
  for (const bool other_thread : {false, true}) {
    for (const int delay_us : {0, 200, 1000, 3000, 8000, 20000}) {
      SCOPED_TRACE(std::to_string(delay_us) + " us" + (other_thread ? ", other thread" : ""));
      test::TChild child([&] {
        EndCleanlyOnSignals();
        TAtomicFile file(target);
        if (WriteToDescriptor(file.Fd(), new_text) != 0)
          return 1;
        const auto commit = [&] {
          test::TChild::Ready();
          file.Commit(TDurability::Unflushed);
        };
        if (other_thread)
          std::thread(commit).join();
        else
          commit();
        return 0;
      });
      ASSERT_TRUE(child.WaitReady());
      ::usleep(static_cast<useconds_t>(delay_us));
      child.Send(SIGTERM);
      const int status = child.Wait();
      EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) ||
                  (WIFEXITED(status) && WEXITSTATUS(status) == 0))
          << test::StatusText(status);
      const std::string now = folder.Read("out.html");
      EXPECT_TRUE(now == old_text || now == new_text) << now.size() << " bytes";
      EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"other.html", "out.html"}));
    }
  }
}

// A disk that cannot take the new text beside the old one: the write of a
// file with several names fails, and every name keeps the old text.
TEST(AtomicFile, InPlaceWriteOnAFullDiskKeepsTheOldText) {
  struct {
    const char* Name;
    std::size_t Free;  // bytes left on the disk
  } cases[] = {
      {"the new text does not fit", 16 << 10},
      {"the new text fits once, not twice", 48 << 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    test::TTempFolder folder;
    test::TSmallFileSystem disk(folder / "disk", 64);
    if (!disk.Mounted())
      GTEST_SKIP() << "cannot mount a small file system here";
    const auto target = disk.Path() / "out.html";
    std::ofstream(target, std::ios::binary) << "the whole old text";
    std::filesystem::create_hard_link(target, disk.Path() / "other.html");
    struct statvfs room {};
    ASSERT_EQ(::statvfs(disk.Path().c_str(), &room), 0);
    const std::size_t free = room.f_bavail * room.f_bsize;
    ASSERT_GT(free, c.Free);
    std::ofstream(disk.Path() / "filler", std::ios::binary) << std::string(free - c.Free, 'f');
    const auto before = Names(disk.Path());

    try {
      WriteFileAtomically(target, std::string(40 << 10, 'n'));
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find("No space left on device"), std::string::npos)
          << error.what();
    }
    for (const char* name : {"out.html", "other.html"}) {
      const std::string now = ReadTextFile(disk.Path() / name);
      EXPECT_TRUE(now == "the whole old text") << name << ": " << now.size() << " bytes";
    }
    EXPECT_EQ(Names(disk.Path()), before);
  }
}

// A file the user may write in a folder that takes no new file: the new text
// waits in the temporary folder, the file keeps the old one until Commit,
// and nothing is left in either place.
TEST(AtomicFile, FileInAFolderThatTakesNoNewFileIsWrittenByWayOfTheTemporaryFolder) {
  test::TTempFolder folder;
  test::TTempFolder elsewhere;
  const auto target = folder.Write("out.html", "old");
  const ino_t inode = StatOf(target).st_ino;
  ::chmod(folder.Path().c_str(), 0555);
  if (folder.Writable())
    GTEST_SKIP() << "permission bits do not stop this user";
  const char* was = std::getenv("TMPDIR");
  const std::optional<std::string> saved = was ? std::optional<std::string>(was) : std::nullopt;
  ::setenv("TMPDIR", elsewhere.Path().c_str(), 1);
  {
    TAtomicFile file(target);
    ASSERT_EQ(WriteToDescriptor(file.Fd(), "new text"), 0);
    EXPECT_EQ(folder.Read("out.html"), "old");
    EXPECT_EQ(Entries(elsewhere.Path()), 1u);
    file.Commit(TDurability::Flushed);
  }
  if (saved)
    ::setenv("TMPDIR", saved->c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  EXPECT_EQ(folder.Read("out.html"), "new text");
  EXPECT_EQ(StatOf(target).st_ino, inode);
  EXPECT_EQ(Entries(folder.Path()), 1u);
  EXPECT_EQ(Entries(elsewhere.Path()), 0u);
}

}  // namespace
}  // namespace quillmar
