// SPDX-License-Identifier: MIT
#include "highlight/languages.h"

#include "base/ascii.h"
#include "highlight/code_renderer.h"

namespace quillmar {

// Finds a language's row in kLanguages by index, name or extension, and holds the scan of the row
// that has no scanner of its own. The text lookups take the rows in order, and the first match
// wins.
TLanguage LanguageOfIndex(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= kLanguageCount)
    return TLanguage::Delphi;
  return kLanguages[static_cast<std::size_t>(index)].Language;
}

TScanState ScanUndefinedCode(std::string_view text, const TWordTable&, TCodeRenderer& sink, bool,
                             TScanState from, std::size_t) {
  // The stop is ignored: all from from.Pos to the end goes out as one token.
  sink.Token(TTokenKind::Code, text.substr(from.Pos));
  return {text.size(), {}};
}

std::optional<TLanguage> LanguageNamed(std::string_view name) {
  for (const TLanguageInfo& info : kLanguages)
    for (const std::string_view known : info.Names)
      if (EqualsNoCase(name, known))
        return info.Language;
  // Other's row has no names, so it is never found by one.
  return std::nullopt;
}

std::optional<TLanguage> LanguageOfExtension(std::string_view extension) {
  for (const TLanguageInfo& info : kLanguages)
    for (const std::string_view known : info.Extensions)
      if (EqualsNoCase(extension, known))
        return info.Language;
  return std::nullopt;
}

}  // namespace quillmar
