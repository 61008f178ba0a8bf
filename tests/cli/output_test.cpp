// SPDX-License-Identifier: MIT
// Where results go: standard output, --output, and what happens when writing
// or converting fails.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace quillmar::cli_test {
namespace {

// Runs the built program against files, links, devices and descriptors and checks the exit status,
// the messages and what is left on disk. The results are compared with WindowConvert, the
// conversion as the window does it. A failure while converting names the source, and one while
// writing names the output; both end with status 1. Tests that expect a failure also check that an
// earlier output file still has its old content and, for unwritable places, that no temporary file
// remains. Tests that need a device node or a special file system skip themselves when the machine
// does not allow one.
constexpr std::string_view kSource = "int main() { /* go */ return 0; }\r\n";

// Fits a source saved under a .c name and converted without further options, which is why Language
// is 0.
std::string Expected() {
  return WindowConvert(std::string(kSource), {.Language = 0});
}

// Standard output is checked against the window first and the file against standard output after,
// so a failure shows which of the two paths went wrong.
TEST(CliOutput, OutputFileHoldsWhatStandardOutputGets) {
  TTempFolder folder;
  const std::filesystem::path source = folder.Write("a.c", kSource);

  TRunResult to_stdout = RunConvert({source.string()});
  TRunResult to_file = RunConvert({"-o", (folder / "new.html").string(), source.string()});

  EXPECT_EQ(to_stdout.Status, 0);
  EXPECT_EQ(to_stdout.Out, Expected());
  EXPECT_EQ(to_file.Status, 0) << to_file.Err;
  EXPECT_EQ(to_file.Out, "");
  EXPECT_EQ(folder.Read("new.html"), to_stdout.Out);
}

// The style sheet alone, for a site's own CSS file: of the first flavour
// that has one when none is asked for, and with the code block's rules only,
// never one for the whole page.
TEST(CliOutput, StyleSheetAloneHoldsTheCodeBlocksRules) {
  const TRunResult plain = RunConvert({"--style-sheet"});
  EXPECT_EQ(plain.Status, 0) << plain.Err;
  // With no format given the sheet is that of html4.01, as html3.2, the flavour before it, has
  // none.
  EXPECT_EQ(plain.Out, RunConvert({"--style-sheet", "-f", "html4.01"}).Out);
  EXPECT_NE(plain.Out.find("pre.code {"), std::string::npos) << plain.Out;
  const TRunResult dark = RunConvert({"--style-sheet", "-f", "html5", "--theme", "dark"});
  EXPECT_EQ(dark.Status, 0) << dark.Err;
  EXPECT_NE(dark.Out.find("#1e1e1e"), std::string::npos) << dark.Out;
  EXPECT_EQ(dark.Out.find("body"), std::string::npos) << dark.Out;
}

// A large file is mapped, looked through and rendered in pieces on several
// threads, and streamed to -o or beside it: the bytes are still the window's
// for its text.
TEST(CliOutput, LargeFileGivesWhatTheWindowGives) {
  std::string source;
  // The source grows in whole fragments to just over 6 MiB. The fragment has comments and strings
  // that run across lines, in the notation of both languages, and mixes LF with CR LF, so a piece
  // may begin in the middle of any of these.
  while (source.size() < (6u << 20))
    source +=
        "int x; /* a;\n b */ // c\r\n\tbegin \"s;\\\n\" end; { d;\r\n }\r\n'e''f'\n"
        "property P\r\n  read F;\n";
  TTempFolder folder;
  const std::filesystem::path file = folder.Write("large.txt", source);
  // The window is given the text after loading, not the raw bytes, because the source mixes its
  // line ends.
  const std::string text = LinesText(source);
  struct {
    int language;
    bool numbers;
    bool beside;  // streamed beside the source rather than to -o
  } cases[] = {{0, false, false}, {1, false, false}, {0, true, false},
               {1, true, false},  {0, true, true},   {1, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.language << (c.numbers ? ", numbered" : "") << (c.beside ? ", beside" : ""));
    // Each case writes to the same name. Without this, a run that wrote nothing could pass on the
    // file of the case before.
    folder.Remove("large.html");
    // The extension .txt names no language, so -l has to.
    std::vector<std::string> arguments{"-l", c.language == 0 ? "c" : "delphi"};
    if (c.beside)
      arguments.insert(arguments.end(), {"--beside", file.string()});
    else
      arguments.insert(arguments.end(), {"-o", (folder / "large.html").string(), file.string()});
    // Goes in front because the source file already ends the list.
    if (c.numbers)
      arguments.insert(arguments.begin(), "-n");
    const TRunResult run = RunConvert(arguments);
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::string expected =
        WindowConvert(text, {.Language = c.language, .LineNumbers = c.numbers});
    const std::string written = folder.Read("large.html");
    // The sizes are compared first, and the contents inside EXPECT_TRUE, so that a difference does
    // not print megabytes of markup.
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
  }
}

// Blocks are reserved for as much markup as most code makes; a result with
// little markup must not keep the ones it did not fill.
TEST(CliOutput, WrittenFileKeepsNoBlocksPastItsEnd) {
  std::string source;
  // At 3 bytes a line this makes 102,400 lines, or 300 KiB, of source with hardly anything to mark
  // up.
  while (source.size() < (300u << 10))
    source += "x\r\n";
  constexpr std::uint64_t kSlack = 64 << 10;  // the file system's own rounding
  for (const bool beside : {false, true}) {
    SCOPED_TRACE(beside ? "--beside" : "-o");
    TTempFolder folder;
    const std::filesystem::path file = folder.Write("plain.c", source);
    const std::filesystem::path result = folder / "plain.html";
    const TRunResult run =
        RunConvert(beside ? std::vector<std::string>{"-c", "--beside", file.string()}
                          : std::vector<std::string>{"-c", "-o", result.string(), file.string()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    struct stat written {};
    ASSERT_EQ(::stat(result.c_str(), &written), 0);
    // st_blocks counts units of 512 bytes whatever the file system's block size. A result of
    // 400,000 bytes may thus take up to 909 units, which is 465,536 bytes divided by 512 and
    // rounded down.
    EXPECT_LE(static_cast<std::uint64_t>(written.st_blocks) * 512,
              static_cast<std::uint64_t>(written.st_size) + kSlack);
  }
}

TEST(CliOutput, OutputFileReplacesAnEarlierFileKeepingItsMode) {
  TTempFolder folder;
  const std::filesystem::path source = folder.Write("a.c", kSource);
  // The old file is far longer than the result, so a tail left over from it would show. Its mode
  // is set separately because the mode at creation depends on the umask.
  const std::filesystem::path out = folder.Write("out.html", std::string(100000, 'x'));
  ::chmod(out.c_str(), 0640);

  TRunResult run = RunConvert({"--output=" + out.string(), source.string()});

  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(folder.Read("out.html"), Expected());
  struct stat info {};
  ASSERT_EQ(::stat(out.c_str(), &info), 0);
  // The mask leaves the permission bits and drops the file type, which st_mode also holds.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);
}

TEST(CliOutput, OutputThroughALinkWritesTheFileItNamesAndKeepsTheLink) {
  TTempFolder folder;
  const std::filesystem::path source = folder.Write("a.c", kSource);
  folder.Write("real.html", "old");
  // The target is relative and so counts from the link's own folder, not from the folder the
  // program runs in.
  std::filesystem::create_symlink("real.html", folder / "link.html");
  // The target does not exist yet: writing through this link has to create later.html.
  std::filesystem::create_symlink("later.html", folder / "dangling.html");

  EXPECT_EQ(RunConvert({"-o", (folder / "link.html").string(), source.string()}).Status, 0);
  EXPECT_EQ(RunConvert({"-o", (folder / "dangling.html").string(), source.string()}).Status, 0);

  // is_symlink looks at the link itself. Renaming a finished file over the name given would have
  // put a regular file here.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.html"));
  EXPECT_EQ(folder.Read("real.html"), Expected());
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "dangling.html"));
  EXPECT_EQ(folder.Read("later.html"), Expected());
}

TEST(CliOutput, FailedConversionLeavesTheOutputFileAlone) {
  TTempFolder folder;
  folder.Write("out.html", "earlier");
  // A template with a specifier of a kind no text fills.
  std::filesystem::copy(BuiltDataFolder(), folder / "data");
  folder.Write("data/html3.txt", "%d\r\n");
  const std::filesystem::path source = folder.Write("a.c", kSource);

  // The first run fails on opening the source, the second on filling the page's template. In both
  // the source is the last argument, and the message must name it.
  for (const std::vector<std::string>& arguments : {
           std::vector<std::string>{"-o", "out.html", "missing.c"},
           std::vector<std::string>{"-p", "--data", "data", "-o", "out.html", "a.c"},
       }) {
    TRunResult run = RunConvert(arguments, {.WorkingFolder = folder.Path()});
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(run.Err.starts_with("quillmar-convert: " + arguments.back() + ": ")) << run.Err;
    EXPECT_EQ(folder.Read("out.html"), "earlier");
  }
}

// Here the fault lies with the output, so the message names that path and not the source, which is
// fine.
TEST(CliOutput, OutputIntoAMissingFolderIsReported) {
  TTempFolder folder;
  const std::filesystem::path source = folder.Write("a.c", kSource);
  const std::string out = (folder / "no" / "out.html").string();
  TRunResult run = RunConvert({"-o", out, source.string()});
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(run.Err.starts_with("quillmar-convert: " + out + ": ")) << run.Err;
  EXPECT_NE(run.Err.find("No such file or directory"), std::string::npos) << run.Err;
}

class CliOutputUnwritable : public ::testing::TestWithParam<TUnwritableCase> {};

TEST_P(CliOutputUnwritable, KeepsTheEarlierFile) {
  const TUnwritableCase& c = GetParam();
  TTempFolder folder;
  // Stays empty unless the case needs a file system of its own. It is declared after folder and so
  // is destroyed before it, and it must last until the final checks.
  std::optional<test::TSmallFileSystem> disk;
  const auto place = PrepareUnwritable(c.Kind, folder, kSource, disk);
  if (!place)
    GTEST_SKIP() << kNoUnwritablePlace;
  // Collects the names into a set because a directory is listed in no particular order.
  const auto names = [&] {
    std::set<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(*place))
      found.insert(entry.path());
    return found;
  };
  // Taken after the place is prepared and before the run, so that any difference later is the
  // program's doing.
  const auto before = names();
  const std::string out = (*place / "a.html").string();
  TRunResult run = RunConvert({"-o", out, (*place / "a.c").string()});
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(run.Err.starts_with("quillmar-convert: " + out + ": ")) << run.Err;
  EXPECT_NE(run.Err.find(c.Reason), std::string::npos) << run.Err;
  EXPECT_TRUE(KeptAsItWas(c.Kind, out));
  EXPECT_EQ(names(), before);  // no temporary file left
}
INSTANTIATE_TEST_SUITE_P(CliOutput, CliOutputUnwritable, ::testing::ValuesIn(kUnwritableCases),
                         UnwritableCaseName);

