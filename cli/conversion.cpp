// SPDX-License-Identifier: MIT
#include "cli/conversion.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/shown_name.h"
#include "base/text_file.h"
#include "cli/source_language.h"
#include "convert/convert_host.h"
#include "convert/theme.h"
#include "highlight/highlight_context.h"
#include "settings/ini_file.h"
#include "settings/main_choices.h"
#include "settings/settings_file.h"

namespace quillmar::cli {

namespace {

// One per conversion. There is no status bar and no window to let messages
// through; a message box's text ("Can't load keyword.txt!!") fails the
// conversion, since the empty block it leaves would pass for a result. It is
// shown before anything is written.
class TCommandLineHost : public TConvertHost {
 public:
  void ShowStatus(const std::string&) override {}
  void ProcessPendingMessages() override {}
  void ShowMessage(const std::string& text) override { throw std::runtime_error(text); }
};

void LoadChoices(const TCommandLine& line, TMainChoices& choices, TPreferenceValues& preferences) {
  if (line.Settings) {
    // The settings service reads a missing file as a first start without a
    // word; a name given on the command line that cannot be read is a mistake,
    // and so is a device such as /dev/zero, which would be read for ever.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(*line.Settings, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
      throw TUsageError(ShownName(line.Settings->string()) + ": not a regular file");
    TIniText settings;
    try {
      settings = TIniText(ReadTextFile(*line.Settings, TFileKinds::RegularOnly));
    } catch (const std::exception& error) {
      throw TUsageError(ShownName(line.Settings->string()) + ": " + error.what());
    }
    LoadSettings(settings, choices, preferences);
  } else {
    // The empty name never names a file, so this is a first start exactly,
    // with the empty category colours filled as one fills them.
    LoadSettings(TIniFile(std::filesystem::path()), choices, preferences);
  }
}

}  // namespace

TDataFolders DataFoldersOf(const TCommandLine& line) {
  if (!line.DataFolder)
    return DefaultDataFolders();
  std::error_code error;
  if (!std::filesystem::is_directory(*line.DataFolder, error))
    throw TUsageError(ShownName(line.DataFolder->string()) + ": no such folder");
  return TDataFolders(*line.DataFolder);
}

TConversionSetup MakeConversionSetup(const TCommandLine& line) {
  TConversionSetup setup;
  TMainChoices choices;
  LoadChoices(line, choices, setup.Preferences);
  if (line.CodeOnly)
    choices.SetCodeOnly(*line.CodeOnly);
  if (line.LineNumbers)
    choices.SetLineNumbers(true);
  if (line.More)
    choices.SetMoreCategories(true);

  TDataFolders data = DataFoldersOf(line);
  if (line.Theme) {
    // A theme that is not there is a mistake of the command line: nothing
    // would come out as asked.
    try {
      ApplyTheme(FindTheme(data, *line.Theme), setup.Preferences);
    } catch (const std::exception& error) {
      throw TUsageError(error.what());
    }
  }
  // The status texts are not shown, so the size's decimal separator is never
  // used; the window's point keeps the two alike anyway.
  setup.Choices = ConvertChoicesOf(choices, std::move(data), '.');
  if (line.Format)
    setup.Choices.Format = *line.Format;
  setup.Choices.InlineStyles = line.InlineStyles;
  setup.Choices.FirstLine = line.LineStart.value_or(1);
  setup.Choices.MarkedLines = line.MarkedLines;
  if (line.Title) {
    // A code block has no title to take it.
    if (setup.Choices.CodeOnly || line.InlineStyles || !IsHtml(setup.Choices.Format))
      throw TUsageError("--title names an HTML page's title; it goes with --page");
    setup.Choices.Title = *line.Title;
  }
  setup.Language = line.Language;
  setup.Encoding = line.Encoding;
  return setup;
}

namespace {

std::optional<TLanguageChoice> PickedLanguage(const std::filesystem::path* source,
                                              std::string_view text) {
  const TDefinitionFiles& files = TDefinitionFiles::System();
  if (source != nullptr)
    if (std::optional<TLanguageChoice> language =
            LanguageChoiceOfFileName(source->filename().string(), files))
      return language;
  return LanguageChoiceOfFirstLine(text, files);
}

std::string_view TextOf(const TSource& source) {
  return source.File ? source.File->Text() : std::string_view(source.Text);
}

}  // namespace

TLanguageChoice LanguageFor(const TConversionSetup& setup, const std::filesystem::path* source,
                            std::string_view text) {
  if (setup.Language)
    return *setup.Language;
  if (std::optional<TLanguageChoice> picked = PickedLanguage(source, text))
    return *picked;
  return {setup.Choices.Language, setup.Choices.DefinedLanguage};
}

bool TakesSettingsLanguage(const TConversionSetup& setup, const TSource& source) {
  return !setup.Language && source.File && !PickedLanguage(&source.Path, TextOf(source));
}

void ConvertSource(const TSource& source, const TConversionSetup& setup, TByteSink& out) {
  TConvertChoices choices = setup.Choices;
  const TLanguageChoice language =
      LanguageFor(setup, source.File ? &source.Path : nullptr, TextOf(source));
  choices.Language = language.Language;
  choices.DefinedLanguage = language.Defined;
  // An HTML5 page is titled with the file's name, without its folders.
  if (source.File)
    choices.SourceName = source.Path.filename().string();
  TCommandLineHost host;
  if (source.File)
    Convert(*source.File, choices, setup.Preferences, host, out);
  else
    Convert(source.Text, choices, setup.Preferences, host, out);
}

TSource LoadSource(const std::string& name, const TConversionSetup& setup, TFileKinds kinds) {
  TSource source;
  if (name == kStandardInput) {
    source.Text = LoadStandardInput(setup.Encoding);
  } else {
    source.Path = name;
    source.File = std::make_unique<TSourceFile>(source.Path, setup.Encoding, kinds, setup.MapFrom,
                                                setup.Choices.Threads);
  }
  return source;
}

std::string LoadStandardInput(TSourceEncoding encoding) {
  std::string text;
  // A pipe, a file or a terminal ends, and is read whole, its NUL bytes
  // shown as the other control characters are. A device such as /dev/zero may
  // never end: its text ends at its first NUL, and it is read no further.
  struct stat info {};
  bool whole = !(::fstat(STDIN_FILENO, &info) == 0 &&
                 (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) && !::isatty(STDIN_FILENO));
  char chunk[1 << 16];
  for (;;) {
    ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      throw std::runtime_error(std::generic_category().message(errno));
    }
    if (got == 0)
      break;
    // Every other byte of UTF-16 is a NUL: such a text is read whole.
    const std::string_view read(chunk, static_cast<std::size_t>(got));
    if (text.empty() && (StartsWithUtf16Bom(read) || encoding == TSourceEncoding::Utf16Le ||
                         encoding == TSourceEncoding::Utf16Be))
      whole = true;
    const std::size_t nul = whole ? std::string_view::npos : read.find('\0');
    text.append(read.substr(0, nul));
    if (nul != std::string_view::npos)
      break;
  }
  return AllLinesText(DecodeSource(std::move(text), encoding));
}

}  // namespace quillmar::cli
