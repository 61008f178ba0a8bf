// SPDX-License-Identifier: MIT
// A build without PCRE2: the definitions are listed, but none is compiled.
#include "highlight/definitions.h"

namespace quillmar {

// Both ways to compile end in the same TDefinitionError, so a caller never gets a TDefinedLanguage
// from here. The functions that take one return empty text or send no token.
class TDefinedLanguage {};

bool DefinitionsSupported() {
  return false;
}

std::shared_ptr<const TDefinedLanguage> CompileDefinition(const TDefinitionFiles&,
                                                          std::string_view id) {
  throw TDefinitionError("this build of Quillmar highlights C/C++ and Delphi alone, not \"" +
                         std::string(id) + "\"");
}

// The path goes unused, since there is no compiled result to keep; the error passes through to the
// caller.
std::shared_ptr<const TDefinedLanguage> CompileDefinitionCached(const TDefinitionFiles& files,
                                                                std::string_view id,
                                                                const std::filesystem::path&) {
  return CompileDefinition(files, id);
}

std::string_view DefinedLanguageId(const TDefinedLanguage&) {
  return {};
}

std::string_view DefinedLanguageName(const TDefinedLanguage&) {
  return {};
}

// Not even plain code is sent, so RenderDefinedCode would write a block without its source.
void ScanDefinedCode(const TDefinedLanguage&, std::string_view, TCodeRenderer&) {}

void ScanDefinedStyles(const TDefinedLanguage&, std::string_view,
                       const std::function<void(std::size_t, std::size_t, std::string_view)>&) {}

}  // namespace quillmar
