// SPDX-License-Identifier: MIT
#include "settings/main_choices.h"

#include <gtest/gtest.h>

namespace quillmar {
namespace {

// With four choices the index is held between -1, which means no choice, and 3, the last one: 7
// becomes 3 and -5 becomes -1.
TEST(RadioChoice, ClampsIndexSetFromCode) {
  struct {
    int Start, Set, Expected;
  } cases[] = {
      {0, 2, 2}, {0, 3, 3}, {0, 4, 3}, {0, 7, 3}, {0, -1, -1}, {0, -5, -1}, {-1, 0, 0}, {2, -2, -1},
  };
  for (const auto& c : cases) {
    TRadioChoice group({"a", "b", "c", "d"}, c.Start);
    group.SetItemIndex(c.Set);
    EXPECT_EQ(group.ItemIndex(), c.Expected) << "from " << c.Start << " set " << c.Set;
  }
}

// Both handlers compare the index after clamping with the one before, so setting 9 from 3 runs
// neither. A click also needs an index of 0 or more, which is why going from 1 to -1 counts as a
// change but not as a click.
TEST(RadioChoice, ClickRunsOnlyForAChangeToARealChoice) {
  struct {
    int Start, Set;
    int Clicks, Changes;
  } cases[] = {
      {0, 1, 1, 1},   // a change
      {1, 1, 0, 0},   // the same choice
      {3, 9, 0, 0},   // clamped to the same choice
      {0, 9, 1, 1},   // clamped to another choice
      {1, -1, 0, 1},  // no choice is no click
      {-1, -7, 0, 0}, {-1, 0, 1, 1},
  };
  for (const auto& c : cases) {
    TRadioChoice group({"a", "b", "c", "d"}, c.Start);
    int clicks = 0, changes = 0;
    // The handlers are attached after construction, so the counts cover SetItemIndex alone. They
    // must run before it returns, as the counts are checked right after it.
    group.OnClick = [&] {
      EXPECT_NE(group.ItemIndex(), c.Start);  // the handler sees the new choice
      ++clicks;
    };
    group.OnChange = [&] { ++changes; };
    group.SetItemIndex(c.Set);
    EXPECT_EQ(clicks, c.Clicks) << "from " << c.Start << " set " << c.Set;
    EXPECT_EQ(changes, c.Changes) << "from " << c.Start << " set " << c.Set;
  }
}

// The group is built disabled by its third argument, so disabling it again reports nothing and
// enabling it is the first change.
TEST(RadioChoice, AvailabilityReportsOnlyChanges) {
  TRadioChoice group({"a", "b"}, 0, false);
  int changes = 0;
  group.OnChange = [&] { ++changes; };
  group.SetEnabled(false);
  EXPECT_EQ(changes, 0);
  group.SetEnabled(true);
  EXPECT_TRUE(group.Enabled());
  EXPECT_EQ(changes, 1);

  // One choice's alike; an index of no choice is never available.
  group.SetItemEnabled(1, true);
  EXPECT_EQ(changes, 1);
  group.SetItemEnabled(1, false);
  EXPECT_FALSE(group.ItemEnabled(1));
  EXPECT_TRUE(group.ItemEnabled(0));
  EXPECT_EQ(changes, 2);
  // Index 2 is one past the last of two choices: setting it is ignored and not reported.
  group.SetItemEnabled(2, false);
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(group.ItemEnabled(-1));
  EXPECT_FALSE(group.ItemEnabled(2));
}

void ExpectInputState(const TMainChoices& choices, int input, int output, bool output_enabled,
                      bool exec_enabled) {
  EXPECT_EQ(choices.Input.ItemIndex(), input);
  EXPECT_EQ(choices.Output.ItemIndex(), output);
  EXPECT_EQ(choices.Output.Enabled(), output_enabled);
  EXPECT_EQ(choices.ExecEnabled(), exec_enabled);
}

TEST(MainChoices, NewWindowShowsTheDesignedState) {
  TMainChoices choices;
  ExpectInputState(choices, 0, 0, false, true);
  EXPECT_EQ(choices.Html.ItemIndex(), 0);
  EXPECT_EQ(choices.Html.Count(), 5);
  EXPECT_EQ(choices.Language.ItemIndex(), 0);
  EXPECT_TRUE(choices.CodeOnly());
}

TEST(MainChoices, InputChoiceDecidesOutputAndButton) {
  TMainChoices choices;
  choices.Input.SetItemIndex(1);
  ExpectInputState(choices, 1, 0, true, false);

  choices.Output.SetItemIndex(1);
  // Going back to input 0 does more than grey the output: it also returns its index from 1 to 0.
  choices.Input.SetItemIndex(0);
  ExpectInputState(choices, 0, 0, false, true);

  // No choice runs no handler: the state of the last click stays.
  choices.Input.SetItemIndex(1);
  choices.Input.SetItemIndex(-1);
  ExpectInputState(choices, -1, 0, true, false);
}

// Input is already 0, so setting it to 0 runs no click handler. A greyed group still takes an
// index set from code, so Output keeps its 1 until an input click resets it.
TEST(MainChoices, UnchangedInputLeavesAGreyedOutputAsSet) {
  TMainChoices choices;
  choices.Input.SetItemIndex(0);
  choices.Output.SetItemIndex(1);
  ExpectInputState(choices, 0, 1, false, true);
}

TEST(MainChoices, ReportsEveryChangeToTheView) {
  TMainChoices choices;
  int changes = 0;
  choices.OnChange = [&] { ++changes; };

  choices.Language.SetItemIndex(1);
  EXPECT_EQ(changes, 1);
  // A new window already has this on, so nothing is reported.
  choices.SetCodeOnly(true);
  EXPECT_EQ(changes, 1);
  choices.SetCodeOnly(false);
  EXPECT_EQ(changes, 2);
  // Three reports on top of the 2 so far make 5. Output's index is 0 before and after, so it adds
  // none.
  choices.Input.SetItemIndex(1);  // the input, the output's and the button's availability
  EXPECT_EQ(changes, 5);
}

}  // namespace
}  // namespace quillmar
