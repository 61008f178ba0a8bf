// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "highlight/definitions.h"
#include "highlight/languages.h"

namespace quillmar {

// A language as a conversion takes it: C/C++ or Delphi, by their own
// scanners, or one of the desktop's language definitions, by its id.
struct TLanguageChoice {
  TLanguage Language = TLanguage::C;
  std::string Defined;  // with TLanguage::Other
  bool operator==(const TLanguageChoice&) const = default;
};

// The scanners of their own serve the definitions of C, C++ and their
// headers, and of Pascal: none for another definition.
std::optional<TLanguage> OwnLanguageOfDefinition(std::string_view id);

// A name --language takes: the own languages' names first, then a
// definition's id or name, in any letter case (python3, Python, sh).
std::optional<TLanguageChoice> LanguageChoiceNamed(std::string_view name,
                                                   const TDefinitionFiles& files);

// The language a file's name picks: the own languages' extensions, then the
// definitions' globs; none for a name that nothing picks.
std::optional<TLanguageChoice> LanguageChoiceOfFileName(std::string_view file_name,
                                                        const TDefinitionFiles& files);

// The language a text's first line picks when it starts with "#!".
std::optional<TLanguageChoice> LanguageChoiceOfFirstLine(std::string_view text,
                                                         const TDefinitionFiles& files);

// What the status text and the messages call it: "C/C++", "Delphi", "Python".
std::string LanguageCaption(const TLanguageChoice& choice, const TDefinitionFiles& files);

}  // namespace quillmar
