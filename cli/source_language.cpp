// SPDX-License-Identifier: MIT
#include "cli/source_language.h"

#include <array>
#include <string>
#include <string_view>

namespace quillmar::cli {

namespace {

struct TExtension {
  std::string_view Text;
  int Language;
};

constexpr std::array kExtensions{
    TExtension{".c", 0},   TExtension{".h", 0},   TExtension{".cc", 0},  TExtension{".cpp", 0},
    TExtension{".cxx", 0}, TExtension{".c++", 0}, TExtension{".hh", 0},  TExtension{".hpp", 0},
    TExtension{".hxx", 0}, TExtension{".inl", 0}, TExtension{".pas", 1}, TExtension{".pp", 1},
    TExtension{".dpr", 1}, TExtension{".dpk", 1}, TExtension{".lpr", 1}, TExtension{".inc", 1},
};

std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

std::optional<int> LanguageOfPath(const std::filesystem::path& path) {
  const std::string extension = AsciiLower(path.extension().string());
  for (const TExtension& known : kExtensions)
    if (extension == known.Text)
      return known.Language;
  return std::nullopt;
}

}  // namespace quillmar::cli
