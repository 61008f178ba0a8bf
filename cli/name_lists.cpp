// SPDX-License-Identifier: MIT
#include "cli/name_lists.h"

#include <exception>
#include <string_view>

#include "cli/conversion.h"
#include "cli/convert_command.h"
#include "cli/output_writer.h"
#include "convert/output_formats.h"
#include "convert/theme.h"
#include "convert/language_choice.h"
#include "highlight/languages.h"

namespace quillmar::cli {

namespace {

template <typename Words>
std::string Spaced(const Words& words) {
  std::string text;
  for (const std::string_view word : words) {
    if (!text.empty())
      text += ' ';
    text += word;
  }
  return text;
}

// The own languages, then the desktop's definitions (not those that only
// serve others): the name -l takes, the other names, what picks it.
std::string LanguageLines() {
  std::string text;
  for (const TLanguageInfo& info : kOwnLanguages) {
    text += info.Names.front();
    text += '\t';
    text += Spaced(info.Names.subspan(1));
    text += '\t';
    text += Spaced(info.Extensions);
    text += '\n';
  }
  for (const TDefinitionFile& file : TDefinitionFiles::System().All()) {
    if (file.Hidden || OwnLanguageOfDefinition(file.Id))
      continue;
    text += file.Id;
    text += '\t';
    text += file.Name;
    text += '\t';
    text += Spaced(file.Globs);
    text += '\n';
  }
  return text;
}

std::string FormatLines() {
  std::string text;
  for (const TOutputFormatInfo& info : kOutputFormats) {
    text += info.Name;
    if (!info.Summary.empty()) {
      text += '\t';
      text += info.Summary;
    }
    text += '\n';
  }
  return text;
}

std::string ThemeLines(const TDataFolders& folders) {
  std::string text;
  for (const TTheme& theme : FindThemes(folders)) {
    text += theme.Name;
    text += '\n';
  }
  return text;
}

}  // namespace

std::string NameListText(TNameList list, const TDataFolders& folders) {
  switch (list) {
    case TNameList::Languages:
      return LanguageLines();
    case TNameList::Themes:
      return ThemeLines(folders);
    case TNameList::Formats:
      return FormatLines();
  }
  return {};
}

int RunListCommand(const TCommandLine& line, TDiagnostics& diagnostics) {
  // Only the themes are looked for in the data folders, but a --data that
  // names no folder is a mistake whatever is listed.
  const std::string text = NameListText(*line.List, DataFoldersOf(line));
  const std::string subject = line.Output ? line.Output->string() : "standard output";
  try {
    if (line.Output)
      WriteOutputFile(*line.Output, text);
    else
      WriteStandardOutput(text);
  } catch (const std::exception& error) {
    diagnostics.Error(subject, error.what());
    return kExitFailed;
  }
  return kExitConverted;
}

}  // namespace quillmar::cli