TEST(CliOutput, OutputToADeviceIsWrittenDirectlyAndKept) {
  TTempFolder folder;
  const std::filesystem::path source = folder.Write("a.c", kSource);
  const std::filesystem::path device = folder / "full";
  if (!MakeFullDevice(device))
    GTEST_SKIP() << "cannot make and open a device node here (needs root and a dev mount)";
  std::filesystem::create_symlink(device, folder / "link");

  // The message repeats the name that was given, so through the link it says "link" and not the
  // device's own name.
  for (const char* name : {"full", "link"}) {
    TRunResult run = RunConvert({"-o", (folder / name).string(), source.string()});
    EXPECT_EQ(run.Status, 1) << name;
    EXPECT_EQ(run.Err, "quillmar-convert: " + (folder / name).string() + ": Cannot write file \"" +
                           (folder / name).string() + "\". No space left on device\n");
  }
  // symlink_status does not follow links, so this shows that the node itself is still a device and
  // was not replaced by a regular file.
  EXPECT_TRUE(std::filesystem::is_character_file(std::filesystem::symlink_status(device)));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link"));
}

TEST(CliOutput, OutputToADescriptorsNameGoesThroughIt) {
  // /dev/stdout or /dev/fd/1 of a program whose standard output is a file
  // opened for adding: the result goes after what is there, and the file is
  // not replaced.
  for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
    SCOPED_TRACE(name);
    TTempFolder folder;
    const std::filesystem::path source = folder.Write("a.c", kSource);
    const std::filesystem::path log = folder.Write("log", "before\n");
    struct stat before {};
    ASSERT_EQ(::stat(log.c_str(), &before), 0);
    // O_APPEND makes each write go to the end of the file, which keeps "before" in place. Opening
    // the name afresh and truncating it would lose that line.
    int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);

    TRunResult run =
        RunConvert({"-o", name, source.string()}, {.Stdout = TStdout::Descriptor, .StdoutFd = fd});
    ::close(fd);

    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(folder.Read("log"), "before\n" + Expected());
    struct stat after {};
    ASSERT_EQ(::stat(log.c_str(), &after), 0);
    // The same inode number means the same file: one written elsewhere and renamed into place
    // would have another.
    EXPECT_EQ(after.st_ino, before.st_ino);
  }
}

