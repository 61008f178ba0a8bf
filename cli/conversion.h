// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/byte_sink.h"
#include "base/data_folders.h"
#include "base/encoding.h"
#include "base/source_file.h"

#include "cli/command_line.h"
#include "convert/converter.h"
#include "settings/preference_values.h"

namespace quillmar::cli {

// What every conversion of one run shares, read only, across threads: the
// choices and preference values as the window would hold them after loading
// its settings, with the command line's options laid over them.
struct TConversionSetup {
  TConvertChoices Choices;
  TPreferenceValues Preferences;
  std::optional<TLanguageChoice> Language;  // from --language: wins over the file's name
  TSourceEncoding Encoding = TSourceEncoding::Detect;
  // Sources of this size and more are mapped rather than read (TSourceFile).
  std::size_t MapFrom = TSourceFile::kMapFrom;
};

// Loads the settings (a first start's, without --settings) and applies the
// options. Throws TUsageError when the settings file or data folder named on
// the command line cannot be used, since nothing could be converted.
TConversionSetup MakeConversionSetup(const TCommandLine& line);

// The data folders --data names, else the usual ones. Throws TUsageError
// when --data names no folder.
TDataFolders DataFoldersOf(const TCommandLine& line);

// The language for a source: --language, else its file's name, else its first
// line (#!), else the settings.
TLanguageChoice LanguageFor(const TConversionSetup& setup, const std::filesystem::path* source,
                            std::string_view text);

// What a command names as a source: "-" standard input, read whole; else a
// file, read as it stands (see TSourceFile).
inline constexpr std::string_view kStandardInput = "-";
struct TSource {
  std::filesystem::path Path;         // of the file
  std::unique_ptr<TSourceFile> File;  // none for standard input
  std::string Text;                   // standard input's, loaded as lines
};
// Whether a file takes the settings' language for want of an extension that
// names one: no --language, and a file, not standard input.
bool TakesSettingsLanguage(const TConversionSetup& setup, const TSource& source);

// Read with the setup's encoding; kinds may refuse what is not a regular
// file. Throws std::runtime_error naming the file when it cannot be read.
TSource LoadSource(const std::string& name, const TConversionSetup& setup,
                   TFileKinds kinds = TFileKinds::Any);

// Converts a source as the window does, into out, in the language the
// setup gives it. A message the highlighter would show in a box ("Can't load
// keyword.txt!!") throws std::runtime_error with that text, since the empty
// block it leaves would pass for a result; so do the conversion's own errors,
// all before anything is written. A failed write throws TSinkWriteError.
void ConvertSource(const TSource& source, const TConversionSetup& setup, TByteSink& out);

// All of standard input as a conversion takes it: the lines, each followed
// by CR LF, in UTF-8 as DecodeSource makes it. From a device that is not a
// terminal (one that may never end, such as /dev/zero) reading stops at the
// first NUL, where the text then ends.
std::string LoadStandardInput(TSourceEncoding encoding = TSourceEncoding::Detect);

}  // namespace quillmar::cli
