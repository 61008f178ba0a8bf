// SPDX-License-Identifier: MIT
// --beside: results written beside their sources, one at a time or many.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace quillmar::cli_test {
namespace {

// Keys are paths relative to the folder, so two folders compare equal when they hold the same
// names with the same texts. A link to a regular file counts as a file under its own name, with
// its target's text, and a temporary file left behind shows up as an extra entry.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      contents[std::filesystem::relative(entry.path(), folder).string()] =
          ReadTextFile(entry.path());
  return contents;
}

TEST(CliBeside, WritesEachResultAsTheWindowSavesADroppedFile) {
  TTempFolder folder;
  folder.Write("src/a.c", "int a; /* c */\n");
  folder.Write("src/b.pas", "begin { c } end.\r\n");
  folder.Write("src/Makefile", "int all;\r");
  folder.Write("src/old.html", "earlier\r\n");
  folder.Write("src/b.html", "to be replaced");

  // Sources are named relative to the working folder, and the messages below repeat those names as
  // given.
  TRunResult run = RunConvert({"-b", "src/a.c", "src/b.pas", "src/Makefile", "src/old.html"},
                              {.WorkingFolder = folder.Path()});

  EXPECT_EQ(run.Status, 1);  // old.html was not converted
  EXPECT_EQ(run.Out, "");
  // The files convert at once, so their messages come in either order.
  std::vector<std::string> messages;
  // Cuts the output at each LF. Anything after the last LF would be dropped, so every message has
  // to end with one to be counted.
  for (std::size_t at = 0, end; (end = run.Err.find('\n', at)) != std::string::npos; at = end + 1)
    messages.push_back(run.Err.substr(at, end - at));
  std::sort(messages.begin(), messages.end());
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "quillmar-convert: src/Makefile: converted as C/C++; -l sets the language",
                "quillmar-convert: src/old.html: \"src/old.html\" already has the "
                "extension .html; it is not overwritten with its converted form.",
            }));
  // The expected file is the window's conversion of the same source, passed through LinesText for
  // its line ends. Language 0 is C/C++ and 1 is the one for .pas; the Makefile, having no
  // extension, is converted as 0.
  const auto window = [&](const char* name, int language) {
    return LinesText(WindowConvert(LoadSourceFile(folder / "src" / name), {.Language = language}));
  };
  EXPECT_EQ(folder.Read("src/a.html"), window("a.c", 0));
  EXPECT_EQ(folder.Read("src/b.html"), window("b.pas", 1));
  EXPECT_EQ(folder.Read("src/Makefile.html"), window("Makefile", 0));
  EXPECT_EQ(folder.Read("src/old.html"), "earlier\r\n");
  // Five files were there before, and a.html and Makefile.html are new, which makes seven. b.html
  // is replaced in place and adds none.
  EXPECT_EQ(FolderContents(folder / "src").size(), 7u);  // no temporary file left
}

// A format beside HTML names the result with its own extension, and refuses
// to write over a source of that extension.
TEST(CliBeside, AFormatsResultTakesItsExtension) {
  // b.rtf is plain C text under the extension of the result. It is refused for its name alone,
  // whatever it holds.
  TTempFolder folder;
  folder.Write("a.c", "int a;\n");
  folder.Write("b.rtf", "int b;\n");
  TRunResult run =
      RunConvert({"-b", "-f", "rtf", "a.c", "b.rtf"}, {.WorkingFolder = folder.Path()});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err,
            "quillmar-convert: b.rtf: \"b.rtf\" already has the extension .rtf; it is not "
            "overwritten with its converted form.\n");
  // The file written beside the source must equal what the same conversion prints to standard
  // output without -b.
  EXPECT_EQ(folder.Read("a.rtf"),
            RunConvert({"-f", "rtf", "a.c"}, {.WorkingFolder = folder.Path()}).Out);
  EXPECT_EQ(folder.Read("b.rtf"), "int b;\n");
  // The extension belongs to the format and need not be its name: latex writes a.tex.
  RunConvert({"-b", "-f", "latex", "-p", "a.c"}, {.WorkingFolder = folder.Path()});
  EXPECT_TRUE(folder.Read("a.tex").starts_with("\\documentclass{article}"));
}

// Both a.c and a.h lead to a.html. The source named first keeps it, even with four jobs, so the
// choice must follow the order of the arguments and not which thread gets there first. The status
// is 1 because of a.h; the repeated ./a.c is no failure.
TEST(CliBeside, TwoSourcesOfOneResultConvertOnlyTheFirst) {
  TTempFolder folder;
  folder.Write("a.c", "int c;\r\n");
  folder.Write("a.h", "int h;\r\n");

  // The same file under two names converts once, without a message.
  TRunResult run =
      RunConvert({"-b", "-j", "4", "a.c", "a.h", "./a.c"}, {.WorkingFolder = folder.Path()});

  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err,
            "quillmar-convert: a.h: its result would go to \"a.html\" as that of \"a.c\" does; "
            "skipped\n");
  EXPECT_EQ(folder.Read("a.html"), WindowConvert("int c;\r\n", {.Language = 0}));
}

