// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quillmar {

// The output formats, in the order of their rows in kOutputFormats: first
// the HTML versions a page or block is made in, in the order the window lists
// them (a flavour's value is its settings integer and the index of its row),
// then the formats of the command line alone.
enum class TOutputFormat : std::uint8_t {
  Html32,
  Html401,
  Xhtml10,
  Xhtml11,
  Html5,
  Ansi,     // a terminal's colours, 24-bit
  Ansi256,  // a terminal's colours, the nearest of 256
  Latex,
  Rtf,
  Count,  // no format: the number of those before it, where a new one goes
};

// What a format's text is, and so which renderer markup makes it.
enum class TFormatKind : std::uint8_t {
  Html,
  Terminal,
  Latex,
  Rtf,
};

// How an HTML flavour marks the code block's kinds.
enum class TBlockMarkup : std::uint8_t {
  FontTags,    // HTML 3.2: font, italic and bold tags from the preference values
  Classes,     // an element of a fixed class for each kind, coloured by the style sheet
  Html5Spans,  // <code> in the block and a <span> of the kind's class for each kind
  None,        // no HTML: the format's own markup
};

// What an output format is.
struct TOutputFormatInfo {
  TOutputFormat Flavour;
  std::string_view Name;     // what --format takes, in any letter case
  std::string_view Caption;  // the window's name of it
  TFormatKind Kind;
  // What a file's result beside it is named with, in place of its extension.
  std::string_view Extension;
  // The whole page's template (for HTML), in the data folders.
  std::string_view PageTemplate;
  // What the language's sheet template is named with after its prefix
  // (c_css.txt); empty for a format with no style sheet.
  std::string_view SheetSuffix;
  // Whether the page template takes the page's title, before the sheet.
  bool TitledPage;
  TBlockMarkup Markup;
  // What --list says of it after its name; empty when the name says enough.
  std::string_view Summary;
};

// One row per format, in the order of TOutputFormat.
inline constexpr std::array kOutputFormats{
    TOutputFormatInfo{TOutputFormat::Html32, "html3.2", "HTML3.2", TFormatKind::Html, ".html",
                      "html3.txt", "", false, TBlockMarkup::FontTags,
                      "colours in font tags, no style sheet"},
    TOutputFormatInfo{TOutputFormat::Html401, "html4.01", "HTML4.01", TFormatKind::Html, ".html",
                      "html4.txt", "_css.txt", false, TBlockMarkup::Classes,
                      "a class for each category, coloured by a style sheet"},
    TOutputFormatInfo{TOutputFormat::Xhtml10, "xhtml1.0", "xhtml1.0", TFormatKind::Html, ".html",
                      "xhtml1.txt", "_pcss.txt", false, TBlockMarkup::Classes,
                      "a class for each category, coloured by a style sheet"},
    TOutputFormatInfo{TOutputFormat::Xhtml11, "xhtml1.1", "xhtml1.1", TFormatKind::Html, ".html",
                      "xhtml11.txt", "_pcss.txt", false, TBlockMarkup::Classes,
                      "a class for each category, coloured by a style sheet"},
    TOutputFormatInfo{TOutputFormat::Html5, "html5", "HTML5", TFormatKind::Html, ".html",
                      "html5.txt", "_css5.txt", true, TBlockMarkup::Html5Spans,
                      "<pre class=\"code\"><code> with a <span> of a class for each category"},
    TOutputFormatInfo{TOutputFormat::Ansi, "ansi", "ANSI", TFormatKind::Terminal, ".ans", "", "",
                      false, TBlockMarkup::None, "a terminal's colours, 24-bit"},
    TOutputFormatInfo{TOutputFormat::Ansi256, "ansi256", "ANSI 256", TFormatKind::Terminal, ".ans",
                      "", "", false, TBlockMarkup::None,
                      "a terminal's colours, the nearest of 256"},
    TOutputFormatInfo{TOutputFormat::Latex, "latex", "LaTeX", TFormatKind::Latex, ".tex", "", "",
                      false, TBlockMarkup::None,
                      "a block for the color package, or a whole document for pdflatex"},
    TOutputFormatInfo{TOutputFormat::Rtf, "rtf", "RTF", TFormatKind::Rtf, ".rtf", "", "", false,
                      TBlockMarkup::None, "a document for word processors"},
};
inline constexpr std::size_t kOutputFormatCount = kOutputFormats.size();
static_assert(kOutputFormatCount == static_cast<std::size_t>(TOutputFormat::Count),
              "kOutputFormats holds a row for every TOutputFormat");

constexpr bool FormatRowsInOrder() {
  for (std::size_t i = 0; i < kOutputFormatCount; ++i)
    if (static_cast<std::size_t>(kOutputFormats[i].Flavour) != i)
      return false;
  return true;
}
static_assert(FormatRowsInOrder(), "kOutputFormats holds a row per TOutputFormat, in its order");

// The HTML flavours, the window's choices, are the first rows.
constexpr std::size_t HtmlFlavourRows() {
  std::size_t rows = 0;
  while (rows < kOutputFormatCount && kOutputFormats[rows].Kind == TFormatKind::Html)
    ++rows;
  return rows;
}
inline constexpr std::size_t kHtmlFlavourCount = HtmlFlavourRows();
static_assert(
    [] {
      for (std::size_t i = kHtmlFlavourCount; i < kOutputFormatCount; ++i)
        if (kOutputFormats[i].Kind == TFormatKind::Html)
          return false;
      return true;
    }(),
    "the HTML flavours come first in kOutputFormats");

constexpr const TOutputFormatInfo& FormatInfo(TOutputFormat flavour) {
  return kOutputFormats[static_cast<std::size_t>(flavour)];
}

constexpr bool IsHtml(TOutputFormat format) {
  return FormatInfo(format).Kind == TFormatKind::Html;
}

// Whether a page of the format has a style sheet: the HTML flavours but 3.2,
// whose colours stand in its tags.
constexpr bool HasStyleSheet(TOutputFormat flavour) {
  return !FormatInfo(flavour).SheetSuffix.empty();
}

constexpr int ChoiceIndex(TOutputFormat flavour) {
  return static_cast<int>(flavour);
}

// The flavour the window's choice stands for. Loading settings keeps the
// choice to a row (TMainChoices::HtmlIndexOfStored); an index of no row, no
// choice (-1) among them, which only code can set, is xhtml1.1, as a settings
// value past the versions of old files has always chosen it: its code block
// is what any such index gave before there were flavours of their own.
TOutputFormat FlavourOfIndex(int index);

// The flavour a name of --format stands for, in any letter case.
std::optional<TOutputFormat> FormatNamed(std::string_view name);

}  // namespace quillmar
