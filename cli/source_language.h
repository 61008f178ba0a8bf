// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>

namespace quillmar::cli {

// The language a file's extension names, as the language choice's index (0
// C/C++, 1 Delphi); none for an extension of neither. Letter case is ignored,
// so FOO.PAS is Delphi too.
std::optional<int> LanguageOfPath(const std::filesystem::path& path);

}  // namespace quillmar::cli