// A result whose file is another source of the run, under its own name or
// through a link, would replace that source: it is refused, and the others
// convert.
TEST(CliBeside, ResultThatIsAnotherSourceIsRefused) {
  // Each case sets up its folder through make, a lambda without captures and so usable as a plain
  // function pointer. The hard link case names b.c first, which shows that the refusal does not
  // depend on which of the two sources comes earlier.
  struct {
    const char* name;
    void (*make)(const std::filesystem::path& folder);
    std::vector<std::string> files;
    std::string err;
    bool b_converted;  // b.c is still converted to b.html
  } cases[] = {
      {"symbolic link",
       [](const std::filesystem::path& folder) {
         // The target of a symbolic link is resolved from the folder that holds the link, so the
         // bare name b.c is enough.
         std::filesystem::create_symlink("b.c", folder / "a.html");
       },
       {"a.c", "b.c"},
       "quillmar-convert: a.c: its result would go to \"a.html\", which is the same file as the "
       "source \"b.c\"; not written\n",
       true},
      {"hard link",
       [](const std::filesystem::path& folder) {
         // A hard link has no target to follow: a.html and b.c are two equal names of one file,
         // and only comparing the files themselves can tell. Its source path is resolved at once,
         // hence the full path.
         std::filesystem::create_hard_link(folder / "b.c", folder / "a.html");
       },
       {"b.c", "a.c"},
       "quillmar-convert: a.c: its result would go to \"a.html\", which is the same file as the "
       "source \"b.c\"; not written\n",
       true},
      {"the other source by its name",
       [](const std::filesystem::path& folder) {
         // After the rename b.c is gone and a.html is a source in its own right. Both sources are
         // refused, a.c for its result and a.html for its extension, so no b.html is expected.
         std::filesystem::rename(folder / "b.c", folder / "a.html");
       },
       {"a.c", "a.html"},
       "quillmar-convert: a.c: its result would go to \"a.html\", which is the same file as the "
       "source \"a.html\"; not written\n"
       "quillmar-convert: a.html: \"a.html\" already has the extension .html; it is not "
       "overwritten with its converted form.\n",
       false},
      {"a link to its own source",
       [](const std::filesystem::path& folder) {
         // Here the result would replace the very source it is made from, which has a message of
         // its own.
         std::filesystem::create_symlink("a.c", folder / "a.html");
       },
       {"a.c", "b.c"},
       "quillmar-convert: a.c: \"a.html\" is the same file as the source \"a.c\"; it is not "
       "overwritten with its converted form.\n",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTempFolder folder;
    folder.Write("a.c", "int a;\r\n");
    folder.Write("b.c", "int b;\r\n");
    c.make(folder.Path());
    // Taken after make has run, so the links and renamed files are part of what must stay
    // unchanged.
    const auto before = FolderContents(folder.Path());
    // One job: the messages come in the order named.
    std::vector<std::string> arguments{"-b", "-j1"};
    arguments.insert(arguments.end(), c.files.begin(), c.files.end());
    TRunResult run = RunConvert(arguments, {.WorkingFolder = folder.Path()});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, c.err);
    auto after = FolderContents(folder.Path());
    // Only the names from before are compared, since b.html may be new. Indexing the map gives an
    // empty text for a file that has vanished, which then differs from the source text expected.
    for (const auto& [name, text] : before)
      EXPECT_EQ(after[name], text) << name;
    if (c.b_converted) {
      EXPECT_EQ(after["b.html"], WindowConvert("int b;\r\n", {.Language = 0}));
    }
  }
}

// The missing file stands between two good ones, so the test shows that work goes on after a
// failure and that the failed source leaves no result.
TEST(CliBeside, OtherFilesConvertPastAFailure) {
  TTempFolder folder;
  folder.Write("a.c", "int a;\r\n");
  folder.Write("z.c", "int z;\r\n");
  TRunResult run = RunConvert({"-b", "a.c", "gone.c", "z.c"}, {.WorkingFolder = folder.Path()});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err,
            "quillmar-convert: gone.c: Cannot open file \"gone.c\". No such file or directory\n");
  EXPECT_TRUE(std::filesystem::exists(folder / "a.html"));
  EXPECT_TRUE(std::filesystem::exists(folder / "z.html"));
  EXPECT_FALSE(std::filesystem::exists(folder / "gone.html"));
}

