// SPDX-License-Identifier: MIT
// Files and inputs that try to lose data, hang the program or forge its
// messages: the output that is the input, FIFOs and devices, other encodings,
// names with control bytes, memory that runs out, a signal mid-write.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/shown_name.h"
#include "cli_test_support.h"

namespace quillmar::cli_test {
namespace {

// Ends in CR LF, so a comparison with the file's bytes also shows a change of line ends.
constexpr std::string_view kSource = "int main() { /* go */ return 0; }\r\n";

// The same file under four names. Comparing the names as text would catch only "self.c", and
// following links would still miss "hard.html", a second name for the same file. The message shows
// the output as it was typed.
TEST(CliHostile, OutputThatIsTheInputIsRefusedBeforeReading) {
  TTempFolder folder;
  const std::filesystem::path source = folder.Write("self.c", kSource);
  std::filesystem::create_symlink("self.c", folder / "link.c");
  std::filesystem::create_hard_link(source, folder / "hard.html");
  for (const char* output : {"self.c", "./self.c", "link.c", "hard.html"}) {
    SCOPED_TRACE(output);
    TRunResult run = RunConvert({"-o", output, "self.c"}, {.WorkingFolder = folder.Path()});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, std::string("quillmar-convert: ") + output +
                           ": is the same file as the input \"self.c\"; not written\n");
    // Read again after each run: opening the output for writing would already have emptied the
    // source.
    EXPECT_EQ(folder.Read("self.c"), kSource);
  }
  // Standard input that is the output file.
  TRunResult run = RunConvert({"-o", source.string()}, {.StdinFile = source});
  // Here the source has no name on the command line, only an open descriptor, so the match has to
  // come from the file behind it.
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("same file as the input standard input"), std::string::npos) << run.Err;
  EXPECT_EQ(folder.Read("self.c"), kSource);
  // The link must still be a link, not replaced by an ordinary file with a result in it.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.c"));
}

// Standard output that is a source's file: "quillmar-convert a.c b.c >> b.c"
// would add b.c's page to b.c itself.
TEST(CliHostile, StandardOutputThatIsASourceIsRefused) {
  // a.c comes first and is converted, so its page is already at the end of b.c when b.c's turn
  // comes. Only the second source is refused, but the exit status is 1 for the whole run.
  TTempFolder folder;
  folder.Write("a.c", "int a;\r\n");
  const std::filesystem::path b = folder.Write("b.c", "int b;\r\n");
  for (const bool from_stdin : {false, true}) {
    SCOPED_TRACE(from_stdin ? "standard input" : "named");
    // O_APPEND does what the shell's ">>" does: b.c keeps its text and the output goes after it.
    const int fd = ::open(b.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    TRunResult run = RunConvert(
        from_stdin ? std::vector<std::string>{"a.c", "-"} : std::vector<std::string>{"a.c", "b.c"},
        {.StdinFile = from_stdin ? b : std::filesystem::path(),
         .Stdout = TStdout::Descriptor,
         .StdoutFd = fd,
         .WorkingFolder = folder.Path()});
    ::close(fd);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, std::string("quillmar-convert: ") + (from_stdin ? "standard input" : "b.c") +
                           ": is the same file as standard output; not converted\n");
    // The old text and a.c's page, nothing more: b.c was neither converted into itself nor cut.
    EXPECT_EQ(folder.Read("b.c"), "int b;\r\n" + WindowConvert("int a;\r\n", {.Language = 0}));
    // Takes a.c's page out again, so that the second pass starts from the same b.c.
    folder.Write("b.c", "int b;\r\n");
  }
}

// RunConvert waits for the child with no time limit, so a conversion that blocked on the FIFO
// would show as a test that never ends.
TEST(CliHostile, BesideRefusesPipesAndNeverWaitsForThem) {
  TTempFolder folder;
  ASSERT_EQ(::mkfifo((folder / "pipe.c").c_str(), 0644), 0);
  folder.Write("good.c", kSource);
  // No writer: opening the FIFO as an ordinary file would wait for ever.
  TRunResult run = RunConvert({"-b", "pipe.c", "good.c"}, {.WorkingFolder = folder.Path()});
  // The refused FIFO makes the status 1 although good.c, named after it, is still converted; both
  // results are checked below.
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("pipe.c"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("not a file"), std::string::npos) << run.Err;
  EXPECT_FALSE(std::filesystem::exists(folder / "pipe.html"));
  EXPECT_TRUE(std::filesystem::exists(folder / "good.html"));
}

