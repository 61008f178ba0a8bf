// SPDX-License-Identifier: MIT
// The command line with the desktop's language definitions: the fixtures'
// desktop folder as XDG_DATA_DIRS, where each definition marks its own id
// as a keyword, so the output shows which one a conversion took.
#include <regex>
#include <string>
#include <vector>

#include "highlight/definitions.h"
#include "tests/cli/cli_test_support.h"

namespace quillmar::cli_test {
namespace {

// XDG_DATA_DIRS for the programs a test starts, back as it was at its end.
class TDataDirs {
 public:
  // Copies the old value before setenv, since the text getenv points to belongs to the environment
  // and may change with it. RunConvert hands environ to posix_spawn, so a child started while this
  // object lives gets the new value.
  explicit TDataDirs(const std::string& value) {
    if (const char* old = std::getenv("XDG_DATA_DIRS"))
      FOld = old;
    ::setenv("XDG_DATA_DIRS", value.c_str(), 1);
  }
  // A variable that was not set is removed again, not left empty: getenv tells the two apart.
  ~TDataDirs() {
    if (FOld)
      ::setenv("XDG_DATA_DIRS", FOld->c_str(), 1);
    else
      ::unsetenv("XDG_DATA_DIRS");
  }
  // A copy would put the old value back a second time, at the end of its own life.
  TDataDirs(const TDataDirs&) = delete;
  TDataDirs& operator=(const TDataDirs&) = delete;

 private:
  // Empty when the variable was not set at all, which differs from set to an empty string.
  std::optional<std::string> FOld;
};

const std::string kDesktop = QUILLMAR_FIXTURES_DIR "/desktop";
// Each definition's id, and a comment.
const std::string kIds = "lang lang3 mk make-any sh python3 tpl # c\n";

// The words an HTML 3.2 block marks bold, in order.
std::vector<std::string> BoldWords(const std::string& html) {
  // The word may hold no "<", so a bold run with another tag inside it gives no match; group 1 is
  // the word without its tags.
  static const std::regex bold("<b>([^<]*)</b>");
  std::vector<std::string> words;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), bold); it != std::sregex_iterator();
       ++it)
    words.push_back((*it)[1]);
  // Empty when nothing is bold, which makes a comparison with a one-word list fail rather than
  // read past the end.
  return words;
}

// The text comes on standard input and so has no file name: only -l can choose. kIds holds the ids
// side by side, so exactly one bold word shows the definition taken: "Lang 3" must give {"lang3"},
// and "lang" must not slip to "lang3".
TEST(CliDefinitions, LanguageByIdOrNameInAnyCase) {
  if (!DefinitionsSupported())
    GTEST_SKIP() << "this build highlights with no definitions";
  // Has to outlive the runs below, as the children read the variable from this process's
  // environment.
  const TDataDirs dirs(kDesktop);
  const struct {
    const char* Name;
    const char* Id;
  } cases[] = {
      {"lang3", "lang3"}, {"LANG3", "lang3"}, {"Lang 3", "lang3"}, {"lang 3", "lang3"},
      {"lang", "lang"},   {"Template", "tpl"}, {"MAKE-ANY", "make-any"},
  };
  for (const auto& test : cases) {
    const TRunResult run = RunConvert({"-l", test.Name}, {.Stdin = kIds});
    EXPECT_EQ(run.Status, 0) << test.Name << ": " << run.Err;
    EXPECT_EQ(BoldWords(run.Out), (std::vector<std::string>{test.Id}))
        << test.Name << ": " << run.Out;
    // The comment at the end of kIds must be coloured too, so the definition did more than mark
    // its keyword.
    EXPECT_NE(run.Out.find("<font color=\"#000077\"># c</font>"), std::string::npos)
        << test.Name << ": " << run.Out;
  }
}