class CliBesideUnwritable : public ::testing::TestWithParam<TUnwritableCase> {};

TEST_P(CliBesideUnwritable, KeepsTheEarlierFile) {
  const TUnwritableCase& c = GetParam();
  TTempFolder folder;
  // Handed to PrepareUnwritable to fill if it needs to. It is declared out here so that it lasts
  // through the run and the checks, and after folder so that it is destroyed before it.
  std::optional<test::TSmallFileSystem> disk;
  const auto place = PrepareUnwritable(c.Kind, folder, "int a;\r\n", disk);
  // GTEST_SKIP returns from the test, so place is known to hold a path from here on.
  if (!place)
    GTEST_SKIP() << kNoUnwritablePlace;
  // The snapshot is of the prepared place, which need not be folder itself.
  const auto before = FolderContents(*place);
  TRunResult run = RunConvert({"-b", (*place / "a.c").string()});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "quillmar-convert: " + (*place / "a.c").string() + ": Cannot create file \"" +
                         (*place / "a.html").string() + "\". " + c.Reason + "\n");
  EXPECT_TRUE(KeptAsItWas(c.Kind, *place / "a.html"));
  EXPECT_EQ(FolderContents(*place), before);  // no temporary file left
}
INSTANTIATE_TEST_SUITE_P(CliBeside, CliBesideUnwritable, ::testing::ValuesIn(kUnwritableCases),
                         UnwritableCaseName);

// Sources of both languages with a little of everything the highlighters
// mark up, varied so that no two results are alike.
std::string GeneratedSource(std::mt19937& random, bool delphi) {
  // Both lists have ten entries, to match the random() % 10 below; a list made shorter would be
  // read past its end. They include a quote escaped the way of each language, and <&>, whose
  // characters HTML must escape.
  static const char* const kC[] = {"int", "return", "/* note */", "// line\r\n", "\"s\\\"q\"",
                                   "x",   "while",  "<&>",        "\t",          "#define"};
  static const char* const kDelphi[] = {"begin", "end",  "{ c }", "(* c *)", "'s''q'",
                                        "x",     "read", "<&>",   "\t",      "// line\r\n"};
  std::string text;
  // Between 50 and 449 words.
  const int words = 50 + static_cast<int>(random() % 400);
  for (int i = 0; i < words; ++i) {
    // The word and the separator are drawn in separate statements, which fixes the order of the
    // draws, so one seed gives the same text on every run. About one separator in eight is a line
    // break.
    text += (delphi ? kDelphi : kC)[random() % 10];
    text += random() % 8 == 0 ? "\r\n" : " ";
  }
  return text;
}

TEST(CliBeside, ManyJobsWriteWhatOneJobWrites) {
  TTempFolder one;
  TTempFolder many;
  // One generator with a fixed seed serves all the files. Each text is generated once and written
  // to both folders, so the two runs start from the same sources.
  std::mt19937 random(7);
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) {
    const bool delphi = i % 3 == 0;
    char name[32];
    // The number i is in every file name, so no two sources share a result: 8 gives d1/f8.c and 9
    // gives d2/f9.pas.
    std::snprintf(name, sizeof name, "d%d/f%d.%s", i % 7, i, delphi ? "pas" : "c");
    const std::string text = GeneratedSource(random, delphi);
    one.Write(name, text);
    many.Write(name, text);
    names.push_back(name);
  }
  names.push_back("d0/missing.c");  // a failure among them changes nothing for the others

  std::vector<std::string> arguments{"--beside", "--page", "-f", "html4.01"};
  arguments.insert(arguments.end(), names.begin(), names.end());
  // The two command lines differ only in the number of jobs, so any difference in the results
  // comes from running at once.
  std::vector<std::string> serial = arguments;
  serial.insert(serial.begin(), "-j1");
  std::vector<std::string> parallel = arguments;
  parallel.insert(parallel.begin(), "-j16");

  TRunResult run_one = RunConvert(serial, {.WorkingFolder = one.Path()});
  TRunResult run_many = RunConvert(parallel, {.WorkingFolder = many.Path()});

  EXPECT_EQ(run_one.Status, 1);
  EXPECT_EQ(run_many.Status, 1);
  // The missing file is the one source expected to fail, so there is a single message and the
  // threads can't change the order.
  EXPECT_EQ(run_many.Err, run_one.Err);
  const auto one_contents = FolderContents(one.Path());
  // 300 sources and 300 results; the missing source adds neither.
  EXPECT_EQ(one_contents.size(), 600u);
  // The maps are compared inside EXPECT_TRUE, which on a failure prints only that they differ and
  // not the text of all the files.
  EXPECT_TRUE(one_contents == FolderContents(many.Path()));
}

}  // namespace
}  // namespace quillmar::cli_test