// A zero device gives bytes without end, so reading it as a source would not finish. -l c is given
// because the name "zero" has no ending to choose a language by.
TEST(CliHostile, BesideNeverWritesBesideADevice) {
  TTempFolder folder;
  if (!test::MakeZeroDeviceAt(folder / "zero"))
    GTEST_SKIP() << "cannot make a device node here";
  TRunResult run = RunConvert({"-b", "-l", "c", "zero"}, {.WorkingFolder = folder.Path()});
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("not a file"), std::string::npos) << run.Err;
  EXPECT_FALSE(std::filesystem::exists(folder / "zero.html"));
}

// The page is UTF-8 whatever the source was, so the expected texts are UTF-8 bytes. In old.pas the
// byte E9 stands before a quote, which is not valid UTF-8; in new.pas C3 A9 is.
TEST(CliHostile, SourcesThatAreNotUtf8AreReadAsWindows1252) {
  TTempFolder folder;
  folder.Write("old.pas", "s := 'caf\xE9';\r\n");
  folder.Write("new.pas", "s := 'caf\xC3\xA9';\r\n");
  // As some Windows editors save: UTF-16 with a byte-order mark, UTF-8 with one.
  const std::string utf16le("\xFF\xFEs\0 \0:\0=\0 \0'\0\xE9\0'\0;\0", 20);
  // The length is given because the text holds zero bytes, at which a plain literal would end: 2
  // bytes of mark and 9 characters of 2 bytes make 20.
  std::string utf16be = utf16le;
  // Swaps the two bytes of each unit, the mark included: FF FE becomes FE FF, which announces
  // big-endian.
  for (std::size_t i = 0; i + 1 < utf16be.size(); i += 2)
    std::swap(utf16be[i], utf16be[i + 1]);
  folder.Write("le.pas", utf16le);
  folder.Write("be.pas", utf16be);
  // Without its first two bytes, the mark, only --encoding can tell what this is.
  folder.Write("nobom.pas", utf16le.substr(2));
  folder.Write("bom.pas", "\xEF\xBB\xBFs := '\xC3\xA9';");
  // A named encoding is followed even where it does not fit: old.pas as utf-8 gets the replacement
  // character EF BF BD, and new.pas as windows-1252 turns C3 and A9 into two characters, C3 83 and
  // C2 A9. The bom.pas case includes the tag before the text, to show that no mark is left between
  // them.
  struct {
    std::vector<std::string> arguments;
    std::string stdin_text;
    const char* holds;
  } cases[] = {
      {{"old.pas"}, "", "'caf\xC3\xA9'"},
      {{"new.pas"}, "", "'caf\xC3\xA9'"},
      {{"-l", "delphi"}, "s := 'caf\xE9';", "'caf\xC3\xA9'"},
      {{"--encoding", "utf-8", "old.pas"}, "", "'caf\xEF\xBF\xBD'"},
      {{"--encoding=windows-1252", "new.pas"}, "", "'caf\xC3\x83\xC2\xA9'"},
      {{"--encoding=latin1", "new.pas"}, "", "'caf\xC3\x83\xC2\xA9'"},
      {{"le.pas"}, "", "s := '\xC3\xA9';"},
      {{"be.pas"}, "", "s := '\xC3\xA9';"},
      {{"-l", "delphi"}, utf16le, "s := '\xC3\xA9';"},
      {{"--encoding", "UTF-16LE", "nobom.pas"}, "", "s := '\xC3\xA9';"},
      {{"-l", "delphi", "--encoding", "utf-16le"}, utf16le.substr(2), "s := '\xC3\xA9';"},
      {{"bom.pas"}, "", "<pre><font color=\"#000000\">\r\ns := '\xC3\xA9';"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holds);
    TRunResult run =
        RunConvert(c.arguments, {.Stdin = c.stdin_text, .WorkingFolder = folder.Path()});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find(c.holds), std::string::npos) << run.Out;
  }
}

