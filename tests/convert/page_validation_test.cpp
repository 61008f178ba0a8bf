// SPDX-License-Identifier: MIT
// The pages built from the shipped templates, checked by the W3C DTDs and,
// for HTML5, by the Nu Html Checker.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "convert/converter.h"
#include "convert/dropped_file.h"
#include "convert/markup.h"
#include "convert/theme.h"
#include "convert_test_support.h"
#include "highlight/definitions.h"

namespace quillmar {
namespace {

// Debian's w3c-sgml-lib: its own catalogs resolve every DTD locally.
const std::filesystem::path kDtdFolder = "/usr/share/xml/w3c-sgml-lib/schema/dtd";

// Builds whole pages from sample sources and has outside validators judge them, then reads the
// style sheets back to see that the preferences arrive. Page() and PageOf() set up the choices and
// convert; ExpectValid() writes the page to the fixture's temporary folder, gets a shell command
// from ValidatorCommand() and runs it through RunCommand(). HTML5 pages are gathered and handed to
// a single run of the Nu Html Checker instead. Flavours go by index: 1 is checked as SGML, 2 and 3
// as XML. StyleRules() turns a page's sheet into a map, so rules can be compared without regard to
// layout.
struct TCommandResult {
  // Stays -1 when the pipe cannot be opened, and is set to -1 when the command is killed by a
  // signal, so a comparison with 0 covers these cases too.
  int status = -1;
  std::string output;  // stdout and stderr
};

// The text is run by a shell, so callers have to quote paths themselves. The redirection joins the
// end of the text and therefore applies to the last command in it.
TCommandResult RunCommand(const std::string& command) {
  TCommandResult result;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe)
    return result;
  char buffer[4096];
  std::size_t got;
  // The output is read to its end before pclose() waits for the process; a command with more
  // output than the pipe holds could not finish otherwise.
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    result.output.append(buffer, got);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The command that validates a page of a flavour, or a failure when a tool or
// the DTDs are missing: CI installs them, so their absence is an error.
std::string ValidatorCommand(int flavour, const std::filesystem::path& page) {
  // HTML 4.01 is an SGML language, which an XML parser cannot check against its DTD, so it needs a
  // tool and a catalog of its own.
  const bool sgml = flavour == 1;
  const char* tool = sgml ? "onsgmls" : "xmllint";
  // The shell's "command -v" fails when the tool is not on the path. The throw becomes a test
  // failure in ExpectValid().
  if (RunCommand(std::string("command -v ") + tool).status != 0)
    throw std::runtime_error(std::string(tool) +
                             " is missing (Debian: " + (sgml ? "opensp" : "libxml2-utils") + ")");
  const std::filesystem::path catalog = kDtdFolder / (sgml ? "sgml.soc" : "catalog.xml");
  if (!std::filesystem::exists(catalog))
    throw std::runtime_error(catalog.string() + " is missing (Debian: w3c-sgml-lib)");
  // Here -s leaves out the parsed document, as --noout does for xmllint below, so a valid page
  // prints nothing. The --nonet option keeps a DTD that the catalog does not resolve from being
  // fetched.
  if (sgml)
    return "SP_CHARSET_FIXED=YES SP_ENCODING=UTF-8 onsgmls -s -c '" + catalog.string() + "' '" +
           page.string() + "'";
  return "XML_CATALOG_FILES='" + catalog.string() + "' xmllint --noout --valid --nonet '" +
         page.string() + "'";
}

// The Nu Html Checker as the build installs it (tools/bootstrap.sh), or why it
// cannot run.
struct TNuChecker {
  std::string Command;  // empty when it cannot run
  // Filled when Command is empty, and shown as the reason for the skip or failure.
  std::string Missing;
};

TNuChecker NuChecker() {
  const std::filesystem::path jar = QUILLMAR_VNU_JAR;
  if (!std::filesystem::exists(jar))
    return {"", jar.string() + " is missing (tools/bootstrap.sh installs the npm package vnu-jar)"};
  if (RunCommand("command -v java").status != 0)
    return {"", "java is missing (Debian: default-jre-headless)"};
  // With --errors-only warnings are not printed, which lets a test demand empty output. Callers
  // append the quoted page paths.
  return {"java -jar '" + jar.string() + "' --errors-only", ""};
}

bool InContinuousIntegration() {
  // getenv() gives null for an unset variable, and a value other than exactly "true" counts as a
  // local run.
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

// Holds the temporary folder and the host that the conversions share. The test framework makes a
// new object for each test, so no page is carried over from one test to another.
class PageValidation : public testing::Test {
 protected:
  std::string Page(int language, int flavour, const TPreferenceValues& preferences,
                   const std::filesystem::path& data_folder,
                   const std::function<void(TConvertChoices&)>& change = {}) {
    std::string text = test::ReadFixture(language == 0 ? "sample.cpp" : "sample.pas");
    // Catches an empty or cut sample, which would otherwise give a valid page that proves nothing.
    EXPECT_GT(text.size(), 100u);
    return PageOf(std::move(text), language, flavour, preferences, data_folder, change);
  }

  std::string PageOf(
      std::string text, int language, int flavour,
      const TPreferenceValues& preferences = TPreferenceValues(),
      const std::filesystem::path& data_folder = test::TTempDataFolder::ShippedDataFolder(),
      const std::function<void(TConvertChoices&)>& change = {}) {
    TConvertChoices choices;
    choices.Language = LanguageOfIndex(language);
    choices.Format = FlavourOfIndex(flavour);
    choices.CodeOnly = false;
    choices.DataFolders = data_folder;
    // Runs after the defaults are set, so a test can override them as well as add to them. An
    // empty function counts as false and is skipped.
    if (change)
      change(choices);
    // This form of Convert() replaces the source in the string with the page, which is why the
    // text is taken by value.
    Convert(text, choices, preferences, FHost);
    return text;
  }

  // A source file's bytes as a dropped file's are loaded.
  std::string Loaded(std::string_view bytes) {
    return LoadSourceFile(FTemp.Write("source", bytes));
  }

  // Each call writes over the same file, so the page has to be checked before the next one is
  // made. The page itself goes into the failure message, as the file does not keep it.
  void ExpectValid(int flavour, const std::string& page, const std::string& what) {
    const std::filesystem::path file = FTemp.Path() / "page.html";
    FTemp.Write("page.html", page);
    // A missing tool is reported as a failure without leaving the test, so the remaining pages
    // still get their turn.
    try {
      const std::string command = ValidatorCommand(flavour, file);
      const TCommandResult result = RunCommand(command);
      // Both conditions count: a validator that prints a message and still ends with 0 has found
      // something.
      EXPECT_TRUE(result.status == 0 && result.output.empty()) << what << "\n$ " << command << "\n"
                                                               << result.output << "\n"
                                                               << page;
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
  }

  test::TTempDataFolder FTemp;
  test::TRecordingHost FHost;
};

TEST_F(PageValidation, PagesAreValidDocumentsOfTheirDoctype) {
  // A colour with < and & must not break the markup around the style sheet.
  TPreferenceValues odd_colours;
  // Each colour is set for both languages, since every variant is converted once as C and once as
  // Delphi.
  odd_colours.SetCCodeColor("#a0<b&c");
  odd_colours.SetDelphiCodeColor("#a0<b&c");
  // Colours that try to end the style sheet, or hold bytes no page may.
  TPreferenceValues hostile_colours;
  hostile_colours.SetCCodeColor("red}</style><script>alert(1)</script>");
  hostile_colours.SetDelphiCodeColor("red]]></style><script>");
  // The form feed is a character that XML 1.0 does not allow in a document at all, not even as a
  // reference.
  hostile_colours.SetKeywordColor("#123\x0c");
  hostile_colours.SetReservedWordsColor("#123\x0c");
  hostile_colours.SetBoxText(TPreference::PageBGColor,
                             "red;}</style><script>alert(1)</script><style>x{");
  // Without word lists the code block is empty.
  test::TTempDataFolder no_word_lists;
  // The templates and sheets are copied, so the page still gets its frame and style.
  no_word_lists.CopyShipped({"html4.txt", "xhtml1.txt", "xhtml11.txt", "c_css.txt", "c_pcss.txt",
                             "pas_css.txt", "pas_pcss.txt"});
  // Every category marked, in each shipped theme.
  std::vector<std::pair<std::string, TPreferenceValues>> themes;
  for (const TTheme& theme : FindThemes(test::TTempDataFolder::ShippedDataFolder())) {
    TPreferenceValues preferences;
    ApplyTheme(theme, preferences);
    themes.emplace_back(theme.Name, preferences);
  }
  // The table below picks the themes by position, so the number has to be right before it is
  // built: 0 is dark, 1 high contrast and 2 light.
  ASSERT_EQ(themes.size(), 3u);
  struct {
    const char* what;
    TPreferenceValues preferences;
    std::filesystem::path data_folder;
    // Rows that end after the folder keep this at false.
    bool more = false;
  } variants[] = {
      {"default preferences", TPreferenceValues(), test::TTempDataFolder::ShippedDataFolder()},
      {"other preferences", test::DistinctPreferences(),
       test::TTempDataFolder::ShippedDataFolder()},
      {"colours with < and &", odd_colours, test::TTempDataFolder::ShippedDataFolder()},
      {"colours that try to leave the style sheet", hostile_colours,
       test::TTempDataFolder::ShippedDataFolder()},
      {"empty code block", TPreferenceValues(), no_word_lists.Path()},
      {"more categories, no looks of their own", TPreferenceValues(),
       test::TTempDataFolder::ShippedDataFolder(), true},
      {"more categories, light theme", themes[2].second, test::TTempDataFolder::ShippedDataFolder(),
       true},
      {"more categories, dark theme", themes[0].second, test::TTempDataFolder::ShippedDataFolder(),
       true},
      {"more categories, high-contrast theme", themes[1].second,
       test::TTempDataFolder::ShippedDataFolder(), true},
  };
  // Nine variants in two languages and three flavours make 54 pages, each with a validator run of
  // its own.
  for (const auto& v : variants) {
    for (int language : {0, 1}) {
      for (int flavour : {1, 2, 3}) {
        const std::string what = std::string(v.what) + ", language " + std::to_string(language) +
                                 ", flavour " + std::to_string(flavour);
        ExpectValid(flavour,
                    Page(language, flavour, v.preferences, v.data_folder,
                         [more = v.more](TConvertChoices& c) { c.MoreCategories = more; }),
                    what);
      }
    }
  }
  // Numbered from a line of one's choice, each line a link's target, two
  // lines marked, titled.
  for (int flavour : {1, 2, 3})
    ExpectValid(flavour,
                Page(0, flavour, TPreferenceValues(), test::TTempDataFolder::ShippedDataFolder(),
                     [](TConvertChoices& c) {
                       c.LineNumbers = true;
                       c.FirstLine = 7;
                       c.MarkedLines = {{7, 8}};
                       c.Title = "<a & b>";
                     }),
                "line numbers, flavour " + std::to_string(flavour));
}

// One run of the checker for all pages: it takes a second or more to start.
TEST_F(PageValidation, Html5PagesPassTheNuHtmlChecker) {
  const TNuChecker checker = NuChecker();
  if (checker.Command.empty()) {
    // In continuous integration a missing checker must not pass as a skip, or the pages would go
    // unchecked without notice.
    if (InContinuousIntegration())
      FAIL() << checker.Missing;
    GTEST_SKIP() << checker.Missing;
  }
  TPreferenceValues odd_colours;
  // This text holds a quote beside the characters that end a rule or the style element, because
  // the variants put it into style attributes as well as into a sheet.
  for (TPreference colour :
       {TPreference::CCodeColor, TPreference::CCodeBGColor, TPreference::KeywordColor,
        TPreference::DelphiCodeColor, TPreference::CommentsColor, TPreference::PageBGColor})
    odd_colours.SetBoxText(colour, "#a0<b&c\"d;}</style>");
  test::TTempDataFolder no_word_lists;
  no_word_lists.CopyShipped({"html5.txt", "c_css5.txt", "pas_css5.txt", "numbers_css.txt"});
  const std::filesystem::path shipped = test::TTempDataFolder::ShippedDataFolder();
  auto numbered = [](TConvertChoices& c) {
    c.LineNumbers = true;
    c.MarkedLines = {{1, 2}};
  };
  // The source's name ends up in the page's title, so its markup characters need escaping and its
  // control character must not reach the page.
  auto odd_name = [](TConvertChoices& c) { c.SourceName = "<a&b>\"c'\x01\t.c"; };
  auto inline_styles = [](TConvertChoices& c) {
    c.InlineStyles = true;
    c.LineNumbers = true;
  };
  auto more = [](TConvertChoices& c) { c.MoreCategories = true; };
  auto inline_more = [](TConvertChoices& c) {
    c.InlineStyles = true;
    c.MoreCategories = true;
  };
  // One string colour is set for C and one for Delphi, so both languages show a further category
  // with a colour of its own.
  TPreferenceValues more_looks = test::DistinctPreferences();
  more_looks.SetBoxText(TPreference::StringColor, "#e00001");
  more_looks.SetBoxText(TPreference::StringsColor, "#f00001");
  more_looks.SetBoxText(TPreference::PageBGColor, "#abcdef");
  struct {
    const char* what;
    TPreferenceValues preferences;
    std::filesystem::path data_folder;
    std::function<void(TConvertChoices&)> change;
  } variants[] = {
      {"default preferences", TPreferenceValues(), shipped, {}},
      {"other preferences", test::DistinctPreferences(), shipped, {}},
      {"colours that are no colours", odd_colours, shipped, {}},
      {"empty code block", TPreferenceValues(), no_word_lists.Path(), {}},
      {"line numbers", test::DistinctPreferences(), shipped, numbered},
      {"a file name with markup and control characters", TPreferenceValues(), shipped, odd_name},
      {"inline styles and line numbers", test::DistinctPreferences(), shipped, inline_styles},
      {"inline styles with colours that are no colours", odd_colours, shipped, inline_styles},
      {"more categories and a page background", more_looks, shipped, more},
      {"inline styles of more categories", more_looks, shipped, inline_more},
  };
  std::map<std::string, std::string> pages;  // file name -> what it holds
  std::string files;
  for (const auto& v : variants) {
    for (int language : {0, 1}) {
      // With inline styles the result is a bare block even though CodeOnly is off, and its first
      // characters tell it from a page. Alone it would fail for want of a doctype and a title.
      std::string page = Page(language, test::kHtml5, v.preferences, v.data_folder, v.change);
      // The inline-style block is a fragment for other pages; it is checked in one.
      if (page.starts_with("<pre"))
        page =
            "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
            "<title>Fragment</title></head><body>\n" +
            page + "</body></html>\n";
      // The number is the map's size before the page is added, so the names run from page0.html to
      // page19.html for ten variants in two languages.
      const std::string name = "page" + std::to_string(pages.size()) + ".html";
      FTemp.Write(name, page);
      pages[name] = std::string(v.what) + ", language " + std::to_string(language) + "\n" + page;
      files += " '" + (FTemp.Path() / name).string() + "'";
    }
  }
  const TCommandResult result = RunCommand(checker.Command + files);
  // Each message names its file: "file:/.../pageN.html":line.column: error: ...
  std::map<std::string, std::string> errors;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) {
    // Lines that name no page, such as an error from Java itself, are kept under this key so that
    // they are reported too.
    std::string key = "(no page)";
    // The slash and the closing quote make the whole file name match, as the checker writes it in
    // a message.
    for (const auto& [name, what] : pages)
      if (line.find("/" + name + "\"") != std::string::npos)
        key = name;
    errors[key] += line + "\n";
  }
  // count() is asked first because the map's [] would add an entry for a key that is no page.
  for (const auto& [name, text] : errors)
    ADD_FAILURE() << text << (pages.count(name) ? pages[name] : "");
  // Needed beside the messages: a checker that fails without printing a line leaves the error map
  // empty.
  EXPECT_EQ(result.status, 0) << result.output;
}

// The languages of the desktop's definitions: a sample of each (the samples
// the engine is compared with the component on), as a page of every flavour.
std::vector<std::pair<std::string, std::string>> DefinedLanguageSamples() {
  // The folder's name is the language id and each file in it is one sample, so a new sample needs
  // no change here.
  std::vector<std::pair<std::string, std::string>> samples;  // language id, text
  const std::filesystem::path folder =
      std::filesystem::path(QUILLMAR_SOURCE_DIR) / "tests" / "lang" / "samples";
  std::vector<std::filesystem::path> files;
  for (const auto& language : std::filesystem::directory_iterator(folder))
    for (const auto& file : std::filesystem::directory_iterator(language.path()))
      files.push_back(file.path());
  // A directory is listed in no particular order; sorting gives the same page names and the same
  // order of failures on every machine.
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files) {
    // Binary mode hands the sample's bytes over unchanged, line breaks included.
    std::ifstream in(file, std::ios::binary);
    samples.emplace_back(file.parent_path().filename().string(),
                         std::string(std::istreambuf_iterator<char>(in), {}));
  }
  return samples;
}

TEST_F(PageValidation, PagesOfEveryDefinedLanguageAreValid) {
  if (TDefinitionFiles::System().Empty()) {
    if (InContinuousIntegration())
      FAIL() << "no language definitions: " << kDefinitionsPackage << " is not installed";
    GTEST_SKIP() << kDefinitionsPackage << " is not installed";
  }
  const std::vector<std::pair<std::string, std::string>> samples = DefinedLanguageSamples();
  // Without samples the loop would check nothing and the test would pass.
  ASSERT_FALSE(samples.empty());
  const TNuChecker checker = NuChecker();
  std::string files;
  std::map<std::string, std::string> pages;
  for (const auto& [language, text] : samples) {
    // The lambda refers to the loop's variable, so it is used within the same round only. The id
    // has an effect together with the language Other, which the calls below pass.
    auto defined = [&language](TConvertChoices& c) {
      c.DefinedLanguage = language;
      c.LineNumbers = true;
    };
    for (int flavour : {1, 2, 3})
      ExpectValid(flavour,
                  PageOf(text, ChoiceIndex(TLanguage::Other), flavour, TPreferenceValues(),
                         test::TTempDataFolder::ShippedDataFolder(), defined),
                  language + ", flavour " + std::to_string(flavour));
    const std::string name = "defined" + std::to_string(pages.size()) + ".html";
    const std::string page = PageOf(text, ChoiceIndex(TLanguage::Other), test::kHtml5,
                                    TPreferenceValues(), test::TTempDataFolder::ShippedDataFolder(),
                                    defined);
    FTemp.Write(name, page);
    pages[name] = language;
    files += " '" + (FTemp.Path() / name).string() + "'";
  }
  // Looked at after the loop, so the DTD checks have already run where the Nu Html Checker is
  // absent. The skip then concerns the HTML5 pages alone.
  if (checker.Command.empty()) {
    if (InContinuousIntegration())
      FAIL() << checker.Missing;
    GTEST_SKIP() << checker.Missing;
  }
  const TCommandResult result = RunCommand(checker.Command + files);
  EXPECT_EQ(result.status, 0) << result.output;
  // Status 0 is not enough here: with warnings turned off, a clean run has nothing to print.
  EXPECT_EQ(result.output, "");
}

TEST_F(PageValidation, SourcesWithControlBytesOrWindows1252TextGiveValidPages) {
  using namespace std::string_literals;
  // A lone \xE9 is Windows-1252 text and not valid UTF-8. In the last source, \xEF\xBF\xBE and
  // \xEF\xBF\xBF are U+FFFE and U+FFFF: well-formed UTF-8, but characters XML 1.0 does not allow.
  const struct {
    const char* what;
    std::string bytes;
  } sources[] = {
      {"a form feed between functions", "int a;\r\n\f\r\nint b; /* \f */ \"\f\"\r\n"},
      {"every C0 control byte and DEL",
       "x \x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0e\x0f\x10\x11\x12\x13\x14\x15\x16"
       "\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f\x7f y\r\n"},
      {"a Windows-1252 unit", "s := 'caf\xE9 \x80 \x93quoted\x94 \x81';\r\n{ na\xEFve }\r\n"},
      {"C1 controls and non-characters in UTF-8",
       "// \xC2\x85 \xC2\x9B \xEF\xBF\xBE \xEF\xBF\xBF \xC2\xA9\r\n"},
  };
  for (const auto& source : sources) {
    for (int language : {0, 1}) {
      for (int flavour : {1, 2, 3}) {
        const std::string what = std::string(source.what) + ", language " +
                                 std::to_string(language) + ", flavour " + std::to_string(flavour);
        // The bytes go through the loader first, as PageOf() would otherwise pass them to the page
        // in their own encoding, while the validator reads UTF-8.
        ExpectValid(flavour, PageOf(Loaded(source.bytes), language, flavour), what);
      }
    }
  }
}

// The fuzz targets' inputs taken as sources, as a sample: the seeds, or in CI
// the corpus a fuzzing run grew, named in QUILLMAR_PAGE_SAMPLE_DIRS (folders
// separated by ':'), at most QUILLMAR_PAGE_SAMPLE_SIZE files of each, evenly
// spread.
TEST_F(PageValidation, FuzzInputsGiveValidPages) {
  const std::filesystem::path seeds = std::filesystem::path(QUILLMAR_SOURCE_DIR) / "fuzz/corpus";
  std::string folders =
      (seeds / "c_highlighter").string() + ":" + (seeds / "pascal_highlighter").string();
  // The named folders replace the seeds; they are not added to them. Each must exist, since
  // listing a missing folder throws.
  if (const char* named = std::getenv("QUILLMAR_PAGE_SAMPLE_DIRS"))
    folders = named;
  std::size_t sample = 1000;
  // atoi() gives 0 for text that is no number. Raising it to 1 keeps the division by the sample
  // size below from dividing by zero.
  if (const char* size = std::getenv("QUILLMAR_PAGE_SAMPLE_SIZE"))
    sample = std::max(1, std::atoi(size));

  std::size_t checked = 0;
  // For "a:b" the rounds take positions 0 to 1 and 2 to 3; start then becomes 4, past the size of
  // 3, and the loop ends. Where no ':' follows, min() turns npos into the end of the text.
  for (std::size_t start = 0; start <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::filesystem::path folder = folders.substr(start, end - start);
    start = end + 1;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.is_regular_file())
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    // The folder's name decides the language, so a folder of Pascal inputs has to have "pascal" in
    // its last part; others are read as C.
    const int language = folder.filename().string().find("pascal") != std::string::npos ? 1 : 0;
    // With 3000 files and a sample of 1000, every third file is taken. With 400 files the division
    // gives 0, which is raised to 1, since a step of 0 would never leave the first file.
    const std::size_t step = std::max<std::size_t>(1, files.size() / sample);
    for (std::size_t i = 0; i < files.size(); i += step) {
      const std::string text = LoadSourceFile(files[i]);
      for (int flavour : {1, 2, 3})
        ExpectValid(flavour, PageOf(text, language, flavour),
                    files[i].string() + ", flavour " + std::to_string(flavour));
      ++checked;
    }
  }
  // Empty folders would otherwise let the test pass with nothing validated.
  EXPECT_GT(checked, 0u);
  std::printf("%zu inputs validated\n", checked);
}

// The rules of the page's style sheet: selector -> declarations, with spaces
// removed and comments (such as the CDATA guards) left out.
std::map<std::string, std::set<std::string>> StyleRules(const std::string& page) {
  const std::size_t open = page.find("<style");
  // The style tag may have attributes, so the sheet starts after the tag's closing bracket and not
  // at a fixed distance.
  const std::size_t start = page.find('>', open) + 1;
  std::string sheet = page.substr(start, page.find("</style>") - start);
  for (std::size_t comment; (comment = sheet.find("/*")) != std::string::npos;)
    sheet.erase(comment, sheet.find("*/", comment) + 2 - comment);

  auto trim = [](std::string text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
      return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  };
  std::map<std::string, std::set<std::string>> rules;
  std::size_t pos = 0;
  // The selector is the text between the last closing brace and this opening one. The body ends at
  // the first closing brace, so rules nested in others are not understood.
  for (std::size_t brace; (brace = sheet.find('{', pos)) != std::string::npos;) {
    const std::size_t close = sheet.find('}', brace);
    // A set makes the order of declarations irrelevant, and a selector that occurs twice gathers
    // the declarations of both rules.
    std::set<std::string>& declarations = rules[trim(sheet.substr(pos, brace - pos))];
    std::string body = sheet.substr(brace + 1, close - brace - 1);
    std::size_t from = 0;
    for (std::size_t semicolon; from < body.size(); from = semicolon + 1) {
      // The last declaration may lack its semicolon. In "color:red;a:b" the first ends at 9 and
      // the second at the body's size, 13, after which the loop stops.
      semicolon = std::min(body.find(';', from), body.size());
      std::string declaration;
      // Spaces inside go too, so "color: #c00001" in a sheet equals "color:#c00001" in the
      // expected rules.
      for (char c : body.substr(from, semicolon - from))
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
          declaration += c;
      if (!declaration.empty())
        declarations.insert(declaration);
    }
    pos = close + 1;
  }
  // Text after the last rule is kept under a key that is no selector, so a sheet with something
  // left over does not compare equal to the expected rules.
  if (!trim(sheet.substr(std::min(pos, sheet.size()))).empty())
    rules["(rest)"].insert(sheet);
  return rules;
}

TEST_F(PageValidation, StyleSheetsShowEveryColourAndEmphasis) {
  using TRules = std::map<std::string, std::set<std::string>>;
  // The overflow rule comes from the shipped sheet, not from a preference, so a change to the
  // sheet's fixed declarations has to be repeated here.
  const TRules c_rules = {
      {"pre.code", {"color:#c00001", "background-color:#c00002", "overflow-x:auto"}},
      {"pre.code strong.keyword", {"color:#c00003", "font-weight:normal", "font-style:italic"}},
      {"pre.code em.comment", {"color:#c00004", "font-weight:bold", "font-style:italic"}},
  };
  const TRules pas_rules = {
      {"pre.code", {"color:#d00001", "background-color:#d00002", "overflow-x:auto"}},
      {"pre.code strong.reserved", {"color:#d00003", "font-weight:normal", "font-style:italic"}},
      {"pre.code strong.directives", {"color:#d00004", "font-weight:normal", "font-style:normal"}},
      {"pre.code em.comments", {"color:#d00005", "font-weight:bold", "font-style:italic"}},
  };
  for (int language : {0, 1}) {
    for (int flavour : {1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << "language " << language << ", flavour " << flavour);
      const std::string page = Page(language, flavour, test::DistinctPreferences(),
                                    test::TTempDataFolder::ShippedDataFolder());
      // The whole maps are compared, so a rule too many fails as much as one that is missing.
      EXPECT_EQ(StyleRules(page), language == 0 ? c_rules : pas_rules);
    }
  }
}

TEST_F(PageValidation, MoreCategoriesAndThePageBackgroundGetTheirRules) {
  TPreferenceValues p = test::DistinctPreferences();
  p.SetBoxText(TPreference::StringColor, "#e00001");
  // A flag without a colour must still give a full rule: bold, with the colour inherited from the
  // code around it.
  p.SetFlag(TPreference::NumberBold, true);
  p.SetFlag(TPreference::PreprocessorItalic, true);
  p.SetBoxText(TPreference::StringsColor, "#f00001");
  p.SetBoxText(TPreference::CompilerDirectivesColor, "#f00003");
  p.SetBoxText(TPreference::PageBGColor, "#abcdef");
  // A category with no looks set still gets its rule, made of neutral values.
  const std::set<std::string> plain = {"color:inherit", "font-weight:normal", "font-style:normal"};
  const std::map<std::string, std::set<std::string>> c_more = {
      {"pre.code span.string", {"color:#e00001", "font-weight:normal", "font-style:normal"}},
      {"pre.code span.number", {"color:inherit", "font-weight:bold", "font-style:normal"}},
      {"pre.code span.preprocessor", {"color:inherit", "font-weight:normal", "font-style:italic"}},
      {"body", {"background-color:#abcdef"}},
  };
  const std::map<std::string, std::set<std::string>> pas_more = {
      {"pre.code span.strings", {"color:#f00001", "font-weight:normal", "font-style:normal"}},
      {"pre.code span.numbers", plain},
      {"pre.code span.compilerdirectives",
       {"color:#f00003", "font-weight:normal", "font-style:normal"}},
      {"body", {"background-color:#abcdef"}},
  };
  for (int language : {0, 1}) {
    for (int flavour : {1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << "language " << language << ", flavour " << flavour);
      const auto rules =
          StyleRules(Page(language, flavour, p, test::TTempDataFolder::ShippedDataFolder(),
                          [](TConvertChoices& c) { c.MoreCategories = true; }));
      // Only the further rules are looked up here, beside the basic ones that the sheet also
      // holds. A missing selector compares as an empty set, so the failure names it instead of
      // at() throwing.
      for (const auto& [selector, declarations] : language == 0 ? c_more : pas_more)
        EXPECT_EQ(rules.count(selector) ? rules.at(selector) : std::set<std::string>{},
                  declarations)
            << selector;
      // The lookups above would not notice stray text after the last rule, so its key is checked
      // separately.
      EXPECT_EQ(rules.count("(rest)"), 0u);
    }
  }
}

}  // namespace
}  // namespace quillmar