// A file's name picks by the definitions' globs, else its "#!" line; -l
// goes before both.
TEST(CliDefinitions, AFilePicksItsLanguage) {
  if (!DefinitionsSupported())
    GTEST_SKIP() << "this build highlights with no definitions";
  const TDataDirs dirs(kDesktop);
  TTempFolder folder;
  // Some names fit two globs: "Mkfile" also fits "Mk*" of make-any, yet mk is expected, and
  // "page.tpl.html" also fits "*.html" of page, yet tpl is. "script" and "run" have no ending,
  // which leaves the "#!" line, where python3.11 behind env and its options must still lead to
  // python3.
  const struct {
    const char* FileName;
    std::string Text;
    std::vector<std::string> Arguments;
    const char* Id;
  } cases[] = {
      {"a.lng", kIds, {}, "lang3"},
      {"Mkfile", kIds, {}, "mk"},
      {"Mkother", kIds, {}, "make-any"},
      {"page.tpl.html", kIds, {}, "tpl"},
      {"script", "#!/usr/bin/env -S python3.11 -u\n" + kIds, {}, "python3"},
      {"run", "#!/bin/bash\n" + kIds, {}, "sh"},
      {"a.lng", kIds, {"-l", "sh"}, "sh"},
      // A glob goes before a "#!" line.
      {"b.mk", "#!/bin/sh\n" + kIds, {}, "mk"},
  };
  for (const auto& test : cases) {
    const std::filesystem::path file = folder.Write(test.FileName, test.Text);
    std::vector<std::string> arguments = test.Arguments;
    // "-o -" sends the page to standard output, where RunConvert captures it; the file's name
    // comes last, after the case's own options.
    arguments.insert(arguments.end(), {"-o", "-", file.string()});
    const TRunResult run = RunConvert(arguments);
    EXPECT_EQ(run.Status, 0) << test.FileName << ": " << run.Err;
    EXPECT_EQ(BoldWords(run.Out), (std::vector<std::string>{test.Id}))
        << test.FileName << ": " << run.Out;
  }
}

TEST(CliDefinitions, ListedAfterTheOwnLanguagesButNotTheHiddenOnes) {
  const TDataDirs dirs(kDesktop);
  const TRunResult run = RunConvert({"--list", "languages"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  std::vector<std::string> lines;
  std::istringstream text(run.Out);
  for (std::string line; std::getline(text, line);)
    lines.push_back(line);
  // Ends the test here if there are fewer lines, because the next ones index the first two and
  // erase them.
  ASSERT_GE(lines.size(), 2u) << run.Out;
  // Of the program's own two languages only place and id are checked; the rest of their lines may
  // change freely.
  EXPECT_EQ(lines[0].substr(0, 2), "c\t");
  EXPECT_EQ(lines[1].substr(0, 7), "delphi\t");
  lines.erase(lines.begin(), lines.begin() + 2);
  // Each line is id, name and globs with tabs between. The whole list is compared, so a definition
  // that is missing, out of order or meant to stay hidden fails the test.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "dup\tDup A\t*.dup",
                       "lang\tLang\t*.lng",
                       "lang3\tLang 3\t*.lng *.lng3",
                       "make-any\tMake Any\tMk*",
                       "mk\tMk\tMkfile *.mk",
                       "page\tPage\t*.html",
                       "python3\tPython 3\t*.py",
                       "sh\tsh\t*.sh *.bash",
                       "tpl\tTemplate\t*.tpl.html",
                   }));
}

TEST(CliDefinitions, AnUnknownLanguageIsRefused) {
  const std::string usage = "\nTry 'quillmar-convert --help' for more information.\n";
  {
    // The inner block puts XDG_DATA_DIRS back before the empty folder is set below.
    const TDataDirs dirs(kDesktop);
    // "lang*" would fit lang and lang3 if a name were taken as a pattern; it has to be refused
    // like a name that fits nothing.
    for (const char* name : {"nope", "Support Rules", "old", "lang*"}) {
      const TRunResult run = RunConvert({"-l", name}, {.Stdin = kIds});
      EXPECT_EQ(run.Status, 2) << name;
      EXPECT_EQ(run.Out, "") << name;
      EXPECT_EQ(run.Err, "quillmar-convert: invalid value '" + std::string(name) +
                             "' for -l (one of c, delphi, or a language of --list languages)" +
                             usage);
    }
  }
  // With no definitions installed, the package that holds them.
  TTempFolder empty;
  // With this folder empty, "lang3", which the tests above convert with, is refused as well, and
  // the message changes from the --list hint to the package's name.
  const TDataDirs dirs(empty.Path().string());
  const TRunResult run = RunConvert({"-l", "lang3"}, {.Stdin = kIds});
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err,
            "quillmar-convert: invalid value 'lang3' for -l (one of c, delphi; other languages "
            "need the package libgtksourceview-5-common)" +
                usage);
}

}  // namespace
}  // namespace quillmar::cli_test
