// SPDX-License-Identifier: MIT
#include "convert/output_formats.h"

#include "base/ascii.h"

namespace quillmar {

THtmlFlavour FlavourOfIndex(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= kHtmlFlavourCount)
    return THtmlFlavour::Xhtml11;
  return kHtmlFlavours[static_cast<std::size_t>(index)].Flavour;
}

std::optional<THtmlFlavour> FlavourNamed(std::string_view name) {
  for (const THtmlFlavourInfo& info : kHtmlFlavours)
    if (EqualsNoCase(name, info.Name))
      return info.Flavour;
  return std::nullopt;
}

}  // namespace quillmar
