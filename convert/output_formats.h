// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quillmar {

// The HTML versions a page or block is made in, in the order the window lists
// them; a flavour's value is its settings integer and the index of its row in
// kHtmlFlavours.
enum class THtmlFlavour : std::uint8_t {
  Html32,
  Html401,
  Xhtml10,
  Xhtml11,
  Html5,
  Count,  // no flavour: the number of those before it, where a new one goes
};

// How a flavour marks the code block's kinds.
enum class TBlockMarkup : std::uint8_t {
  FontTags,    // HTML 3.2: font, italic and bold tags from the preference values
  Classes,     // an element of a fixed class for each kind, coloured by the style sheet
  Html5Spans,  // <code> in the block and a <span> of the kind's class for each kind
};

// What an output format is.
struct THtmlFlavourInfo {
  THtmlFlavour Flavour;
  std::string_view Name;     // what --format takes, in any letter case
  std::string_view Caption;  // the window's name of it
  std::string_view PageTemplate;
  // What the language's sheet template is named with after its prefix
  // (c_css.txt); empty for a flavour with no style sheet.
  std::string_view SheetSuffix;
  // Whether the page template takes the page's title, before the sheet.
  bool TitledPage;
  TBlockMarkup Markup;
};

// One row per flavour, in the order of THtmlFlavour.
inline constexpr std::array kHtmlFlavours{
    THtmlFlavourInfo{THtmlFlavour::Html32, "html3.2", "HTML3.2", "html3.txt", "", false,
                     TBlockMarkup::FontTags},
    THtmlFlavourInfo{THtmlFlavour::Html401, "html4.01", "HTML4.01", "html4.txt", "_css.txt",
                     false, TBlockMarkup::Classes},
    THtmlFlavourInfo{THtmlFlavour::Xhtml10, "xhtml1.0", "xhtml1.0", "xhtml1.txt", "_pcss.txt",
                     false, TBlockMarkup::Classes},
    THtmlFlavourInfo{THtmlFlavour::Xhtml11, "xhtml1.1", "xhtml1.1", "xhtml11.txt", "_pcss.txt",
                     false, TBlockMarkup::Classes},
    THtmlFlavourInfo{THtmlFlavour::Html5, "html5", "HTML5", "html5.txt", "_css5.txt", true,
                     TBlockMarkup::Html5Spans},
};
inline constexpr std::size_t kHtmlFlavourCount = kHtmlFlavours.size();
static_assert(kHtmlFlavourCount == static_cast<std::size_t>(THtmlFlavour::Count),
              "kHtmlFlavours holds a row for every THtmlFlavour");

constexpr bool HtmlFlavourRowsInOrder() {
  for (std::size_t i = 0; i < kHtmlFlavourCount; ++i)
    if (static_cast<std::size_t>(kHtmlFlavours[i].Flavour) != i)
      return false;
  return true;
}
static_assert(HtmlFlavourRowsInOrder(), "kHtmlFlavours holds a row per THtmlFlavour, in its order");

constexpr const THtmlFlavourInfo& FlavourInfo(THtmlFlavour flavour) {
  return kHtmlFlavours[static_cast<std::size_t>(flavour)];
}

// Whether a page of the flavour has a style sheet: all but HTML 3.2, whose
// colours stand in its tags.
constexpr bool HasStyleSheet(THtmlFlavour flavour) {
  return !FlavourInfo(flavour).SheetSuffix.empty();
}

constexpr int ChoiceIndex(THtmlFlavour flavour) {
  return static_cast<int>(flavour);
}

// The flavour the window's choice stands for. Loading settings keeps the
// choice to a row (TMainChoices::HtmlIndexOfStored); an index of no row, no
// choice (-1) among them, which only code can set, is xhtml1.1, as a settings
// value past the versions of old files has always chosen it: its code block
// is what any such index gave before there were flavours of their own.
THtmlFlavour FlavourOfIndex(int index);

// The flavour a name of --format stands for, in any letter case.
std::optional<THtmlFlavour> FlavourNamed(std::string_view name);

}  // namespace quillmar