struct TStdoutFault {
  const char* Name;
  TStdout Stdout;
  // nullptr stands for a run that ends by a signal and prints nothing, instead of a message.
  const char* Reason;
};

class CliStandardOutputFault : public ::testing::TestWithParam<TStdoutFault> {};

TEST_P(CliStandardOutputFault, FailsOnce) {
  const TStdoutFault& test = GetParam();
  TTempFolder folder;
  const std::filesystem::path source = folder.Write("a.c", std::string(kSource));
  // Stays -1 for the cases that need no descriptor, and then nothing is closed below.
  int fd = -1;
  if (test.Stdout == TStdout::Descriptor) {
    const std::filesystem::path device = folder / "full";
    // The node is opened only if it could be made; when either step fails the test is skipped.
    if (!MakeFullDevice(device) || (fd = ::open(device.c_str(), O_WRONLY)) < 0)
      GTEST_SKIP() << "cannot make and open a device node here (needs root and a dev mount)";
  }

  // The same source is given twice, so a program that went on after the first failure would report
  // it a second time.
  TRunResult run =
      RunConvert({source.string(), source.string()}, {.Stdout = test.Stdout, .StdoutFd = fd});
  if (fd >= 0)
    ::close(fd);
  if (test.Reason == nullptr) {
    // A closed pipe ends a filter quietly, by SIGPIPE, as it ends cat or grep.
    EXPECT_EQ(run.Signal, SIGPIPE);
    EXPECT_EQ(run.Err, "");
    return;
  }
  EXPECT_EQ(run.Status, 1);
  // Reported once: the second file is not converted into nowhere.
  EXPECT_EQ(run.Err, std::string("quillmar-convert: standard output: ") + test.Reason + "\n");
}

