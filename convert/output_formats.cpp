// SPDX-License-Identifier: MIT
#include "convert/output_formats.h"

#include "base/ascii.h"

namespace quillmar {

// Maps a row index or a command-line name to its format through the kOutputFormats table.
TOutputFormat FlavourOfIndex(int index) {
  // The sign is tested first, so the cast sees no negative index.
  if (index < 0 || static_cast<std::size_t>(index) >= kHtmlFlavourCount)
    return TOutputFormat::Xhtml11;
  return kOutputFormats[static_cast<std::size_t>(index)].Flavour;
}

std::optional<TOutputFormat> FormatNamed(std::string_view name) {
  for (const TOutputFormatInfo& info : kOutputFormats)
    if (EqualsNoCase(name, info.Name))
      return info.Flavour;
  return std::nullopt;
}

}  // namespace quillmar
