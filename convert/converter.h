// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "convert/convert_host.h"
#include "highlight/data_folders.h"
#include "settings/main_choices.h"
#include "settings/preference_values.h"

namespace quillmar {

// The choices a conversion reads, as the main window holds them.
struct TConvertChoices {
  int Language = 0;     // 0 "C/C++", any other Delphi
  int HtmlFlavour = 0;  // 0 "HTML3.2", 1 "HTML4.01", 2 "xhtml1.0", 3 "xhtml1.1"
  bool CodeOnly = true;
  TDataFolders DataFolders;     // where word lists and templates are looked for
  char DecimalSeparator = '.';  // of the user's locale, for the size text
};

// The window's current choices, with the data folders and separator given.
TConvertChoices ConvertChoicesOf(const TMainChoices& choices, TDataFolders data_folders,
                                 char decimal_separator);

// Converts text in place: on return it holds the code block or the whole page.
// Shows the start and finish texts through the host. Errors (a tab length that
// is no number or above 1024, a missing template, a template that does not
// fit its arguments) throw std::runtime_error with the message a user should
// read.
// A tab length that is no number leaves the text unchanged; once the
// highlighter has run, the text holds the code block. The text is moved into
// the highlighter, so after an error from the highlighter itself (a word list
// that cannot be read) it is empty.
void Convert(std::string& text, const TConvertChoices& choices,
             const TPreferenceValues& preferences, TConvertHost& host);

// An output length in KB with one decimal, rounded half up: 2048 is "2.0",
// 100 is "0.1".
std::string SizeText(std::size_t length, char decimal_separator);

}  // namespace quillmar
