// SPDX-License-Identifier: MIT
#include "cli/source_language.h"

namespace quillmar::cli {

// Looks up a language by the path's last extension, dot included: "a.b.pas" passes ".pas".
std::optional<TLanguage> LanguageOfPath(const std::filesystem::path& path) {
  return LanguageOfExtension(path.extension().string());
}

}  // namespace quillmar::cli
