// SPDX-License-Identifier: MIT
#include <QAccessible>
#include <QRadioButton>

#include "app/preference_form.h"
#include "app/radio_group.h"
#include "app_test_support.h"

// What assistive technology is told of each control, through the same
// interface the AT-SPI bridge reads.
namespace quillmar::test {
namespace {

// Checks the role, name and state that Qt's accessibility interface reports for the controls of
// the main and preference windows, and that a press made through that interface really changes a
// choice. Controls are found by object name, so renaming one in a form breaks its row here. Rows
// of expected values go through one shared helper; radio buttons, the language list and the
// uniqueness of names are checked separately.
struct TAccessibleRow {
  const char* Object;
  QAccessible::Role Role;
  const char* Name;
};

// An ASSERT that fails in here leaves only this helper: later rows go unchecked, while the calling
// test carries on. The trace adds the object name to a failure, which would otherwise not tell
// which row it came from.
void ExpectAccessible(QWidget& window, const std::vector<TAccessibleRow>& rows) {
  for (const TAccessibleRow& row : rows) {
    SCOPED_TRACE(row.Object);
    auto* widget = window.findChild<QWidget*>(row.Object);
    ASSERT_NE(widget, nullptr);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), row.Role);
    EXPECT_EQ(face->text(QAccessible::Name), QString(row.Name));
  }
}

class AccessibilityTest : public TAppTest {};

TEST_F(AccessibilityTest, MainWindowControlsHaveTheirRolesAndNames) {
  auto form = MakeForm();
  ExpectAccessible(*form, {
                              {"InputRadioGroup", QAccessible::Grouping, "Input from"},
                              {"OutputRadioGroup", QAccessible::Grouping, "Output to"},
                              {"HTMLRadioGroup", QAccessible::Grouping, "HTML version"},
                              {"FormatRadioGroup", QAccessible::Grouping, "Input language"},
                              {"CodeOnlyCheckBox", QAccessible::CheckBox, "code only"},
                              {"ExecButton", QAccessible::Button, "OK"},
                          });
  // The list of other languages: on Linux a combo box's name is its text,
  // and its label is told by a relation, which the AT-SPI bridge hands on.
  QAccessibleInterface* list =
      QAccessible::queryAccessibleInterface(form->findChild<QWidget*>("OtherLanguageBox"));
  EXPECT_EQ(list->role(), QAccessible::ComboBox);
  EXPECT_EQ(list->text(QAccessible::Value), "by file name");
  // Asks for Label relations alone; each result pairs the related interface with the kind of
  // relation. The size is asserted first because the next check reads element 0.
  const auto labels = list->relations(QAccessible::Label);
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0].first->text(QAccessible::Name), "Other:");
  // Labels stand in button order, as their position is passed to Button(i), and the first of each
  // group must be the one a new window has chosen.
  const std::vector<std::pair<const char*, std::vector<QString>>> groups = {
      {"InputRadioGroup", {"Clipboard", "D&D"}},
      {"OutputRadioGroup", {"Clipboard", "File"}},
      {"HTMLRadioGroup", {"HTML3.2", "HTML4.01", "xhtml1.0", "xhtml1.1", "HTML5"}},
      {"FormatRadioGroup", {"C/C++", "Delphi", "Other"}},
  };
  for (const auto& [name, items] : groups) {
    auto* group = form->findChild<TRadioGroup*>(name);
    // Runs over the expected labels, not the group's buttons, so a button added to a group is
    // covered only once its label is listed above.
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      SCOPED_TRACE(items[i].toStdString());
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(group->Button(i));
      EXPECT_EQ(face->role(), QAccessible::RadioButton);
      EXPECT_EQ(face->text(QAccessible::Name), items[i]);
      EXPECT_TRUE(face->state().checkable);
      // Exactly the first button may be checked: in HTMLRadioGroup "HTML3.2" reports true and the
      // other four false.
      EXPECT_EQ(face->state().checked, i == 0);
    }
  }
}

