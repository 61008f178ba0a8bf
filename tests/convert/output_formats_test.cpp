// SPDX-License-Identifier: MIT
#include "convert/output_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "highlight/languages.h"
#include "settings/main_choices.h"

namespace quillmar {
namespace {

// Each row's name and settings integer lead back to it, the name in any
// letter case.
TEST(OutputFormats, EachRowsNameAndIntegerLeadBackToIt) {
  for (const TOutputFormatInfo& info : kOutputFormats) {
    SCOPED_TRACE(std::string(info.Name));
    if (IsHtml(info.Flavour)) {
      EXPECT_EQ(FlavourOfIndex(ChoiceIndex(info.Flavour)), info.Flavour);
    }
    EXPECT_EQ(&FormatInfo(info.Flavour), &info);
    EXPECT_EQ(FormatNamed(info.Name), info.Flavour);
    std::string upper(info.Name);
    for (char& c : upper)
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    EXPECT_EQ(FormatNamed(upper), info.Flavour);
    // A page of a style sheet takes the sheet; one without, the colours in its tags.
    EXPECT_EQ(HasStyleSheet(info.Flavour),
              IsHtml(info.Flavour) && info.Markup != TBlockMarkup::FontTags);
  }
  for (const std::string_view name : {"", "html", "html4", "xhtml", "html6", "html5 "})
    EXPECT_EQ(FormatNamed(name), std::nullopt) << name;
}

TEST(OutputFormats, AnIntegerOfNoRowIsXhtml11) {
  // The formats after the HTML flavours are the command line's: no settings
  // integer stands for one.
  for (const int index : {-1, -5, static_cast<int>(kHtmlFlavourCount),
                          ChoiceIndex(TOutputFormat::Rtf), 1000})
    EXPECT_EQ(FlavourOfIndex(index), TOutputFormat::Xhtml11) << index;
}

// The window lists the choices the tables hold, in their order: its index is
// the settings integer the tables are read by.
TEST(OutputFormats, TheWindowListsTheTablesRows) {
  const TMainChoices choices;
  ASSERT_EQ(choices.Html.Items().size(), kHtmlFlavourCount);
  for (std::size_t i = 0; i < kHtmlFlavourCount; ++i)
    EXPECT_EQ(choices.Html.Items()[i], kOutputFormats[i].Caption);
  ASSERT_EQ(choices.Language.Items().size(), kLanguageCount);
  for (std::size_t i = 0; i < kLanguageCount; ++i)
    EXPECT_EQ(choices.Language.Items()[i], kLanguages[i].Caption);
}

}  // namespace
}  // namespace quillmar
