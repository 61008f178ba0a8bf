// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>

#include "highlight/languages.h"

namespace quillmar::cli {

// The language a file's extension names (a row's Extensions of kLanguages);
// none for an extension of no language. Letter case is ignored, so FOO.PAS is
// Delphi too.
std::optional<TLanguage> LanguageOfPath(const std::filesystem::path& path);

}  // namespace quillmar::cli