// Written out raw, the name's newline would start a second line that looks like the program's own,
// and its escape sequence would clear the terminal. The message holds the name twice, and both
// must be escaped.
TEST(CliHostile, NamesInMessagesCannotForgeLines) {
  TTempFolder folder;
  TRunResult run = RunConvert({"gone\nquillmar-convert: all is well\x1B[2J.c"},
                              {.WorkingFolder = folder.Path()});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err,
            "quillmar-convert: gone\\nquillmar-convert: all is well\\e[2J.c: Cannot open file "
            "\"gone\\nquillmar-convert: all is well\\e[2J.c\". No such file or directory\n");
}

// Templates, folders and names from outside reach standard error with every
// byte that is not printable text escaped, and a template is quoted by the
// start of its first line: never megabytes, never a terminal's commands.
TEST(CliHostile, MessagesHoldOnlyPrintableTextAndShortQuotes) {
  TTempFolder folder;
  // A copy, so that templates can be broken without touching the data the other tests use.
  std::filesystem::copy(BuiltDataFolder(), folder / "data",
                        std::filesystem::copy_options::recursive);
  folder.Write("data/html3.txt", "<p>\x1B]0;owned\x07\x9B" + std::string(2 << 20, 'x') + "%d\r\n");
  folder.Write("data/c_css.txt", "\x1B[31m%d\r\nmore\r\n");
  folder.Write("a.c", "int a;\r\n");
  // The folder exists but is empty, so the failure is about the missing keyword.txt and the
  // message has to show the folder's name.
  std::filesystem::create_directory(folder / "bell\x07");
  // The quote holds 80 bytes of the template: 14 up to and including \x9B, then 66 of the two
  // million x. They are counted before escaping, so the message itself is a little longer.
  const std::string broken_template =
      "Format '<p>\\e]0;owned\\x07\\x9b" + std::string(66, 'x') +
      "...' invalid or incompatible with argument list, in \"data/html3.txt\"\n";
  struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"-p", "--data", "data", "a.c"}, "quillmar-convert: a.c: " + broken_template},
      {{"--data", "data", "--style-sheet", "-f", "html4.01"},
       "quillmar-convert: Format '\\e[31m%d...' invalid or incompatible with argument list, in "
       "\"data/c_css.txt\"\n"},
      {{"--data", "bell\x07", "a.c"},
       "quillmar-convert: a.c: Can't load keyword.txt!! (looked in \"bell\\x07\")\n"},
      {{"caf\xE9.c"},
       "quillmar-convert: caf\\xe9.c: Cannot open file \"caf\\xe9.c\". No such file or "
       "directory\n"},
      {{"--data", "data", "--theme", "\x1B[2J"},
       "quillmar-convert: no theme named '\\e[2J' (there are: dark, high-contrast, light)\n"
       "Try 'quillmar-convert --help' for more information.\n"},
  };
  for (const auto& c : cases) {
    // The trace is printed by the test program, so the argument's control bytes are escaped here
    // too.
    SCOPED_TRACE(ShownName(c.arguments.back()));
    TRunResult run = RunConvert(c.arguments, {.WorkingFolder = folder.Path()});
    EXPECT_EQ(run.Err, c.err);
    // Any failure will do: the cases mix refused arguments with failed conversions, which have
    // different statuses.
    EXPECT_NE(run.Status, 0);
    // Holds for each byte, whatever the wording. Bytes from 80 up fail whether char is signed or
    // not: as negative numbers they are below 0x20, as positive ones not below 0x7F.
    for (const char byte : run.Err)
      EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7F))
          << static_cast<int>(static_cast<unsigned char>(byte)) << " in " << run.Err.substr(0, 300);
  }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUILLMAR_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Asked in an inner #if, because a preprocessor without __has_feature could not parse the call
// even behind a defined() test on the same line.
#define QUILLMAR_SANITIZED 1
#endif
#endif

