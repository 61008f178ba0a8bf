// SPDX-License-Identifier: MIT
#include "cli/command_line.h"

#include <array>
#include <charconv>
#include <string_view>

#include "base/ascii.h"
#include "base/shown_name.h"
#include "quillmar_version.h"

namespace quillmar::cli {

namespace {

// Hundreds of threads buy nothing: conversions are bound by memory and disk.
constexpr unsigned kMaxJobs = 1024;

// What an option does, apart from how it is spelled: kOptions ties each value to its names, and
// Apply has a case for each. A new option needs a value here, a row there, a case in Apply and its
// lines in UsageText.
enum class TOption {
  Language,
  Format,
  Page,
  CodeOnly,
  InlineStyles,
  StyleSheet,
  List,
  LineNumbers,
  LineStart,
  MarkLines,
  Title,
  Output,
  Beside,
  Jobs,
  Settings,
  Data,
  More,
  Theme,
  Encoding,
  Quiet,
  Help,
  Version,
};

// One row of the option table. Long is kept without its two dashes, as the parser looks it up
// after cutting them off; TakesValue decides whether the parser fetches a value or refuses one.
struct TOptionInfo {
  TOption Option;
  char Short;  // 0 for a long option only
  std::string_view Long;
  bool TakesValue;
};

// ShortOption and LongOption search this from the top and take the first match, so a letter or
// long name used twice would leave the later row out of reach. Otherwise the order of the rows
// does not matter.
constexpr std::array kOptions{
    TOptionInfo{TOption::Language, 'l', "language", true},
    TOptionInfo{TOption::Format, 'f', "format", true},
    TOptionInfo{TOption::Page, 'p', "page", false},
    TOptionInfo{TOption::CodeOnly, 'c', "code-only", false},
    TOptionInfo{TOption::InlineStyles, 0, "inline-styles", false},
    TOptionInfo{TOption::StyleSheet, 0, "style-sheet", false},
    TOptionInfo{TOption::List, 'L', "list", true},
    TOptionInfo{TOption::LineNumbers, 'n', "line-numbers", false},
    TOptionInfo{TOption::LineStart, 0, "line-start", true},
    TOptionInfo{TOption::MarkLines, 0, "mark-lines", true},
    TOptionInfo{TOption::Title, 0, "title", true},
    TOptionInfo{TOption::Output, 'o', "output", true},
    TOptionInfo{TOption::Beside, 'b', "beside", false},
    TOptionInfo{TOption::Jobs, 'j', "jobs", true},
    TOptionInfo{TOption::Settings, 0, "settings", true},
    TOptionInfo{TOption::Data, 0, "data", true},
    TOptionInfo{TOption::More, 0, "more", false},
    TOptionInfo{TOption::Theme, 0, "theme", true},
    TOptionInfo{TOption::Encoding, 0, "encoding", true},
    TOptionInfo{TOption::Quiet, 'q', "quiet", false},
    TOptionInfo{TOption::Help, 'h', "help", false},
    TOptionInfo{TOption::Version, 0, "version", false},
};

// A spelling and the enum value it stands for, held as an int so that one row type serves several
// enums; Apply casts it back. Several rows may share an index, as "utf-8" and "utf8" do.
struct TNamedValue {
  std::string_view Name;
  int Index;
};

// The encodings --encoding takes, each by its usual names: the index is a
// TSourceEncoding's.
constexpr std::array kEncodings{
    TNamedValue{"utf-8", static_cast<int>(TSourceEncoding::Utf8)},
    TNamedValue{"utf8", static_cast<int>(TSourceEncoding::Utf8)},
    TNamedValue{"windows-1252", static_cast<int>(TSourceEncoding::Windows1252)},
    TNamedValue{"cp1252", static_cast<int>(TSourceEncoding::Windows1252)},
    TNamedValue{"latin1", static_cast<int>(TSourceEncoding::Windows1252)},
    TNamedValue{"iso-8859-1", static_cast<int>(TSourceEncoding::Windows1252)},
    TNamedValue{"utf-16le", static_cast<int>(TSourceEncoding::Utf16Le)},
    TNamedValue{"utf-16be", static_cast<int>(TSourceEncoding::Utf16Be)},
};

// What --list takes: the index is a TNameList's.
constexpr std::array kNameLists{
    TNamedValue{"languages", static_cast<int>(TNameList::Languages)},
    TNamedValue{"themes", static_cast<int>(TNameList::Themes)},
    TNamedValue{"formats", static_cast<int>(TNameList::Formats)},
};

// Refuses a value that names no choice, with the choices listed (a language
// by the first of its names only).
[[noreturn]] void ThrowInvalidValue(std::string_view value, std::string_view option,
                                    const std::string& choices) {
  throw TUsageError("invalid value '" + ShownName(value) + "' for " + std::string(option) +
                    " (one of " + choices + ")");
}

// The index of the row whose name is value, in upper or lower case: "LATIN1" gives the same as
// "latin1". The list of choices is built on the way past the rows that do not match, so it is
// complete by the time the loop ends without a match and the value is refused.
template <std::size_t N>
int NamedIndex(const std::array<TNamedValue, N>& names, std::string_view value,
               std::string_view option) {
  std::string choices;
  for (const TNamedValue& named : names) {
    if (EqualsNoCase(value, named.Name))
      return named.Index;
    choices += choices.empty() ? "" : ", ";
    choices += named.Name;
  }
  ThrowInvalidValue(value, option, choices);
}

// The first name stands for the language in the help and in refusals, so a language's Names must
// hold at least one.
std::string_view LanguageName(const TLanguageInfo& info) {
  return info.Names.front();
}

std::string_view FormatName(const TOutputFormatInfo& info) {
  return info.Name;
}

std::string_view ListName(const TNamedValue& named) {
  return named.Name;
}

// The help's descriptions start in this column.
constexpr std::string_view kDescriptionIndent = "                              ";

// An option's names and values, indented, and the room up to its
// description: on the next line when they reach into it.
std::string OptionHead(const std::string& names) {
  std::string head = "  ";
  head += names;
  // At least two spaces must part the names from the description. "-L, --list
  // languages|themes|formats" has 35 characters, 37 with the indent, which is past the column, so
  // its description starts on a line of its own.
  if (head.size() + 2 > kDescriptionIndent.size()) {
    head += '\n';
    head += kDescriptionIndent;
  } else {
    head.append(kDescriptionIndent.size() - head.size(), ' ');
  }
  return head;
}

// A table's names as one value of the help: "c|delphi".
template <typename Rows, typename NameOf>
std::string Alternatives(const Rows& rows, NameOf name_of) {
  std::string text;
  for (const auto& row : rows) {
    if (!text.empty())
      text += '|';
    text += name_of(row);
  }
  return text;
}

// The extensions of each language and its name, a line each, under the
// description that starts them with a parenthesis.
std::string LanguageExtensionsText() {
  std::string text;
  // The separator goes before each language but the first, so the text ends without one and
  // UsageText can go on with its own. The extra space puts the later lines under the first
  // extension, one column right of the parenthesis.
  for (const TLanguageInfo& info : kOwnLanguages) {
    if (!text.empty()) {
      text += ";\n";
      text += kDescriptionIndent;
      text += ' ';
    }
    for (const std::string_view extension : info.Extensions) {
      text += extension;
      text += ' ';
    }
    text += "-> ";
    text += LanguageName(info);
  }
  return text;
}

// The value a table's row is named by, or the names of its rows in a refusal.
template <typename Rows, typename NameOf, typename Found>
auto TableValue(const Rows& rows, NameOf name_of, Found found, std::string_view value,
                std::string_view option) {
  // The lookup found must give something that tests false when there is no match and otherwise
  // dereferences to the result; that also fixes the return type. No return is needed at the end,
  // as ThrowInvalidValue does not come back.
  if (const auto row = found(value))
    return *row;
  std::string choices;
  for (const auto& row : rows)
    choices += (choices.empty() ? "" : ", ") + std::string(name_of(row));
  ThrowInvalidValue(value, option, choices);
}

// Not done through TableValue, because a language may also come from the installed definition
// files, which are no rows of kOwnLanguages. A refusal lists the program's own languages only.
TLanguageChoice LanguageValue(std::string_view value, std::string_view option) {
  const TDefinitionFiles& files = TDefinitionFiles::System();
  if (std::optional<TLanguageChoice> choice = LanguageChoiceNamed(value, files))
    return *choice;
  std::string choices;
  for (const TLanguageInfo& info : kOwnLanguages)
    choices += (choices.empty() ? "" : ", ") + std::string(LanguageName(info));
  // The end of the refusal depends on whether there are any definition files: without them it
  // names the package that brings them, with them it points to the longer list.
  choices += files.Empty() ? "; other languages need the package " +
                                 std::string(kDefinitionsPackage)
                           : ", or a language of --list languages";
  ThrowInvalidValue(value, option, choices);
}

TOutputFormat FormatValue(std::string_view value, std::string_view option) {
  return TableValue(kOutputFormats, FormatName, FormatNamed, value, option);
}

// A whole number from low to high, as an option's value.
std::uint64_t WholeNumber(std::string_view value, std::string_view option, std::uint64_t low,
                          std::uint64_t high) {
  std::uint64_t number = 0;
  // from_chars skips no spaces and takes no sign for an unsigned number, and it reports a number
  // too large for 64 bits instead of wrapping it. It stops quietly at the first other character,
  // so the test of end below is what refuses "4x".
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (value.empty() || error != std::errc() || end != value.data() + value.size() || number < low ||
      number > high)
    throw TUsageError("invalid value '" + ShownName(value) + "' for " + std::string(option) +
                      " (a whole number from " + std::to_string(low) + " to " +
                      std::to_string(high) + ")");
  return number;
}

// A first line's number: up to a million million.
constexpr std::uint64_t kMostFirstLine = 1000000000000;

// Lines and ranges of lines, "3,7-9": each a number from 1, a range's first
// no greater than its last.
std::vector<std::pair<std::uint64_t, std::uint64_t>> LineRanges(std::string_view value,
                                                                std::string_view option) {
  // Every fault in the list gets this one message, which shows the whole value and not just the
  // item that failed.
  const auto refuse = [&] {
    return TUsageError("invalid value '" + ShownName(value) + "' for " + std::string(option) +
                       " (line numbers and ranges, such as 3,7-9)");
  };
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
  std::size_t at = 0;
  // For "3,7-9" the first round takes "3" and moves at to 2; the second finds no comma, takes
  // "7-9" up to the size 5 and moves at to 6, which ends the loop. With <= an empty value or a
  // trailing comma still gives one more, empty item, which is refused and not skipped.
  while (at <= value.size()) {
    const std::size_t comma = std::min(value.find(',', at), value.size());
    const std::string_view item = value.substr(at, comma - at);
    const std::size_t dash = item.find('-');
    // Turns WholeNumber's refusal into the list's own. An empty part fails here, as in "-5" or
    // "7-", and so does "1-2-3", whose part after the first dash is "2-3".
    const auto number = [&](std::string_view text) {
      try {
        return WholeNumber(text, option, 1, kMostFirstLine);
      } catch (const TUsageError&) {
        throw refuse();
      }
    };
    const std::uint64_t first = number(item.substr(0, dash));
    const std::uint64_t last =
        dash == std::string_view::npos ? first : number(item.substr(dash + 1));
    if (last < first)
      throw refuse();
    // Ranges stay in the order given; overlapping or repeated ones are neither merged nor refused.
    // A single line is a range whose first and last are equal.
    ranges.emplace_back(first, last);
    at = comma + 1;
  }
  return ranges;
}

// Stores one option in line. The name is the option as typed, "-j" or "--jobs", and serves only
// the messages. Most cases assign, so of an option given twice the last one counts. Only the value
// itself is checked here; what options mean to each other waits for CheckCombination, when all are
// known.
void Apply(TCommandLine& line, TOption option, std::string_view name, std::string_view value) {
  switch (option) {
    case TOption::Language:
      line.Language = LanguageValue(value, name);
      break;
    case TOption::Format:
      line.Format = FormatValue(value, name);
      break;
    case TOption::Page:
      // --page and --code-only write the same field, so the later of the two wins and they are
      // never in conflict.
      line.CodeOnly = false;
      break;
    case TOption::CodeOnly:
      line.CodeOnly = true;
      break;
    case TOption::InlineStyles:
      line.InlineStyles = true;
      break;
    case TOption::StyleSheet:
      line.StyleSheet = true;
      break;
    case TOption::List:
      // NamedIndex throws for an unknown name, so the cast only ever gets an index out of the
      // table. The encodings are handled the same way.
      line.List = static_cast<TNameList>(NamedIndex(kNameLists, value, name));
      break;
    case TOption::LineNumbers:
      line.LineNumbers = true;
      break;
    case TOption::LineStart:
      line.LineStart = WholeNumber(value, name, 1, kMostFirstLine);
      // A first number makes sense only with numbering on, so --line-start works without -n.
      line.LineNumbers = true;
      break;
    case TOption::MarkLines:
      line.MarkedLines = LineRanges(value, name);
      // Replaces an earlier list: of two --mark-lines only the second is kept. Several ranges
      // belong in one value, parted by commas.
      break;
    case TOption::Title:
      // An empty title is accepted, while an empty file, folder or theme name is refused.
      line.Title = std::string(value);
      break;
    case TOption::Output:
      // An empty value gets this far from "--output=" or from an empty argument. A "-" also drops
      // a file named earlier, so "-o a.html -o -" ends at standard output.
      if (value.empty())
        throw TUsageError("option " + std::string(name) + " needs a file name");
      // "-o -" is standard output, as for most tools.
      if (value == "-")
        line.Output.reset();
      else
        line.Output = std::filesystem::path(value);
      break;
    case TOption::Beside:
      line.Beside = true;
      break;
    case TOption::Jobs:
      // The upper bound kMaxJobs keeps the narrowing cast exact; 0 is refused, so a count that was
      // given is at least 1.
      line.Jobs = static_cast<unsigned>(WholeNumber(value, name, 1, kMaxJobs));
      break;
    case TOption::Settings:
      if (value.empty())
        throw TUsageError("option " + std::string(name) + " needs a file name");
      line.Settings = std::filesystem::path(value);
      break;
    case TOption::Data:
      if (value.empty())
        throw TUsageError("option " + std::string(name) + " needs a folder name");
      line.DataFolder = std::filesystem::path(value);
      break;
    case TOption::More:
      line.More = true;
      break;
    case TOption::Theme:
      if (value.empty())
        throw TUsageError("option " + std::string(name) + " needs a theme's name");
      line.Theme = std::string(value);
      break;
    case TOption::Encoding:
      line.Encoding = static_cast<TSourceEncoding>(NamedIndex(kEncodings, value, name));
      break;
    case TOption::Quiet:
      line.Quiet = true;
      break;
    case TOption::Help:
      line.Help = true;
      break;
    case TOption::Version:
      line.Version = true;
      break;
  }
}

const TOptionInfo* ShortOption(char letter) {
  // Rows with Short 0 are passed over; otherwise a null character in an argument would match the
  // first option that has only a long name.
  for (const TOptionInfo& info : kOptions)
    if (info.Short != 0 && info.Short == letter)
      return &info;
  return nullptr;
}

// Names must match whole and in the same case: "--lang" is not taken for "--language". The pointer
// goes into a constant table, so it stays valid.
const TOptionInfo* LongOption(std::string_view name) {
  for (const TOptionInfo& info : kOptions)
    if (info.Long == name)
      return &info;
  return nullptr;
}

// Refuses options that contradict each other, throwing for the first conflict it meets. It needs
// the finished line, because a FILE or an option that matters may stand after the one it clashes
// with.
void CheckCombination(const TCommandLine& line) {
  // Help and version win over any conflict, so "--help --beside" without a FILE passes. An unknown
  // option or a bad value has already been thrown by then.
  if (line.Help || line.Version)
    return;
  if (line.StyleSheet) {
    if (line.InlineStyles)
      throw TUsageError("--style-sheet and --inline-styles do not go together");
    if (line.Beside)
      throw TUsageError("--style-sheet and --beside do not go together");
    if (!line.Files.empty())
      throw TUsageError("--style-sheet reads no source, so it takes no FILE");
  }
  if (line.List) {
    if (line.StyleSheet)
      throw TUsageError("--list and --style-sheet do not go together");
    if (line.Beside)
      throw TUsageError("--list and --beside do not go together");
    if (!line.Files.empty())
      throw TUsageError("--list reads no source, so it takes no FILE");
  }
  // Output is empty again after "-o -", so that form passes together with --beside.
  if (line.Output && line.Beside)
    throw TUsageError("--output and --beside do not go together");
  // No FILE at all is fine here, as the source is then standard input; a "-" counts as one file.
  if (line.Output && line.Files.size() > 1)
    throw TUsageError("--output takes one input file, not " + std::to_string(line.Files.size()));
  // Without --beside the files go one after another, so a count of jobs
  // would be quietly ignored.
  if (line.Jobs && !line.Beside)
    throw TUsageError("--jobs goes with --beside only");
  if (line.Beside && line.Files.empty())
    throw TUsageError("--beside needs FILE arguments");
  // A rich-text fragment is the block alone; a page would quietly not be made.
  if (line.InlineStyles && line.Format && !IsHtml(*line.Format))
    throw TUsageError("--inline-styles makes HTML; it does not go with --format " +
                      std::string(FormatInfo(*line.Format).Name));
  if (line.InlineStyles && line.CodeOnly == false)
    throw TUsageError("--inline-styles gives the code block alone; it does not go with --page");
  // Standard input has no name from which a result's name could be made. A file really called "-"
  // can be given as "./-", which this comparison lets through.
  if (line.Beside)
    for (const std::string& file : line.Files)
      if (file == "-")
        throw TUsageError("--beside cannot write beside standard input");
}

}  // namespace

// Reads the arguments once from left to right; they must not include the program's name, since the
// first is treated like the rest. Options and FILEs may be mixed freely. The first fault throws
// TUsageError, so a caller gets a line that has been read and checked in full, or none.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  TCommandLine line;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Moves i on, so that the loop does not read the value again as an argument. It takes whatever
    // follows, dash or not: "-o -q" names a file "-q". The view points into arguments, which
    // outlives the call.
    auto next_value = [&](std::string_view name) -> std::string_view {
      if (i + 1 >= arguments.size())
        throw TUsageError("option " + std::string(name) + " needs a value");
      return arguments[++i];
    };

