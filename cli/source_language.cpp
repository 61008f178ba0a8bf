// SPDX-License-Identifier: MIT
#include "cli/source_language.h"

#include <array>
#include <string>
#include <string_view>

#include "base/ascii.h"

namespace quillmar::cli {

namespace {

// Looks a path's extension, lowered to ASCII small letters, up in a fixed table and gives the
// index stored beside it, or none.
struct TExtension {
  std::string_view Text;
  int Language;
};

// Keep each text in lower case with its dot: the lookup lowers only the path's side, so ".PAS"
// here would never match.
constexpr std::array kExtensions{
    TExtension{".c", 0},   TExtension{".h", 0},   TExtension{".cc", 0},  TExtension{".cpp", 0},
    TExtension{".cxx", 0}, TExtension{".c++", 0}, TExtension{".hh", 0},  TExtension{".hpp", 0},
    TExtension{".hxx", 0}, TExtension{".inl", 0}, TExtension{".pas", 1}, TExtension{".pp", 1},
    TExtension{".dpr", 1}, TExtension{".dpk", 1}, TExtension{".lpr", 1}, TExtension{".inc", 1},
};

}  // namespace

std::optional<int> LanguageOfPath(const std::filesystem::path& path) {
  // Only the last extension counts: "a.pas.H" gives ".h", so 0, and a bare ".pas" has none.
  const std::string extension = LowerAscii(path.extension().string());
  for (const TExtension& known : kExtensions)
    if (extension == known.Text)
      return known.Language;
  return std::nullopt;
}

}  // namespace quillmar::cli