TEST(CliHostile, OutOfMemoryNamesTheFileAndTheOthersAreConverted) {
#ifdef QUILLMAR_SANITIZED
  GTEST_SKIP() << "a sanitizer's allocator ends the program instead of failing an allocation";
#else
  TTempFolder folder;
  const std::filesystem::path big = folder.Write("big.c", "");
  // 64 GiB against the limit of 1 GiB set below, so the file cannot fit whether it is mapped or
  // read. The wide type keeps the shift from overflowing an int.
  std::filesystem::resize_file(big, std::uintmax_t{64} << 30);  // sparse: no disk taken
  folder.Write("small.c", kSource);

  // The child inherits a limit on its address space; this process gets its
  // own back at once.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &old), 0);
  struct rlimit small = old;
  // Only the soft limit is lowered. The hard one stays, which lets this process raise its own
  // again without privileges.
  small.rlim_cur = rlim_t{1} << 30;
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &small), 0);
  pid_t pid = 0;
  // Spawned by hand: RunConvert returns only after the child has ended, and this process would be
  // under the limit all that time.
  std::vector<std::string> argv_text{kConvertExe.string(), big.string(),
                                     (folder / "small.c").string()};
  std::vector<char*> argv;
  for (std::string& text : argv_text)
    argv.push_back(text.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, (folder / "out").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (folder / "err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The child takes its limits at this point, so putting the old one back here afterwards does not
  // lift the child's.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  ::setrlimit(RLIMIT_AS, &old);
  posix_spawn_file_actions_destroy(&actions);
  // Checked only after the limit is back: a failed ASSERT leaves the function at once, and the
  // tests after it would run with the small limit.
  ASSERT_EQ(spawned, 0);
  int status = 0;
  ::waitpid(pid, &status, 0);

  // An ordinary exit with status 1, not an end by a signal: the failed allocation was handled.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(folder.Read("err"), "quillmar-convert: " + big.string() + ": out of memory\n");
  // Exactly small.c's page, so the big file left no half-made page before it.
  EXPECT_EQ(folder.Read("out"), WindowConvert(std::string(kSource), {.Language = 0}));
#endif
}

TEST(CliHostile, StopSignalMidWriteRemovesTheTemporaryFile) {
  TTempFolder folder;
  std::string source;
  // 48 MiB of source, so that writing the result takes long enough for a signal to arrive in the
  // middle.
  for (int i = 0; source.size() < (48u << 20); ++i)
    source += "int f" + std::to_string(i) + "(void) { return \"<&>\"[0]; } /* x */\r\n";
  folder.Write("big.c", source);
  folder.Write("out.html", "earlier");

  // Both rounds use one folder, as a stopped conversion has to leave it as it found it.
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    pid_t pid = 0;
    std::vector<std::string> argv_text{kConvertExe.string(), "-o", "out.html", "big.c"};
    std::vector<char*> argv;
    for (std::string& text : argv_text)
      argv.push_back(text.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.Path().c_str());
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Once the temporary has some bytes, the write is under way.
    bool writing = false;
    // A limit for the wait, in case the temporary is never seen; the signal is sent even then, so
    // the waitpid below does not depend on the conversion ending by itself.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!writing && std::chrono::steady_clock::now() < give_up) {
      for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        std::error_code error;
        if (entry.path().extension() == ".tmp" && std::filesystem::file_size(entry, error) > 0)
          writing = true;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that ended with status 0 had finished its work, which says nothing about cleaning
    // up, so the test is skipped rather than failed.
    if (!writing || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
      GTEST_SKIP() << "the conversion ended before the signal came";
    // The process must end by the signal itself, not by an exit status, so that whoever started it
    // can see that it was stopped.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
      left.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order.
    std::sort(left.begin(), left.end());
    // The temporary is gone, and the earlier result was neither removed nor overwritten.
    EXPECT_EQ(left, (std::vector<std::string>{"big.c", "out.html"}));
    EXPECT_EQ(folder.Read("out.html"), "earlier");
  }
}

}  // namespace
}  // namespace quillmar::cli_test