TEST_F(AccessibilityTest, RadioButtonPressActionChooses) {
  auto form = MakeForm();
  auto* group = form->findChild<TRadioGroup*>("HTMLRadioGroup");
  // Index 2 is "xhtml1.0". A new window starts at index 0, so the checks below cannot pass unless
  // the press did something.
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(group->Button(2));
  ASSERT_NE(face->actionInterface(), nullptr);
  face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // The stored choice and the button's reported state are both checked, since either could change
  // without the other. No events are processed in between by the test, so the press must have
  // taken effect when doAction returns.
  EXPECT_EQ(form->Choices().Html.ItemIndex(), 2);
  EXPECT_TRUE(face->state().checked);
}

TEST_F(AccessibilityTest, PreferenceControlsHaveTheirRolesAndNames) {
  auto form = MakeForm();
  TPreferenceForm& preferences = form->PreferenceForm();
  // A selection covering each sort of control, not the full set. The names carry the language
  // where two would otherwise clash, as in "C/C++ comment colour" and "Delphi comments colour",
  // which the uniqueness check below relies on.
  std::vector<TAccessibleRow> rows = {
      {"DelphiCodeColorEdit", QAccessible::EditableText, "Delphi code colour"},
      {"DelphiCodeBGColorEdit", QAccessible::EditableText, "Delphi code background colour"},
      {"CCodeColorEdit", QAccessible::EditableText, "C/C++ code colour"},
      {"CCodeBGColorEdit", QAccessible::EditableText, "C/C++ code background colour"},
      {"ReservedWordsColorEdit", QAccessible::EditableText, "reserved words colour"},
      {"DirectivesColorEdit", QAccessible::EditableText, "directives colour"},
      {"CommentsColorEdit", QAccessible::EditableText, "Delphi comments colour"},
      {"KeywordColorEdit", QAccessible::EditableText, "keyword colour"},
      {"CommentColorEdit", QAccessible::EditableText, "C/C++ comment colour"},
      {"KeywordColorSwatch", QAccessible::Button, "pick keyword colour"},
      {"DelphiCodeBGColorSwatch", QAccessible::Button, "pick Delphi code background colour"},
      {"ReservedWordsItalicCheckBox", QAccessible::CheckBox, "reserved words italic"},
      {"CommentBoldCheckBox", QAccessible::CheckBox, "C/C++ comment bold"},
      {"TabLengthEdit", QAccessible::EditableText, "tab length"},
      {"DelphiGroupBox", QAccessible::Grouping, "Delphi"},
      {"GroupBox2", QAccessible::Grouping, "keyword"},
      {"StringColorEdit", QAccessible::EditableText, "C/C++ string colour"},
      {"StringsBoldCheckBox", QAccessible::CheckBox, "Delphi strings bold"},
      {"CompilerDirectivesGroupBox", QAccessible::Grouping, "compiler directives"},
      {"PageBGColorEdit", QAccessible::EditableText, "page background colour"},
      {"PageBGColorSwatch", QAccessible::Button, "pick page background colour"},
      {"LineNumberColorEdit", QAccessible::EditableText, "line numbers colour"},
      {"LineNumberColorSwatch", QAccessible::Button, "pick line numbers colour"},
      {"OtherGroupBox", QAccessible::Grouping, "other languages"},
      {"TypeGroupBox", QAccessible::Grouping, "types"},
      {"TypeColorEdit", QAccessible::EditableText, "types colour"},
      {"SpecialCharColorSwatch", QAccessible::Button, "pick escapes colour"},
      {"DeletionItalicCheckBox", QAccessible::CheckBox, "deletions italic"},
  };
  ExpectAccessible(preferences, rows);
  // No two controls share a name.
  QStringList names;
  for (QWidget* widget : preferences.findChildren<QWidget*>()) {
    // TabFocus is a single bit that StrongFocus and WheelFocus include, so the mask catches those
    // policies too; widgets with NoFocus or ClickFocus are left out.
    if (widget->focusPolicy() & Qt::TabFocus)
      names.append(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name));
  }
  // The number fits the preference table: 28 colours with an edit and a swatch each make 56, 44
  // flags have a check box each, and the tab length adds one. A new colour with two flags would
  // raise it by 4.
  EXPECT_EQ(names.size(), 101);
  // Shortens the list in place, so an unchanged size proves the names distinct. Two controls with
  // an empty name would count as duplicates as well.
  names.removeDuplicates();
  EXPECT_EQ(names.size(), 101);
}

}  // namespace
}  // namespace quillmar::test
