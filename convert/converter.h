// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/byte_sink.h"
#include "base/data_folders.h"
#include "base/source_file.h"
#include "convert/convert_host.h"
#include "convert/output_formats.h"
#include "highlight/languages.h"
#include "settings/main_choices.h"
#include "settings/preference_values.h"

namespace quillmar {

// The choices a conversion reads, as the main window holds them.
struct TConvertChoices {
  TLanguage Language = TLanguage::C;
  // With TLanguage::Other, the id of the desktop's language definition
  // (python3, sh) it is highlighted by.
  std::string DefinedLanguage;
  TOutputFormat Format = TOutputFormat::Html32;
  bool CodeOnly = true;
  // The block alone with inline styles (what rich-text targets take), for any
  // flavour and whether or not CodeOnly is set.
  bool InlineStyles = false;
  bool LineNumbers = false;
  // The number of the block's first line, when lines are numbered.
  std::uint64_t FirstLine = 1;
  // A page's title, in place of the source's name or "Source code".
  std::string Title;
  // The lines shown marked, by the numbers shown (from FirstLine), as ranges
  // from the first to the last, in every format that has a means for it.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> MarkedLines;
  // The source's file name, for the title of an HTML5 page; empty for a
  // source that has none (the clipboard, standard input).
  std::string SourceName;
  bool MoreCategories = false;  // strings, numbers, preprocessor lines, compiler directives too
  TDataFolders DataFolders;     // where word lists and templates are looked for
  char DecimalSeparator = '.';  // of the user's locale, for the size text
  // Threads that may render a large code block, a piece each; the same bytes
  // come out. RenderThreadLimit gives it.
  unsigned Threads = 1;
};

// The most threads a large block is rendered by. Past eight, writing the
// result is what takes the time; the window, which waits for its result
// either way, leaves the other cores to the desktop.
inline constexpr unsigned kCommandLineRenderThreads = 8;
inline constexpr unsigned kWindowRenderThreads = 4;

// The one rule for TConvertChoices::Threads: the cores a conversion may use,
// at least one and at most most. The renderer then starts a thread for each
// piece of the source up to that.
constexpr unsigned RenderThreadLimit(unsigned cores, unsigned most) {
  return cores < 1 ? 1 : cores > most ? most : cores;
}

// The window's current choices, with the data folders and separator given:
// its integers read into a language and a flavour (LanguageOfIndex,
// FlavourOfIndex). "Other" takes its definition as DefinedLanguage; one that
// the own scanners serve is their language, and none is C/C++.
TConvertChoices ConvertChoicesOf(const TMainChoices& choices, TDataFolders data_folders,
                                 char decimal_separator);

// Converts text in place: on return it holds the code block or the whole page.
// The whole text is converted, a NUL byte shown as the other control
// characters are (the window cuts the clipboard's text at its first NUL).
// Shows the start and finish texts through the host. Errors (a tab length that
// is no number or not 1 to 1024, a missing template, a template that does not
// fit its arguments) throw std::runtime_error with the message a user should
// read.
// A tab length that is no number leaves the text unchanged; a template at
// fault leaves the code block in it. After an error from the highlighter
// itself (a word list that cannot be read) it is unchanged too.
void Convert(std::string& text, const TConvertChoices& choices,
             const TPreferenceValues& preferences, TConvertHost& host);

// The same conversion of source, written to out as it is made, so that the
// output need not be held whole: the page's text before the code block, the
// block, the text after it. The errors are the same, but thrown before
// anything is written; a failed write of out throws the sink's error. The
// caller flushes out.
void Convert(std::string_view source, const TConvertChoices& choices,
             const TPreferenceValues& preferences, TConvertHost& host, TByteSink& out);
// The same for a source file read as it stands: what it gives is what the
// same file loaded as lines gives, while the file need not be copied or held.
void Convert(const TSourceFile& source, const TConvertChoices& choices,
             const TPreferenceValues& preferences, TConvertHost& host, TByteSink& out);

// The style sheet of a page of these choices, as the page template gets it:
// the language's sheet, and the line numbers' rules when they are on. Throws
// std::runtime_error for HTML 3.2, which has none, and as Convert does for a
// template at fault.
std::string StyleSheet(const TConvertChoices& choices, const TPreferenceValues& preferences);

// An HTML5 page's title: the source's name with &, <, > and " as entities and
// control characters as "?", or "Source code" for a source with no name.
std::string PageTitle(std::string_view source_name);

// An output length in KB with one decimal, rounded half up: 2048 is "2.0",
// 100 is "0.1".
std::string SizeText(std::size_t length, char decimal_separator);

}  // namespace quillmar