    // An empty argument and a lone "-" are FILEs, not options. After "--" everything is, so "--
    // -q" gives a file named "-q".
    if (options_ended || argument == "-" || argument.size() < 2 || argument[0] != '-') {
      line.Files.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument.starts_with("--")) {
      std::string_view body = std::string_view(argument).substr(2);
      // Only the first equals sign divides: "--title=a=b" has the value "a=b". Without one, equals
      // is npos and the name below is the whole body.
      std::size_t equals = body.find('=');
      std::string_view name = body.substr(0, equals);
      const TOptionInfo* info = LongOption(name);
      if (info == nullptr)
        throw TUsageError("unknown option '--" + ShownName(name) + "'");
      const std::string shown = "--" + std::string(name);
      // The sign alone is enough for a refusal, so "--quiet=" fails as well.
      if (!info->TakesValue && equals != std::string_view::npos)
        throw TUsageError("option " + shown + " takes no value");
      std::string_view value;
      // With an equals sign the value may be empty: "--title=" sets an empty title and does not
      // reach for the next argument.
      if (info->TakesValue)
        value = equals != std::string_view::npos ? body.substr(equals + 1) : next_value(shown);
      Apply(line, info->Option, shown, value);
    } else {
      // Short options bundle ("-bq"); one that takes a value takes the rest of
      // the argument ("-j4") or the next argument.
      for (std::size_t at = 1; at < argument.size(); ++at) {
        const TOptionInfo* info = ShortOption(argument[at]);
        // Just the one letter, so that a message about "-bxq" names "-x" and not the bundle.
        const std::string shown = std::string("-") + argument[at];
        if (info == nullptr)
          throw TUsageError("unknown option '" + ShownName(shown) + "'");
        if (!info->TakesValue) {
          Apply(line, info->Option, shown, {});
          continue;
        }
        // In "-bj4" the b is applied alone, then j finds the rest "4". No equals sign is cut off
        // here: "-j=4" passes on "=4", which is refused as a number.
        std::string_view rest = std::string_view(argument).substr(at + 1);
        Apply(line, info->Option, shown, rest.empty() ? next_value(shown) : rest);
        // The rest of the argument was the value; going on would read its characters as options.
        break;
      }
    }
  }
  CheckCombination(line);
  return line;
}

