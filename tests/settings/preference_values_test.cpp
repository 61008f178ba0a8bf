// SPDX-License-Identifier: MIT
#include "settings/preference_values.h"

#include <gtest/gtest.h>

namespace quillmar {
namespace {

using P = TPreference;

// Checks what TPreferenceValues reads when a colour box is empty, set against BoxText, which shows
// the text actually stored. An empty category colour reads as the code colour of its own language,
// and an empty code colour as #000000, while both boxes stay empty. The parameterised test walks
// five categories through this chain; the plain tests cover the fixed fallbacks and which texts
// count as empty.
struct TCategoryCase {
  P Category;
  P OwnCode;
  P OtherCode;
};

class CategoryColourFallback : public ::testing::TestWithParam<TCategoryCase> {};

TEST_P(CategoryColourFallback, TakesItsOwnLanguagesCodeColourAndNeverStoresIt) {
  const TCategoryCase& c = GetParam();
  TPreferenceValues values;
  values.SetBoxText(c.Category, "");
  values.SetBoxText(c.OwnCode, "#111111");
  // A different colour in the other language's box makes a lookup in the wrong language fail
  // instead of matching by chance.
  values.SetBoxText(c.OtherCode, "#222222");
  EXPECT_EQ(values.Read(c.Category), "#111111");

  // Both empty: the chain ends at the code colour's own fallback.
  values.SetBoxText(c.OwnCode, "");
  EXPECT_EQ(values.Read(c.Category), "#000000");
  EXPECT_EQ(values.BoxText(c.Category), "");
  EXPECT_EQ(values.BoxText(c.OwnCode), "");
}

INSTANTIATE_TEST_SUITE_P(
    AllCategories, CategoryColourFallback,
    ::testing::Values(TCategoryCase{P::KeywordColor, P::CCodeColor, P::DelphiCodeColor},
                      TCategoryCase{P::CommentColor, P::CCodeColor, P::DelphiCodeColor},
                      TCategoryCase{P::ReservedWordsColor, P::DelphiCodeColor, P::CCodeColor},
                      TCategoryCase{P::DirectivesColor, P::DelphiCodeColor, P::CCodeColor},
                      TCategoryCase{P::CommentsColor, P::DelphiCodeColor, P::CCodeColor}));

TEST(PreferenceValues, EmptiedCodeAndBackgroundColoursReadTheirFixedFallbacks) {
  struct {
    P Value;
    // For backgrounds the letter case tells the sources apart: a new window holds #ffffff, the
    // fallback of an emptied box is #FFFFFF.
    const char* NewWindow;
    const char* Emptied;
  } cases[] = {
      {P::CCodeColor, "#000000", "#000000"},
      {P::DelphiCodeColor, "#000000", "#000000"},
      {P::CCodeBGColor, "#ffffff", "#FFFFFF"},
      {P::DelphiCodeBGColor, "#ffffff", "#FFFFFF"},
  };
  for (const auto& c : cases) {
    TPreferenceValues values;
    EXPECT_EQ(values.Read(c.Value), c.NewWindow);
    values.SetBoxText(c.Value, "");
    EXPECT_EQ(values.Read(c.Value), c.Emptied);
    EXPECT_EQ(values.BoxText(c.Value), "");
  }
}

TEST(PreferenceValues, OnlyTheEmptyTextFallsBack) {
  TPreferenceValues values;
  values.SetKeywordColor("  ");
  EXPECT_EQ(values.KeywordColor(), "  ");
  values.SetKeywordColor("");
  values.SetCCodeColor(" ");
  EXPECT_EQ(values.KeywordColor(), " ");
  values.SetCCodeColor("not a colour");
  EXPECT_EQ(values.KeywordColor(), "not a colour");

  // The tab length has no fallback, so empty reads as empty.
  values.SetTabLength("");
  EXPECT_EQ(values.TabLength(), "");
}

}  // namespace
}  // namespace quillmar
