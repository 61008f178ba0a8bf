// SPDX-License-Identifier: MIT
// The command line's options, run through the built program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "quillmar_version.h"

namespace quillmar::cli_test {
namespace {

// Reads as C and as Delphi alike but marks up differently in each: "begin" is
// reserved only in Delphi, "int" a keyword only in C, and { } a comment only
// in Delphi; with more categories, 'a' and 1 are marked in both, {$R y} in
// Delphi only.
constexpr std::string_view kEitherSource = "int begin; { x } {$R y} 'a' 1\r\n";

// One command line paired with the window choices that must produce the same bytes. The members
// after Expected have defaults, so a row can stop once it has said what it needs. The test adds
// the paths of the settings file and the source itself, because the temporary folder exists only
// while the test runs.
struct TOptionCase {
  // Ends the test's name in GoogleTest, so it must be unique within the table and made of letters,
  // digits and underscores.
  const char* Name;
  std::vector<std::string> Arguments;  // the source file's name is added last
  // The extension picks the language when no -l is given. Rows that test -l use an extension of
  // the other language, so they pass only if the option wins.
  const char* FileName;
  TWindowChoices Expected;         // the window's choices giving the same result
  // With nullptr, no --settings argument is passed and Expected is used as the row wrote it.
  const char* Settings = nullptr;  // the text of a --settings file
  // The language a file of an extension of none is said to be converted as.
  const char* NotedAs = nullptr;
};

// A settings file whose choices differ from a first start's in every way the
// options can change.
constexpr const char* kDelphiPageSettings = "[Main]\r\nHTML=2\r\nLanguage=1\r\nCodeOnly=0\r\n";

class OptionEffect : public ::testing::TestWithParam<TOptionCase> {};

// Converts the same text twice, through the program and through WindowConvert, and compares the
// two results whole. Since kEitherSource is marked up differently as C and as Delphi, a wrongly
// chosen language shows up as a difference.
TEST_P(OptionEffect, GivesTheWindowsResultForTheSameChoices) {
  const TOptionCase& test = GetParam();
  TTempFolder folder;
  folder.Write(test.FileName, kEitherSource);
  std::vector<std::string> arguments = test.Arguments;
  // A copy, because the parameter is const and the path of the settings file is known only once
  // the folder exists.
  TWindowChoices expected = test.Expected;
  if (test.Settings != nullptr) {
    // Both sides read the same settings file. Rows with an empty Expected, such as
    // UnknownExtensionTakesTheSettings, rely on this: their language, format and page choice come
    // from that file alone.
    expected.SettingsFile = folder.Write("quillmar.ini", test.Settings);
    arguments.push_back("--settings=" + expected.SettingsFile->string());
  }
  // The source must come last: in DoubleDashEndsOptions it has to follow the "--", and the
  // expected note below takes the file's name from arguments.back().
  arguments.push_back((folder / test.FileName).string());

  TRunResult run = RunConvert(arguments);

  EXPECT_EQ(run.Status, 0) << run.Err;
  // Standard error is compared whole, so an unexpected warning fails a row as surely as a missing
  // note. The note repeats the path as it was given, here the full one: the Makefile row with
  // Delphi settings expects "quillmar-convert: <folder>/Makefile: converted as Delphi; -l sets the
  // language".
  EXPECT_EQ(run.Err, test.NotedAs == nullptr
                         ? ""
                         : "quillmar-convert: " + arguments.back() + ": converted as " +
                               test.NotedAs + "; -l sets the language\n");
  EXPECT_EQ(run.Out, WindowConvert(std::string(kEitherSource), expected));
}

// Language 0 is C and 1 is Delphi; HtmlFlavour counts html3.2, html4.01, xhtml1.0, xhtml1.1 and
// html5 from 0 to 4. Designated initializers must keep the order in which TWindowChoices declares
// its members. InlineStylesWhateverTheFormat passes html4.01 yet names no flavour in Expected,
// which is its point: the format makes no difference there. InlineStylesOverAPageOfTheSettings
// likewise expects a result without the page that CodeOnly=0 in its settings asks for.
const TOptionCase kOptionCases[] = {
    {"CFromExtension", {}, "a.c", {.Language = 0}},
    {"CFromUpperCaseExtension", {}, "A.HPP", {.Language = 0}},
    {"CFromPlusPlusExtension", {}, "a.c++", {.Language = 0}},
    {"DelphiFromExtension", {}, "a.pas", {.Language = 1}},
    {"DelphiFromIncludeExtension", {}, "a.inc", {.Language = 1}},
    {"UnknownExtensionTakesTheSettings", {}, "a.txt", {}, kDelphiPageSettings, "Delphi"},
    {"NoExtensionTakesTheSettings", {}, "Makefile", {}, kDelphiPageSettings, "Delphi"},
    {"NoExtensionWithoutSettingsIsC", {}, "Makefile", {.Language = 0}, nullptr, "C/C++"},
    {"ExtensionWinsOverSettings", {}, "a.c", {.Language = 0}, kDelphiPageSettings},
    {"OptionsWinOverSettings",
     {"-c", "-f", "html3.2", "-l", "c"},
     "a.pas",
     {.Language = 0, .HtmlFlavour = 0, .CodeOnly = true},
     kDelphiPageSettings},
    {"LanguageOptionWinsOverExtension", {"-l", "delphi"}, "a.c", {.Language = 1}},
    {"LanguageAttached", {"-lc"}, "a.pas", {.Language = 0}},
    {"LanguageLongWithEquals", {"--language=Delphi"}, "a.c", {.Language = 1}},
    // Every name of a language, in any letter case.
    {"LanguageCpp", {"-l", "cpp"}, "a.pas", {.Language = 0}},
    {"LanguageCPlusPlus", {"--language=C++"}, "a.pas", {.Language = 0}},
    {"LanguageCxx", {"-lCXX"}, "a.pas", {.Language = 0}},
    {"LanguagePascal", {"-l", "pascal"}, "a.c", {.Language = 1}},
    {"LanguageObjectPascal", {"--language", "ObjectPascal"}, "a.c", {.Language = 1}},
    // A settings integer of no language is the last, Delphi, as the window
    // converts it; one of no format past the last is xhtml1.1.
    {"SettingsLanguageBelowTheFirst",
     {},
     "a.txt",
     {.Language = 1},
     "[Main]\r\nLanguage=-1\r\n",
     "Delphi"},
    {"SettingsLanguagePastTheLast",
     {},
     "a.txt",
     {.Language = 1},
     "[Main]\r\nLanguage=9\r\n",
     "Delphi"},
    {"SettingsFormatPastTheLast", {}, "a.c", {.HtmlFlavour = 3}, "[Main]\r\nHTML=9\r\n"},
    {"Format", {"-f", "html4.01"}, "a.c", {.HtmlFlavour = 1}},
    {"FormatIgnoresCase", {"--format=XHTML1.0"}, "a.c", {.HtmlFlavour = 2}},
    {"FormatLong", {"--format", "xhtml1.1"}, "a.pas", {.Language = 1, .HtmlFlavour = 3}},
    {"Page", {"-p"}, "a.c", {.CodeOnly = false}},
    {"PageWithStyleSheet",
     {"--page", "-f", "html4.01"},
     "a.pas",
     {.Language = 1, .HtmlFlavour = 1, .CodeOnly = false}},
    {"LastOfPageAndCodeOnlyWins", {"-p", "--code-only"}, "a.c", {.CodeOnly = true}},
    {"BundledFlags", {"-qp"}, "a.c", {.CodeOnly = false}},
    {"DoubleDashEndsOptions", {"-p", "--"}, "a.c", {.CodeOnly = false}},
    {"Html5CodeBlock", {"-f", "html5"}, "a.c", {.HtmlFlavour = 4}},
    {"Html5PageTitledWithTheFilesName",
     {"-pf", "HTML5"},
     "a.pas",
     {.Language = 1, .HtmlFlavour = 4, .CodeOnly = false, .SourceName = "a.pas"}},
    {"LineNumbers", {"-n"}, "a.c", {.LineNumbers = true}},
    {"LineNumbersOnAPage",
     {"--line-numbers", "-p", "-f", "xhtml1.1"},
     "a.c",
     {.HtmlFlavour = 3, .CodeOnly = false, .LineNumbers = true}},
    {"InlineStylesWhateverTheFormat",
     {"--inline-styles", "-f", "html4.01", "-n"},
     "a.pas",
     {.Language = 1, .LineNumbers = true, .InlineStyles = true}},
    {"InlineStylesOverAPageOfTheSettings",
     {"--inline-styles"},
     "a.txt",
     {.InlineStyles = true},
     kDelphiPageSettings,
     "Delphi"},
    {"More", {"--more"}, "a.c", {.More = true}},
    {"MoreDelphiPage",
     {"--more", "-p", "-f", "xhtml1.1"},
     "a.pas",
     {.Language = 1, .HtmlFlavour = 3, .CodeOnly = false, .More = true}},
    {"MoreFromSettings",
     {},
     "a.pas",
     {.Language = 1, .More = true},
     "[Main]\r\nMoreCategories=1\r\n"},
    {"Theme", {"--theme", "dark"}, "a.c", {.Theme = "dark"}},
    {"ThemePageWithMore",
     {"--theme=high-contrast", "--more", "-p", "-f", "html4.01"},
     "a.pas",
     {.Language = 1, .HtmlFlavour = 1, .CodeOnly = false, .More = true, .Theme = "high-contrast"}},
    {"ThemeWinsOverSettings",
     {"--theme", "light"},
     "a.c",
     {.Theme = "light"},
     "[Preference]\r\nKeywordColor=#ff0000\r\nStringColor=#00ff00\r\n"},
};
// Names each test after its row, as in
// Cli/OptionEffect.GivesTheWindowsResultForTheSameChoices/CFromExtension, so that one row can be
// picked with --gtest_filter. Without the function GoogleTest would number them, and the numbers
// would shift with every row inserted.
INSTANTIATE_TEST_SUITE_P(Cli, OptionEffect, ::testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The double dash must turn what follows into a file name even when it starts with a dash and a
// valid option letter.
TEST(Cli, FileNamedLikeAnOptionAfterDoubleDash) {
  TTempFolder folder;
  folder.Write("-p.c", kEitherSource);
  // The program runs inside the folder because the name has to begin with the dash; a full path
  // would begin with a slash and could not be mistaken for an option.
  TRunResult run = RunConvert({"--", "-p.c"}, {.WorkingFolder = folder.Path()});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, WindowConvert(std::string(kEitherSource), {.Language = 0}));
}

// One command line that must be refused, with the message it must give.
struct TUsageCase {
  const char* Name;
  // The complete command line, files included; unlike in TOptionCase, nothing is added to it.
  // Names are relative to the test's folder.
  std::vector<std::string> Arguments;
  const char* Message;  // after "quillmar-convert: "
};

// A suite of its own, since a GoogleTest suite is tied to one parameter type.
class UsageError : public ::testing::TestWithParam<TUsageCase> {};

// Checks that a wrong command line is refused before any work is done: the status is 2, nothing is
// on standard output, and standard error holds one message and the hint.
TEST_P(UsageError, ExitsWithTwoAndAHint) {
  const TUsageCase& test = GetParam();
  TTempFolder folder;
  // Both inputs exist, so a row such as OutputWithTwoInputs is refused for its options and not for
  // a file that cannot be opened.
  folder.Write("a.c", kEitherSource);
  folder.Write("b.c", kEitherSource);

  TRunResult run = RunConvert(test.Arguments, {.WorkingFolder = folder.Path()});

  // Status 2 is for a command line that cannot be carried out. A file that fails to convert gives
  // 1, as in the AfterTheFileBefore row of the language notes.
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, std::string("quillmar-convert: ") + test.Message +
                         "\nTry 'quillmar-convert --help' for more information.\n");
  // This is the file that --beside would write for a.c. Rows such as UnknownInBundle and ZeroJobs
  // give -b as well, so its absence shows that the refusal came before the first conversion.
  EXPECT_FALSE(std::filesystem::exists(folder / "a.html"));
}

// A message about a bad or missing value names the option as it was typed, -l or --language, while
// one about options that clash uses the long names even for short ones: -b with -o gives "--output
// and --beside". In a bundle only the unknown letter is named, so -bz gives '-z'. A line break
// inside a value is shown as \n, which keeps the message on one line. SettingsFromADevice names a
// device that has no end, so the program has to refuse it by its kind and not by reading it.
const TUsageCase kUsageCases[] = {
    {"UnknownShort", {"-x", "a.c"}, "unknown option '-x'"},
    {"UnknownLong", {"--colour", "a.c"}, "unknown option '--colour'"},
    {"UnknownInBundle", {"-bz", "a.c"}, "unknown option '-z'"},
    {"BadLanguage",
     {"-l", "cobol", "a.c"},
     "invalid value 'cobol' for -l (one of c, delphi; other languages need the package "
     "libgtksourceview-5-common)"},
    // A name is matched whole: an extension or the start of a name is none.
    {"LanguageByExtension",
     {"-l", "pas", "a.c"},
     "invalid value 'pas' for -l (one of c, delphi; other languages need the package "
     "libgtksourceview-5-common)"},
    {"LanguagePrefix",
     {"--language=object", "a.c"},
     "invalid value 'object' for --language (one of c, delphi; other languages need the package "
     "libgtksourceview-5-common)"},
    {"BadFormat",
     {"--format=html6", "a.c"},
     "invalid value 'html6' for --format (one of html3.2, html4.01, xhtml1.0, xhtml1.1, html5, "
     "ansi, ansi256, latex, rtf)"},
    {"ZeroJobs", {"-b", "-j0", "a.c"}, "invalid value '0' for -j (a whole number from 1 to 1024)"},
    {"JobsNotANumber",
     {"-b", "--jobs", "4x", "a.c"},
     "invalid value '4x' for --jobs (a whole number from 1 to 1024)"},
    {"MissingValue", {"a.c", "--output"}, "option --output needs a value"},
    {"ValueForAFlag", {"--beside=yes", "a.c"}, "option --beside takes no value"},
    {"OutputAndBeside", {"-b", "-o", "x.html", "a.c"}, "--output and --beside do not go together"},
    {"OutputWithTwoInputs", {"-o", "x.html", "a.c", "b.c"}, "--output takes one input file, not 2"},
    {"BesideWithoutFiles", {"--beside"}, "--beside needs FILE arguments"},
    {"JobsWithoutBeside", {"-j", "3", "a.c"}, "--jobs goes with --beside only"},
    {"BesideOfStandardInput", {"-b", "a.c", "-"}, "--beside cannot write beside standard input"},
    {"MissingSettingsFile",
     {"--settings", "none.ini", "a.c"},
     "none.ini: Cannot open file \"none.ini\". No such file or directory"},
    {"MissingDataFolder", {"--data", "nowhere", "a.c"}, "nowhere: no such folder"},
    {"BadEncoding",
     {"--encoding", "latin\n1", "a.c"},
     "invalid value 'latin\\n1' for --encoding (one of utf-8, utf8, windows-1252, cp1252, latin1, "
     "iso-8859-1, utf-16le, utf-16be)"},
    {"SettingsFromADevice", {"--settings", "/dev/zero", "a.c"}, "/dev/zero: not a regular file"},
    {"InlineStylesAndPage",
     {"--inline-styles", "-p", "a.c"},
     "--inline-styles gives the code block alone; it does not go with --page"},
    {"StyleSheetAndInlineStyles",
     {"--style-sheet", "--inline-styles", "-f", "html5"},
     "--style-sheet and --inline-styles do not go together"},
    {"StyleSheetWithAFile",
     {"--style-sheet", "a.c"},
     "--style-sheet reads no source, so it takes no FILE"},
    {"StyleSheetBeside", {"--style-sheet", "-b"}, "--style-sheet and --beside do not go together"},
    {"StyleSheetOfHtml32",
     {"--style-sheet", "-f", "html3.2"},
     "--style-sheet: html3.2 has no style sheet; choose another --format"},
    {"StyleSheetOfLatex",
     {"--style-sheet", "-f", "latex"},
     "--style-sheet: latex has no style sheet; choose another --format"},
    {"LineStartZero",
     {"--line-start", "0", "a.c"},
     "invalid value '0' for --line-start (a whole number from 1 to 1000000000000)"},
    {"LineStartNotANumber",
     {"--line-start=1e3", "a.c"},
     "invalid value '1e3' for --line-start (a whole number from 1 to 1000000000000)"},
    {"MarkLinesBackwards",
     {"--mark-lines", "9-7", "a.c"},
     "invalid value '9-7' for --mark-lines (line numbers and ranges, such as 3,7-9)"},
    {"MarkLinesEmptyItem",
     {"--mark-lines=3,,4", "a.c"},
     "invalid value '3,,4' for --mark-lines (line numbers and ranges, such as 3,7-9)"},
    {"TitleOfACodeBlock",
     {"--title", "T", "-c", "a.c"},
     "--title names an HTML page's title; it goes with --page"},
    {"TitleOfALatexDocument",
     {"--title", "T", "-p", "-f", "latex", "a.c"},
     "--title names an HTML page's title; it goes with --page"},
    {"InlineStylesOfRtf",
     {"--inline-styles", "-f", "rtf", "a.c"},
     "--inline-styles makes HTML; it does not go with --format rtf"},
    {"UnknownTheme",
     {"--theme", "sepia", "a.c"},
     "no theme named 'sepia' (there are: dark, high-contrast, light)"},
    {"ThemeOutsideItsFolder",
     {"--theme=../html4", "a.c"},
     "no theme named '../html4' (there are: dark, high-contrast, light)"},
    {"MoreTakesNoValue", {"--more=1", "a.c"}, "option --more takes no value"},
    {"BadList",
     {"--list", "colours"},
     "invalid value 'colours' for --list (one of languages, themes, formats)"},
    {"ListWithoutAValue", {"-L"}, "option -L needs a value"},
    {"ListWithAFile", {"-L", "formats", "a.c"}, "--list reads no source, so it takes no FILE"},
    {"ListBeside", {"--list=themes", "-b"}, "--list and --beside do not go together"},
    {"ListAndStyleSheet",
     {"--style-sheet", "-Llanguages"},
     "--list and --style-sheet do not go together"},
    {"ListOfAMissingDataFolder", {"-L", "themes", "--data", "nowhere"}, "nowhere: no such folder"},
};
// The prefix Cli is shared with OptionEffect without a clash, because the suite's name is part of
// the full name: Cli/UsageError.ExitsWithTwoAndAHint/UnknownShort.
INSTANTIATE_TEST_SUITE_P(Cli, UsageError, ::testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Both options answer with status 0 and need no input file. Only fixed parts of the texts are
// compared, so a new option or a longer notice does not break the test.
TEST(Cli, HelpAndVersion) {
  TRunResult help = RunConvert({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_TRUE(help.Out.starts_with("Usage: quillmar-convert [OPTIONS] [FILE...]\n")) << help.Out;
  EXPECT_NE(help.Out.find("-j, --jobs N"), std::string::npos);
  EXPECT_EQ(RunConvert({"-h"}).Out, help.Out);

  TRunResult version = RunConvert({"--version"});
  EXPECT_EQ(version.Status, 0);
  // The line break belongs to the comparison: without it, a printed version that merely begins
  // with kVersion, such as 1.2.3 for 1.2, would pass.
  EXPECT_TRUE(version.Out.starts_with(std::string("quillmar-convert ") + version::kVersion + "\n"))
      << version.Out;
  EXPECT_EQ(version.Err, "");
}

// The fields of each line of a --list: the name, then what follows each tab.
std::vector<std::vector<std::string>> ListedFields(const std::vector<std::string>& arguments) {
  // The checks on the run are made here, so each listing test gets them. They have to be EXPECT
  // and not ASSERT, since ASSERT returns without a value and this function returns one.
  const TRunResult run = RunConvert(arguments);
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  std::vector<std::vector<std::string>> lines;
  std::istringstream text(run.Out);
  for (std::string line; std::getline(text, line);) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    // A line "a\tb c" gives the fields "a" and "b c". An empty field between two tabs is kept, but
    // one after the last tab is not, and an empty line gives no fields at all. Callers therefore
    // check the number of fields before they index them.
    for (std::string field; std::getline(split, field, '\t');)
      fields.push_back(field);
    lines.push_back(fields);
  }
  return lines;
}

// Splits at any run of white space, so doubled or outer spaces give no empty words and an empty
// text gives an empty list. ListedFields splits at single tabs instead and can return empty
// fields.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream split(text);
  for (std::string word; split >> word;)
    words.push_back(word);
  return words;
}

// Every name listed is one -l takes, and every extension one a file is
// recognised by, for the language of the line.
TEST(CliList, LanguagesAsTheCommandLineTakesThem) {
  const auto lines = ListedFields({"--list", "languages"});
  // The command-line tests see no definitions: the own languages alone.
  ASSERT_EQ(lines.size(), kOwnLanguages.size());
  TTempFolder folder;
  for (std::size_t language = 0; language < lines.size(); ++language) {
    const std::vector<std::string>& fields = lines[language];
    // Must stop the test here, as fields 1 and 2 are read next: the other names and the
    // extensions, each separated by white space.
    ASSERT_EQ(fields.size(), 3u);
    const std::string expected =
        WindowConvert(std::string(kEitherSource), {.Language = static_cast<int>(language)});
    std::vector<std::string> names = Words(fields[1]);
    // The first field is one name and goes in whole; only the second is split into words.
    names.insert(names.begin(), fields[0]);
    for (const std::string& name : names) {
      // The source comes from standard input, which has no extension, so the name given to -l
      // alone decides the language.
      const TRunResult run = RunConvert({"-l", name}, {.Stdin = std::string(kEitherSource)});
      EXPECT_EQ(run.Status, 0) << name << ": " << run.Err;
      EXPECT_EQ(run.Out, expected) << name;
    }
    for (const std::string& extension : Words(fields[2])) {
      // The listed extension brings its own dot: ".c" gives the file "a.c". Listed without one it
      // would give "ac", a file of no extension.
      const std::filesystem::path file = folder.Write("a" + extension, kEitherSource);
      const TRunResult run = RunConvert({file.string()});
      // This is what proves that the extension was recognised. An unknown one is converted as C
      // when there are no settings, so for the extensions of C the output would be right either
      // way and only the note would tell.
      EXPECT_EQ(run.Err, "") << extension;
      EXPECT_EQ(run.Out, expected) << extension;
    }
  }
}

// Takes each listed name back to -f. A name the option did not know would end with status 2.
TEST(CliList, FormatsAsTheCommandLineTakesThem) {
  const auto lines = ListedFields({"-L", "formats"});
  ASSERT_EQ(lines.size(), kOutputFormats.size());
  for (const std::vector<std::string>& fields : lines) {
    // An empty line gives no fields, and fields[0] is read from here on.
    ASSERT_FALSE(fields.empty());
    // The second field is optional, so a line may hold the name alone.
    EXPECT_LE(fields.size(), 2u) << fields[0];
    const TRunResult run = RunConvert({"-f", fields[0]}, {.Stdin = "int a;\n"});
    EXPECT_EQ(run.Status, 0) << fields[0] << ": " << run.Err;
    // Asks only that something is written; what each format should look like is not compared here.
    EXPECT_NE(run.Out, "") << fields[0];
  }
}

// The themes are those --theme finds, in the folders it looks in: the files
// of themes/ named *.ini, by name, the first folder's of two of one name.
TEST(CliList, ThemesAsThemeFindsThem) {
  TTempFolder folder;
  // The files are written out of order, sea before dusk, so the sorted list expected below cannot
  // come from the order of creation.
  folder.Write("data/themes/sea.ini", "[Preference]\r\nKeywordColor=#000080\r\n");
  folder.Write("data/themes/dusk.ini", "[Theme]\r\nTitle=At dusk\r\n");
  folder.Write("data/themes/notes.txt", "not a theme");
  // A folder whose name ends in .ini must not be taken for a theme.
  std::filesystem::create_directories(folder / "data/themes/folder.ini");
  const auto own = ListedFields({"--list=themes", "--data", (folder / "data").string()});
  // The name listed is the file's without its extension; the title "At dusk" does not appear, not
  // even as a second field.
  EXPECT_EQ(own, (std::vector<std::vector<std::string>>{{"dusk"}, {"sea"}}));

  const auto shipped = ListedFields({"--list", "themes"});
  std::string names;
  for (const std::vector<std::string>& fields : shipped) {
    ASSERT_EQ(fields.size(), 1u);
    // Builds the list as the error message writes it, with a comma and a space between names and
    // none before the first: "dark, high-contrast, light".
    names += (names.empty() ? "" : ", ") + fields[0];
    const TRunResult run = RunConvert({"--theme", fields[0]}, {.Stdin = "int a;\n"});
    EXPECT_EQ(run.Status, 0) << fields[0] << ": " << run.Err;
  }
  // The message for an unknown theme must name the same themes in the same order as --list, so the
  // two cannot drift apart.
  EXPECT_EQ(RunConvert({"--theme", "sepia"}, {.Stdin = "int a;\n"}).Err,
            "quillmar-convert: no theme named 'sepia' (there are: " + names +
                ")\nTry 'quillmar-convert --help' for more information.\n");
}

// The desktop's colour schemes are themes too, after the data folders' and
// by their ids in any letter case; a scheme that cannot be read is named when
// asked for. A --data folder holds the themes alone.
TEST(CliList, DesktopSchemesAreThemes) {
  // QUILLMAR_FIXTURES_DIR is a string literal that the compiler joins with "/desktop". The last
  // argument, 1, replaces a value the variable may already have, so the schemes installed on the
  // machine do not get into the list.
  ASSERT_EQ(::setenv("XDG_DATA_DIRS", QUILLMAR_FIXTURES_DIR "/desktop", 1), 0);
  // The scheme "broken", which is asked for by name further down, is left out of the list. The
  // data folder's themes come first, then the desktop's.
  EXPECT_EQ(ListedFields({"--list", "themes"}),
            (std::vector<std::vector<std::string>>{
                {"dark"}, {"high-contrast"}, {"light"}, {"Plain"}, {"quillmar-ink"}}));
  // The id is listed in lower case and asked for in upper case. The source has a keyword, a name
  // and a comment, so that several of the scheme's colours appear in the result.
  const TRunResult ink = RunConvert({"--theme", "QUILLMAR-INK"}, {.Stdin = "int a; // b\n"});
  EXPECT_EQ(ink.Status, 0) << ink.Err;
  for (const char* colour : {"#1a2b3c", "#0000c0", "#008000"})
    EXPECT_NE(ink.Out.find(colour), std::string::npos) << colour << " in " << ink.Out;

  const TRunResult broken = RunConvert({"--theme", "broken"}, {.Stdin = "int a;\n"});
  EXPECT_EQ(broken.Status, 2);
  // The text compared ends at "line ", so the line number and the reader's own words stay open.
  // The status above is 2, as for any theme that cannot be used, not 1 as for a failed file.
  EXPECT_NE(broken.Err.find("the colour scheme 'broken' cannot be used: \"" QUILLMAR_FIXTURES_DIR
                            "/desktop/gtksourceview-5/styles/broken.xml\": line "),
            std::string::npos)
      << broken.Err;
  // The same scheme that was found above is unknown once --data is given, even though the folder
  // named is the built one.
  EXPECT_EQ(RunConvert({"--data", BuiltDataFolder().string(), "--theme", "quillmar-ink"},
                       {.Stdin = "int a;\n"})
                .Status,
            2);
}

// A list goes where -o says, as a conversion does: standard output stays empty and the file holds
// the bytes a run without -o prints.
TEST(CliList, ToAnOutputFile) {
  TTempFolder folder;
  const TRunResult run = RunConvert({"-L", "formats", "-o", (folder / "formats").string()});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(folder.Read("formats"), RunConvert({"-L", "formats"}).Out);
}

// A file whose extension names no language is converted in the settings'
// language, and said to be: once, after its result, never for standard
// input, with -q or with -l.
struct TLanguageNoteCase {
  const char* Name;
  std::vector<std::string> Arguments;
  const char* Err;
  // A note is not a failure and leaves the status at 0. One row sets 1, for a file that is
  // missing.
  int Status = 0;
};

class LanguageNote : public ::testing::TestWithParam<TLanguageNoteCase> {};

// Each row runs in a folder with the same files: one of an unknown extension, one of none, one of
// a known extension, and settings that choose Delphi. The converted text is not compared here;
// OptionEffect does that.
TEST_P(LanguageNote, SaysWhatAFileOfNoLanguageWasConvertedAs) {
  const TLanguageNoteCase& test = GetParam();
  TTempFolder folder;
  folder.Write("x.py", "return 1\r\n");
  folder.Write("Makefile", "all:\r\n");
  folder.Write("a.c", "int a;\r\n");
  folder.Write("delphi.ini", "[Main]\r\nLanguage=1\r\n");

  // Running inside the folder keeps the names in the messages short and fixed, so that the table
  // can hold them as literals. The input is there for the rows that name no file or "-".
  const TRunResult run =
      RunConvert(test.Arguments, {.Stdin = "return 1\n", .WorkingFolder = folder.Path()});

  EXPECT_EQ(run.Status, test.Status);
  EXPECT_EQ(run.Err, test.Err);
}

// In OncePerFile x.py is given twice and noted once, a.c not at all, and the notes keep the order
// of the files. In AfterTheFileBefore gone.py has no known extension either, but it cannot be
// opened, so it gets its error and no note.
const TLanguageNoteCase kLanguageNoteCases[] = {
    {"UnknownExtension",
     {"x.py"},
     "quillmar-convert: x.py: converted as C/C++; -l sets the language\n"},
    {"NoExtension",
     {"Makefile"},
     "quillmar-convert: Makefile: converted as C/C++; -l sets the language\n"},
    {"TheSettingsLanguage",
     {"--settings", "delphi.ini", "x.py"},
     "quillmar-convert: x.py: converted as Delphi; -l sets the language\n"},
    {"OncePerFile",
     {"x.py", "a.c", "x.py", "Makefile"},
     "quillmar-convert: x.py: converted as C/C++; -l sets the language\n"
     "quillmar-convert: Makefile: converted as C/C++; -l sets the language\n"},
    {"ToAnOutputFile",
     {"-o", "x.html", "x.py"},
     "quillmar-convert: x.py: converted as C/C++; -l sets the language\n"},
    {"Beside",
     {"-b", "x.py", "a.c"},
     "quillmar-convert: x.py: converted as C/C++; -l sets the language\n"},
    {"AfterTheFileBefore",
     {"gone.py", "x.py"},
     "quillmar-convert: gone.py: Cannot open file \"gone.py\". No such file or directory\n"
     "quillmar-convert: x.py: converted as C/C++; -l sets the language\n",
     1},
    {"KnownExtension", {"a.c"}, ""},
    {"StandardInput", {}, ""},
    {"StandardInputNamed", {"-", "--settings", "delphi.ini"}, ""},
    {"Quiet", {"-q", "x.py", "Makefile"}, ""},
    {"QuietBeside", {"-bq", "x.py"}, ""},
    {"LanguageGiven", {"-l", "c", "x.py"}, ""},
    {"LanguageGivenBeside", {"--language=delphi", "-b", "Makefile"}, ""},
};
INSTANTIATE_TEST_SUITE_P(Cli, LanguageNote, ::testing::ValuesIn(kLanguageNoteCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// README's copy of the help's options is theirs, byte for byte.
TEST(Cli, ReadmeHoldsTheHelpsOptions) {
  const std::string help = RunConvert({"--help"}).Out;
  // The search starts with the line break so that it matches at the start of a line; adding 1 then
  // steps over it to the first space of the -l line.
  const std::size_t first = help.find("\n  -l, ") + 1;
  const std::string last = "  -h, --help    --version\n";
  const std::size_t end = help.find(last, first) + last.size();
  // Catches a changed last line. If it is not found, npos plus its 26 characters wraps round to
  // 25, which is less than first, as the usage line alone is longer than that.
  ASSERT_GT(end, first) << help;

  // Opened as binary so that line ends reach the comparison unchanged.
  std::ifstream file(std::filesystem::path(QUILLMAR_SOURCE_DIR) / "README.md", std::ios::binary);
  const std::string readme((std::istreambuf_iterator<char>(file)), {});
  const std::string start = "```\nquillmar-convert [OPTIONS] [FILE...]\n";
  const std::size_t block = readme.find(start);
  ASSERT_NE(block, std::string::npos);
  const std::size_t from = block + start.size();
  // The block in README runs from after its command line to the closing fence and must hold
  // nothing but the options.
  EXPECT_EQ(readme.substr(from, readme.find("```\n", from) - from),
            help.substr(first, end - first));
}

// The same bytes are loaded as a file and piped in, and must come out alike.
TEST(Cli, StandardInputIsLoadedAsADroppedFileIs) {
  // Lone CR and LF become CR LF, a missing last line break is added, and a
  // NUL byte is shown as the other control characters are.
  const std::string raw("int a;\nint b;\rint c;\r\n/* d */\0int e;", 35);
  TTempFolder folder;
  const std::filesystem::path file = folder.Write("a.c", raw);
  // The expected result goes through LoadSourceFile, the loading of a file, so the piped text has
  // to be put through the same changes.
  const std::string expected = WindowConvert(LoadSourceFile(file), {.Language = 0});
  // These two checks look at the expected text itself; otherwise both sides could leave the bytes
  // unconverted and still agree.
  ASSERT_NE(expected.find(" c;\r\n"), std::string::npos) << expected;
  // The bytes E2 90 80 are U+2400, the picture for NUL. The length of 35 given to raw carries the
  // text past its NUL byte and stops before the last semicolon, so the text ends in "e" and the
  // line break after it is the added one.
  ASSERT_NE(
      expected.find("/* d */</font>\xE2\x90\x80<font color=\"#000000\"><b>int</b></font> e\r\n"),
      std::string::npos)
      << expected;

  // No file at all and "-" both mean standard input.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"-"}}) {
    TRunResult run = RunConvert(arguments, {.Stdin = raw});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, expected);
  }
}

// Covers a device that delivers NUL bytes without end, both as a named file and as standard input.
// A program that looked for the end of the data would not come back.
TEST(Cli, EndlessNulBytesAreAnEmptyText) {
  // The text ends at its first NUL, so a device like /dev/zero is read no further.
  TTempFolder folder;
  const std::filesystem::path zeros = folder / "zero";
  // Making a device node needs rights that a test run may lack, so the test is skipped rather than
  // failed.
  if (!test::MakeZeroDeviceAt(zeros))
    GTEST_SKIP() << "cannot make a device node here";
  const std::string expected = WindowConvert("", {.Language = 0});
  for (const TRunOptions& options : {TRunOptions{}, TRunOptions{.StdinFile = zeros}}) {
    TRunResult run =
        RunConvert(options.StdinFile.empty() ? std::vector<std::string>{"-l", "c", zeros.string()}
                                             : std::vector<std::string>{"-l", "c"},
                   options);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, expected);
  }
}

// The sheet a page of the same choices holds, to standard output or a file.
TEST(Cli, StyleSheetAlone) {
  TTempFolder folder;
  const std::filesystem::path ini =
      folder.Write("q.ini", "[Main]\r\nLanguage=1\r\n[Preference]\r\nCommentsColor=#123456\r\n");
  struct {
    std::vector<std::string> arguments;
    int language, flavour;
    bool numbers;
  } cases[] = {
      {{"--style-sheet", "-f", "html4.01"}, 0, 1, false},
      {{"--style-sheet", "-f", "html5", "-l", "delphi", "-n"}, 1, 4, true},
      {{"--style-sheet", "-f", "xhtml1.0", "--settings", ini.string()}, 1, 2, false},
  };
  for (const auto& c : cases) {
    const std::string page =
        WindowConvert("", {.SettingsFile = c.arguments.size() > 4 && c.arguments[3] == "--settings"
                                               ? std::optional<std::filesystem::path>(ini)
                                               : std::nullopt,
                           .Language = c.language,
                           .HtmlFlavour = c.flavour,
                           .CodeOnly = false,
                           .LineNumbers = c.numbers});
    // The sheet begins on the line after the one that holds the opening tag; the 2 steps over that
    // line's CR LF. It ends right before the closing tag.
    const std::size_t start = page.find("\r\n", page.find("<style")) + 2;
    const std::string sheet = page.substr(start, page.find("</style>") - start);
    TRunResult run = RunConvert(c.arguments);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, sheet);
    // A copy, since the cases are read through a const reference and the output option is added
    // for the second run.
    std::vector<std::string> to_file = c.arguments;
    to_file.insert(to_file.end(), {"-o", (folder / "sheet.css").string()});
    EXPECT_EQ(RunConvert(to_file).Status, 0);
    EXPECT_EQ(folder.Read("sheet.css"), sheet);
  }
  // Equality alone would also hold if both sides ignored the settings, so the comment colour from
  // the file is looked for by value.
  EXPECT_NE(RunConvert(cases[2].arguments).Out.find("#123456"), std::string::npos);
}

// Standard input has no extension to go by, so the language comes from the settings. Expected
// names just the language because the settings file holds nothing else.
TEST(Cli, StandardInputTakesTheLanguageOfTheSettings) {
  TTempFolder folder;
  const std::filesystem::path ini = folder.Write("q.ini", "[Main]\r\nLanguage=1\r\n");
  TRunResult run = RunConvert({"--settings", ini.string()}, {.Stdin = std::string(kEitherSource)});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, WindowConvert(std::string(kEitherSource), {.Language = 1}));
}

}  // namespace
}  // namespace quillmar::cli_test
