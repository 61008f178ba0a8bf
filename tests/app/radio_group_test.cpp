// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QtTest/QTest>

#include "app/radio_group.h"

namespace quillmar {
namespace {

// On the indicator: only it and the caption take clicks.
void Click(QRadioButton* button) {
  // QTest clicks the middle of a widget by default, which can lie to the right of a short caption
  // in a wide button.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// The count must not exceed the number of choices, as each button is used without a null check.
std::vector<bool> Checked(const TRadioGroup& group, int count) {
  std::vector<bool> checked;
  for (int i = 0; i < count; ++i)
    checked.push_back(group.Button(i)->isChecked());
  return checked;
}

TEST(RadioGroupTest, ShowsTheChoicesIndex) {
  struct Case {
    int Index;
    std::vector<bool> Checked;
  };
  // Index -1 stands for no choice, so no button is checked.
  const Case cases[] = {
      {-1, {false, false, false}},
      {0, {true, false, false}},
      {2, {false, false, true}},
  };
  for (const Case& c : cases) {
    // Declared before the group, and so destroyed after it; the group goes on using this object,
    // as the click tests show.
    TRadioChoice choice({"a", "b", "c"}, c.Index);
    TRadioGroup group("g", choice);
    EXPECT_EQ(Checked(group, 3), c.Checked) << c.Index;
  }
}

TEST(RadioGroupTest, ClickSetsTheIndexAndRunsTheHandlerOnce) {
  TRadioChoice choice({"a", "b"}, 0);
  int clicks = 0;
  // Counts handler runs, to tell one click from a click reported twice, for instance once for each
  // button whose state changes.
  choice.OnClick = [&] { ++clicks; };
  TRadioGroup group("g", choice);
  group.resize(169, 33);
  group.show();

  Click(group.Button(1));
  EXPECT_EQ(choice.ItemIndex(), 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Checked(group, 2), (std::vector<bool>{false, true}));

  // Clicking the chosen button again changes nothing, and it stays checked.
  Click(group.Button(1));
  // The count is still 1 from the first click: choosing what is already chosen does not run the
  // handler.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Checked(group, 2), (std::vector<bool>{false, true}));
}

TEST(RadioGroupTest, RefreshShowsChangesMadeFromCode) {
  TRadioChoice choice({"a", "b"}, 0);
  TRadioGroup group("g", choice);
  // The group shows changes made from code when Refresh runs, and this handler is what calls it
  // here.
  choice.OnChange = [&] { group.Refresh(); };

  // An index out of range is brought to the nearest valid state: -5 shows no choice, and 9 shows
  // the last of the two, index 1.
  choice.SetItemIndex(-5);
  EXPECT_EQ(Checked(group, 2), (std::vector<bool>{false, false}));
  choice.SetItemIndex(9);
  EXPECT_EQ(Checked(group, 2), (std::vector<bool>{false, true}));
  choice.SetEnabled(false);
  EXPECT_FALSE(group.isEnabled());
}

TEST(RadioGroupTest, FillsTwoColumnsOneAfterTheOther) {
  TRadioChoice choice({"0", "1", "2", "3"}, 0);
  TRadioGroup group("g", choice);
  // Four choices make two rows: 0 and 1 down the left column, 2 and 3 down the right.
  group.resize(169, 73);
  group.show();  // a hidden widget is laid out when shown
  const auto place = [&](int i) { return group.Button(i)->geometry().topLeft(); };
  EXPECT_EQ(place(0).x(), place(1).x());
  EXPECT_EQ(place(2).x(), place(3).x());
  EXPECT_LT(place(0).x(), place(2).x());
  EXPECT_EQ(place(0).y(), place(2).y());
  EXPECT_LT(place(0).y(), place(1).y());
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(group.rect().contains(group.Button(i)->geometry())) << i;
}

// Up and Down run through the choices in order, round at the ends; Left and
// Right go to the same row of the other column. The key chooses, and the
// focus follows it.
TEST(RadioGroupTest, ArrowKeysChooseWithinTheGroup) {
  struct Case {
    int Count;
    int From;
    Qt::Key Key;
    int To;
  };
  // With four choices, Down from 1, the foot of the left column, goes to 2, the head of the right,
  // and Up from 0 wraps to 3. Right from 3 has no column to go to and stays. Two choices lie side
  // by side in one row, so Right from 0 gives 1.
  const Case cases[] = {
      {2, 0, Qt::Key_Right, 1}, {2, 1, Qt::Key_Left, 0},  {2, 0, Qt::Key_Down, 1},
      {2, 1, Qt::Key_Down, 0},  {2, 0, Qt::Key_Left, 0},  {4, 0, Qt::Key_Down, 1},
      {4, 1, Qt::Key_Down, 2},  {4, 0, Qt::Key_Up, 3},    {4, 0, Qt::Key_Right, 2},
      {4, 1, Qt::Key_Right, 3}, {4, 3, Qt::Key_Right, 3}, {4, 3, Qt::Key_Left, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Count << " choices, " << c.From << " key " << c.Key);
    std::vector<std::string> items;
    for (int i = 0; i < c.Count; ++i)
      items.push_back(std::to_string(i));
    TRadioChoice choice(items, c.From);
    int clicks = 0;
    choice.OnClick = [&] { ++clicks; };
    TRadioGroup group("g", choice);
    group.show();
    group.Button(c.From)->setFocus();
    QTest::keyClick(group.Button(c.From), c.Key);
    EXPECT_EQ(choice.ItemIndex(), c.To);
    // A key that leads nowhere must not run the handler.
    EXPECT_EQ(clicks, c.To == c.From ? 0 : 1);
    EXPECT_TRUE(group.Button(c.To)->isChecked());
    // QWidget::focusWidget() gives the child last focused, so this holds even if the window is not
    // active.
    EXPECT_EQ(group.focusWidget(), group.Button(c.To));
  }
}

// A choice that is unavailable is greyed, passed over by the arrow keys, and
// no Tab stop even while it is the one chosen.
TEST(RadioGroupTest, UnavailableChoiceIsPassedOver) {
  struct Case {
    int From;
    Qt::Key Key;
    int To;
  };
  const Case cases[] = {
      {0, Qt::Key_Down, 2}, {2, Qt::Key_Up, 0},   {3, Qt::Key_Down, 0},
      {2, Qt::Key_Down, 3}, {3, Qt::Key_Left, 3}, {0, Qt::Key_Up, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.From << " key " << c.Key);
    TRadioChoice choice({"0", "1", "2", "3"}, c.From);
    choice.SetItemEnabled(1, false);
    TRadioGroup group("g", choice);
    group.show();
    EXPECT_FALSE(group.Button(1)->isEnabled());
    group.Button(c.From)->setFocus();
    QTest::keyClick(group.Button(c.From), c.Key);
    EXPECT_EQ(choice.ItemIndex(), c.To);
    EXPECT_EQ(group.focusWidget(), group.Button(c.To));
  }
  TRadioChoice choice({"a", "b"}, 0);
  choice.SetItemEnabled(0, false);
  TRadioGroup group("g", choice);
  EXPECT_FALSE(group.Button(0)->focusPolicy() & Qt::TabFocus);
  EXPECT_TRUE(group.Button(1)->focusPolicy() & Qt::TabFocus);
}

// Only the chosen button takes Tab, or the first while none is chosen.
TEST(RadioGroupTest, IsOneTabStop) {
  TRadioChoice choice({"a", "b", "c"}, -1);
  TRadioGroup group("g", choice);
  choice.OnChange = [&] { group.Refresh(); };
  const auto stops = [&] {
    std::vector<bool> stops;
    for (int i = 0; i < 3; ++i)
      stops.push_back((group.Button(i)->focusPolicy() & Qt::TabFocus) != 0);
    return stops;
  };
  // With index -1 the first button takes Tab, or the keyboard could not reach the group.
  EXPECT_EQ(stops(), (std::vector<bool>{true, false, false}));
  // The stop moves from button 0 to button 2 through OnChange and Refresh.
  choice.SetItemIndex(2);
  EXPECT_EQ(stops(), (std::vector<bool>{false, false, true}));
}

}  // namespace
}  // namespace quillmar
