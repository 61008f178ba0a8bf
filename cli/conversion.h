// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/byte_sink.h"
#include "base/encoding.h"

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
  std::optional<int> Language;  // from --language: wins over the file's extension
  TSourceEncoding Encoding = TSourceEncoding::Detect;
};

// Loads the settings (a first start's, without --settings) and applies the
// options. Throws TUsageError when the settings file or data folder named on
// the command line cannot be used, since nothing could be converted.
TConversionSetup MakeConversionSetup(const TCommandLine& line);

// The language for a source: --language, else its extension, else the settings.
int LanguageFor(const TConversionSetup& setup, const std::filesystem::path* source);

// Converts a source text (as LoadSourceFile gives it) as the window does,
// into out. A message the highlighter would show in a box ("Can't load
// keyword.txt!!") throws std::runtime_error with that text, since the empty
// block it leaves would pass for a result; so do the conversion's own errors,
// all before anything is written. A failed write throws TSinkWriteError.
void ConvertSource(std::string_view text, const TConversionSetup& setup, int language,
                   TByteSink& out);

// All of standard input as a conversion takes it: the lines, each followed
// by CR LF, in UTF-8 as DecodeSource makes it. Reading stops at the first
// NUL, where the text ends.
std::string LoadStandardInput(TSourceEncoding encoding = TSourceEncoding::Detect);

}  // namespace quillmar::cli