// The reasons are the system's own texts for EBADF and ENOSPC.
const TStdoutFault kStdoutFaults[] = {
    {"Closed", TStdout::Closed, "Bad file descriptor"},
    {"BrokenPipe", TStdout::BrokenPipe, nullptr},
    {"FullDevice", TStdout::Descriptor, "No space left on device"},
};
INSTANTIATE_TEST_SUITE_P(CliOutput, CliStandardOutputFault, ::testing::ValuesIn(kStdoutFaults),
                         [](const auto& info) { return std::string(info.param.Name); });

// A missing file in the middle does not stop the run: the results around it follow each other with
// nothing in between, each in the language of its extension, and the status still becomes 1.
TEST(CliOutput, SeveralFilesGoToStandardOutputInOrderPastFailures) {
  TTempFolder folder;
  folder.Write("a.c", "int a;\r\n");
  folder.Write("b.pas", "begin end.\r\n");
  TRunResult run = RunConvert({"a.c", "missing.c", "b.pas"}, {.WorkingFolder = folder.Path()});

  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, WindowConvert("int a;\r\n", {.Language = 0}) +
                         WindowConvert("begin end.\r\n", {.Language = 1}));
  EXPECT_EQ(run.Err,
            "quillmar-convert: missing.c: Cannot open file \"missing.c\". No such file or "
            "directory\n");
}

TEST(CliOutput, MissingWordListFailsWithTheHighlightersMessage) {
  TTempFolder folder;
  // With this one list present, the C file fails on keyword.txt, while the Delphi file gets past
  // its reserved words and fails on directives.txt. Each file thus reports the list it lacks
  // itself.
  folder.Write("data/reserved_words.txt", "begin\r\n");  // directives.txt is missing
  folder.Write("a.c", "int a;\r\n");
  folder.Write("b.pas", "begin end.\r\n");
  folder.Write("out.html", "earlier");

  TRunResult run = RunConvert({"--data", "data", "a.c", "b.pas"}, {.WorkingFolder = folder.Path()});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err,
            "quillmar-convert: a.c: Can't load keyword.txt!! (looked in \"data\")\n"
            "quillmar-convert: b.pas: Can't load directives.txt!! (looked in \"data\")\n");

  // The word lists fail before anything is written, so an earlier output file keeps its content.
  TRunResult to_file =
      RunConvert({"--data", "data", "-o", "out.html", "a.c"}, {.WorkingFolder = folder.Path()});
  EXPECT_EQ(to_file.Status, 1);
  EXPECT_EQ(folder.Read("out.html"), "earlier");
}

// The bad value comes from the settings but counts as a failure of the file being converted: the
// status is 1, not 2, and the message starts with the source's path. The value itself must appear
// in the message, so that the user can find it in the settings.
TEST(CliOutput, TabLengthThatIsNoNumberFailsEachFile) {
  TTempFolder folder;
  const std::filesystem::path ini = folder.Write("q.ini", "[Preference]\r\nTabLength=abc\r\n");
  const std::filesystem::path source = folder.Write("a.c", kSource);
  TRunResult run = RunConvert({"--settings", ini.string(), source.string()});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_TRUE(run.Err.starts_with("quillmar-convert: " + source.string() + ": ")) << run.Err;
  EXPECT_NE(run.Err.find("abc"), std::string::npos) << run.Err;
}

}  // namespace
}  // namespace quillmar::cli_test
