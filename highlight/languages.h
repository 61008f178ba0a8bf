// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "highlight/scan_state.h"

namespace quillmar {

class TCodeRenderer;
class TWordTable;

// The source languages, in the order the window lists them; a language's
// value is its settings integer and the index of its row in kLanguages.
enum class TLanguage : std::uint8_t {
  C,
  Delphi,
  // Any language of the desktop's language definitions (highlight/
  // definitions.h): which one, the conversion's choices say.
  Other,
  Count,  // no language: the number of those before it, where a new one goes
};

// A scanner's entry point: tells the renderer what each run of the text is,
// from the state from to the first token boundary at or behind stop (see
// ScanCCode).
using TScanEntry = TScanState (*)(std::string_view text, const TWordTable& words,
                                  TCodeRenderer& sink, bool more, TScanState from,
                                  std::size_t stop);

// What a language is, as everything below the window takes it. Its look (the
// preference values of its colours and the classes of its kinds) is
// convert/markup.cpp's, which knows the preferences.
struct TLanguageInfo {
  TLanguage Language;
  std::string_view Caption;  // the window's name of it, also in the status text
  // The names --language takes, in any letter case; the first is the one
  // shown in the list of choices.
  std::span<const std::string_view> Names;
  // The file extensions it is recognised by, in lower case with their dot.
  std::span<const std::string_view> Extensions;
  // Its word lists, in the order of the lists of its word table.
  std::span<const char* const> WordFiles;
  // What its style-sheet templates' names start with: <prefix>_css.txt,
  // <prefix>_more_css.txt.
  std::string_view SheetPrefix;
  // Whether its block ends with a line break of its own before CodeEnd.
  bool EndsWithBreak;
  TScanEntry Scan;
};

namespace languages_detail {

inline constexpr std::string_view kCNames[] = {"c", "cpp", "c++", "cxx"};
inline constexpr std::string_view kCExtensions[] = {".c",   ".h",  ".cc",  ".cpp", ".cxx",
                                                    ".c++", ".hh", ".hpp", ".hxx", ".inl"};
inline constexpr const char* kCWordFiles[] = {"keyword.txt"};

inline constexpr std::string_view kDelphiNames[] = {"delphi", "pascal", "objectpascal"};
inline constexpr std::string_view kDelphiExtensions[] = {".pas", ".pp",  ".dpr",
                                                         ".dpk", ".lpr", ".inc"};
inline constexpr const char* kDelphiWordFiles[] = {"reserved_words.txt", "directives.txt"};

// The other languages are named and recognised by their definitions.
inline constexpr std::span<const std::string_view> kNoNames;
inline constexpr std::span<const char* const> kNoWordFiles;

}  // namespace languages_detail

// The scanners (c_highlighter.h, pascal_highlighter.h).
TScanState ScanCCode(std::string_view text, const TWordTable& keywords, TCodeRenderer& sink,
                     bool more, TScanState from, std::size_t stop);
TScanState ScanPascalCode(std::string_view text, const TWordTable& words, TCodeRenderer& sink,
                          bool more, TScanState from, std::size_t stop);
// The other languages' scan needs their definition, which RenderDefinedCode
// (highlighter.h) takes: this one marks nothing.
TScanState ScanUndefinedCode(std::string_view text, const TWordTable& words, TCodeRenderer& sink,
                             bool more, TScanState from, std::size_t stop);

// One row per language, in the order of TLanguage.
inline constexpr std::array kLanguages{
    TLanguageInfo{TLanguage::C, "C/C++", languages_detail::kCNames, languages_detail::kCExtensions,
                  languages_detail::kCWordFiles, "c", true, ScanCCode},
    TLanguageInfo{TLanguage::Delphi, "Delphi", languages_detail::kDelphiNames,
                  languages_detail::kDelphiExtensions, languages_detail::kDelphiWordFiles, "pas",
                  false, ScanPascalCode},
    TLanguageInfo{TLanguage::Other, "Other", languages_detail::kNoNames,
                  languages_detail::kNoNames, languages_detail::kNoWordFiles, "lang", false,
                  ScanUndefinedCode},
};
inline constexpr std::size_t kLanguageCount = kLanguages.size();
// The languages of scanners of their own, by their names and extensions:
// the rows before Other.
inline constexpr std::span<const TLanguageInfo> kOwnLanguages{kLanguages.data(),
                                                              kLanguageCount - 1};
static_assert(kLanguageCount == static_cast<std::size_t>(TLanguage::Count),
              "kLanguages holds a row for every TLanguage");

constexpr bool LanguageRowsInOrder() {
  for (std::size_t i = 0; i < kLanguageCount; ++i)
    if (static_cast<std::size_t>(kLanguages[i].Language) != i)
      return false;
  return true;
}
static_assert(LanguageRowsInOrder(), "kLanguages holds a row per TLanguage, in its order");

constexpr const TLanguageInfo& LanguageInfo(TLanguage language) {
  return kLanguages[static_cast<std::size_t>(language)];
}

// The language a settings integer (the window's choice) stands for. An
// integer of no row, no choice (-1) among them, is Delphi, as it was when
// Delphi was the last of the choices.
TLanguage LanguageOfIndex(int index);
constexpr int ChoiceIndex(TLanguage language) {
  return static_cast<int>(language);
}

// The language a name of --language stands for, in any letter case.
std::optional<TLanguage> LanguageNamed(std::string_view name);

// The language a file's extension (with its dot) names, in any letter case;
// none for an extension of no language.
std::optional<TLanguage> LanguageOfExtension(std::string_view extension);

}  // namespace quillmar
