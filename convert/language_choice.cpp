// SPDX-License-Identifier: MIT
#include "convert/language_choice.h"

#include <filesystem>

namespace quillmar {

namespace {

// Turns the result of a definition lookup into a choice, so the three lookups below can pass
// theirs straight in: a null pointer, for no match, becomes no choice.
std::optional<TLanguageChoice> ChoiceOfDefinition(const TDefinitionFile* file) {
  if (!file)
    return std::nullopt;
  // Defined stays empty here, so a definition with id "cpp" gives a choice equal to the one made
  // from an own language's name or extension; operator== compares both fields.
  if (const std::optional<TLanguage> own = OwnLanguageOfDefinition(file->Id))
    return TLanguageChoice{*own, {}};
  return TLanguageChoice{TLanguage::Other, file->Id};
}

}  // namespace

std::optional<TLanguage> OwnLanguageOfDefinition(std::string_view id) {
  // Ids are compared exactly, letter case included.
  if (id == "c" || id == "cpp" || id == "chdr" || id == "cpphdr")
    return TLanguage::C;
  if (id == "pascal")
    return TLanguage::Delphi;
  return std::nullopt;
}

std::optional<TLanguageChoice> LanguageChoiceNamed(std::string_view name,
                                                   const TDefinitionFiles& files) {
  if (const std::optional<TLanguage> own = LanguageNamed(name))
    return TLanguageChoice{*own, {}};
  return ChoiceOfDefinition(files.Named(name));
}

std::optional<TLanguageChoice> LanguageChoiceOfFileName(std::string_view file_name,
                                                        const TDefinitionFiles& files) {
  const std::filesystem::path path(file_name);
  // The extension keeps its dot and is the last one only: "src/a.tar.gz" gives ".gz", and
  // ".bashrc" gives none.
  if (const std::optional<TLanguage> own = LanguageOfExtension(path.extension().string()))
    return TLanguageChoice{*own, {}};
  return ChoiceOfDefinition(files.OfFileName(path.filename().string()));
}

std::optional<TLanguageChoice> LanguageChoiceOfFirstLine(std::string_view text,
                                                         const TDefinitionFiles& files) {
  // Without a line break end is npos, and substr then takes the whole text.
  const std::size_t end = text.find_first_of("\r\n");
  return ChoiceOfDefinition(files.OfFirstLine(text.substr(0, end)));
}

std::string LanguageCaption(const TLanguageChoice& choice, const TDefinitionFiles& files) {
  if (choice.Language != TLanguage::Other)
    return std::string(LanguageInfo(choice.Language).Caption);
  // An id that files does not hold is shown itself.
  if (const TDefinitionFile* file = files.WithId(choice.Defined))
    return file->Name;
  return choice.Defined;
}

}  // namespace quillmar