// Joins fixed text with parts made from the tables, so a new language or format shows up in the
// names by itself. The fixed parts carry their indentation as written and must be kept in line
// with kDescriptionIndent by hand.
std::string UsageText() {
  // The names of the languages and formats, and the extensions, are their
  // tables' rows.
  std::string text = R"(Usage: quillmar-convert [OPTIONS] [FILE...]
Turns C/C++, Delphi and other source into highlighted HTML, as the Quillmar window does, or
into a terminal's colours, LaTeX or RTF.

)";
  text += OptionHead("-l, --language " + Alternatives(kOwnLanguages, LanguageName) + "|NAME");
  text += "the source language: NAME is one of the desktop's language\n";
  text += kDescriptionIndent;
  text += "definitions, by id or name (python3, sh, sql; --list languages);\n";
  text += kDescriptionIndent;
  text += "by default taken from each file's name\n";
  text += kDescriptionIndent;
  // Opens the parenthesis that the text after the extensions closes, behind "the definitions' file
  // names".
  text += '(';
  text += LanguageExtensionsText();
  text += ";\n";
  text += kDescriptionIndent;
  text += " the definitions' file names), then from a first line of #!,\n";
  text += kDescriptionIndent;
  text += "else from the settings\n";
  text += OptionHead("-f, --format " + Alternatives(kOutputFormats, FormatName));
  text += R"(html5: <pre class="code"><code> with a <span> of a class for each
                              category; its page is titled with FILE's name
                              ansi, ansi256: a terminal's colours (24-bit, or the nearest of
                              256), for a terminal or less -R; each line in colours of its own
                              latex: -c a block for a document that loads the color package,
                              -p a whole document for pdflatex; the text of every character
                              is kept in the PDF
                              rtf: a document for word processors (the same with -c and -p)
  -p, --page                  a whole page from the templates
  -c, --code-only             the code block alone
      --inline-styles         the code block with its colours in style attributes, not classes:
                              for mail, blog engines and Markdown, which strip <style> (the same
                              HTML the window puts on the clipboard for rich-text targets)
      --style-sheet           print the style sheet of the language and format, with the colours
                              of the settings, for a site that keeps its CSS in one file; no FILE
)";
  // OptionHead leaves the text at the description column, so the first line of the fixed text that
  // follows has no indentation of its own.
  text += OptionHead("-L, --list " + Alternatives(kNameLists, ListName));
  text += R"(print the names -l, --theme or -f takes, one a line; after a tab,
                              a language's other names and extensions, a format's summary; no FILE
  -n, --line-numbers          number the lines; readers who copy the code from the page do not
                              copy the numbers (CSS counters; in html3.2 a grey font tag, which
                              is copied with the code)
      --line-start N          number the lines from N on
      --mark-lines LIST       show these lines marked, by the numbers shown: 3,7-9 (not html3.2)
      --title TEXT            the page's title, in place of FILE's name or "Source code"
  -o, --output FILE           write the result there instead of to standard output (one input)
  -b, --beside                write each FILE's result beside it, as a dropped file's is written
  -j, --jobs N                conversions at once with --beside (default: the number of cores)
      --settings FILE         take the choices and the preference values from this INI file
                              (for instance the window program's quillmar.ini)
      --data DIR              take every word list and template from this folder alone
      --more                  also mark strings, character literals, numbers, preprocessor lines
                              and compiler directives
      --theme NAME            take every colour and emphasis from a theme (light, dark,
                              high-contrast, or one's own in a data folder's themes/)
      --encoding utf-8|windows-1252|utf-16le|utf-16be
                              how sources are read (also utf8, cp1252, latin1, iso-8859-1); by
                              default as a byte-order mark says, else UTF-8 when they are valid
                              UTF-8, else Windows-1252 (Latin-1), as the window reads a dropped
                              file; ill-formed UTF-8 is shown as U+FFFD
  -q, --quiet                 no progress display, no note of a language taken from the settings
  -h, --help    --version

With no FILE, or FILE "-", the source is read from standard input. Several FILEs without --beside
are converted one after another and their results written to standard output in that order.
The result is the window's, byte for byte, for the same language; but the window converts in the
language chosen in it, and quillmar-convert in the one FILE's extension names (with --settings
holding the window's Delphi, a.c is C/C++ here and Delphi there). A FILE whose extension names no
language is converted in the settings' language, and standard error says so (unless -q or -l).
Standard input is read as a file is: its lines each end in CR LF, as the window's dropped files
do, while text pasted into the window keeps the clipboard's LF line ends; so piped text gives the
result of a dropped file of that text, not of the same text converted from the clipboard.
Standard output and --output get the result as it stands (what the window puts on the clipboard);
--beside writes FILE's name with its extension replaced by ".html" (".ans", ".tex", ".rtf" for
the other formats), as the window saves a dropped file. Without --settings the choices are those
of a first start: HTML3.2, C/C++, code only.

Without --data each word list and template is taken from the first of these folders that holds it:
  $XDG_DATA_HOME/quillmar/data (~/.local/share/quillmar/data when XDG_DATA_HOME is unset)
  data/ beside the executable (a build, an unpacked copy)
  ../share/quillmar/data from the executable's folder (an installed copy: /usr/share/quillmar/data)
The window program keeps its settings in $XDG_CONFIG_HOME/quillmar/quillmar.ini (~/.config/...);
a build or a portable copy (data/ beside it, no ../share/quillmar) keeps them beside itself.

Exit status: 0 when every file was converted, 1 when any failed, 2 for a wrong command line.
A closed pipe on standard output ends the program quietly by SIGPIPE, as it ends cat and grep
(status 141 in the shell); SIGINT and SIGTERM remove the unfinished temporary files first.
)";
  return text;
}

std::string VersionText() {
  // The std::string at the front makes each + join text; each of the three lines ends in a line
  // feed, the last one too.
  return std::string("quillmar-convert ") + version::kVersion + "\n" + version::kFileDescription +
         "\n" + version::kLegalCopyright + "\n";
}

}  // namespace quillmar::cli
