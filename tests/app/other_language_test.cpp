// SPDX-License-Identifier: MIT
// The input language "Other": the list of the desktop's languages beside the
// language group, what it converts by, and how the choice is kept.
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest/QTest>

#include "app/radio_group.h"
#include "app_test_support.h"
#include "settings/ini_file.h"

namespace quillmar::test {
namespace {

constexpr int kOther = TMainChoices::kOtherLanguage;

// A comment line and a Python keyword: a Python or a shell definition marks
// the comment, Python alone the keyword, and C/C++ neither.
const char* const kScript = "# note\r\ndef f(): pass\r\n";
const char* const kMarkedComment = "<font color=\"#000077\"># note</font>";
const char* const kMarkedDef = "<b>def</b>";

class OtherLanguageTest : public TAppTest {
 protected:
  void SetUp() override {
    if (!DefinitionsSupported() || !TDefinitionFiles::System().WithId("python3") ||
        !TDefinitionFiles::System().WithId("sh"))
      GTEST_SKIP() << "the desktop's python3 and sh definitions are not installed ("
                   << kDefinitionsPackage << ")";
  }

  // What the list calls python3 ("Python").
  static QString PythonName() {
    return QString::fromStdString(TDefinitionFiles::System().WithId("python3")->Name);
  }
  static QComboBox* List(TMainForm& form) {
    auto* list = form.findChild<QComboBox*>("OtherLanguageBox");
    EXPECT_NE(list, nullptr);
    return list;
  }
  static QRadioButton* LanguageButton(TMainForm& form, int index) {
    return form.findChild<TRadioGroup*>("FormatRadioGroup")->Button(index);
  }
  static void ChooseLanguage(TMainForm& form, int index) {
    QTest::mouseClick(LanguageButton(form, index), Qt::LeftButton);
  }
  static void Pick(TMainForm& form, const char* id) {
    QComboBox* list = List(form);
    const int index = list->findData(QString(id));
    ASSERT_GE(index, 0) << id;
    list->setCurrentIndex(index);
  }
  static QString ConvertClipboard(TMainForm& form, const QString& text) {
    SetClipboardText(text);
    QTest::mouseClick(form.findChild<QWidget*>("ExecButton"), Qt::LeftButton);
    return ClipboardText();
  }
  // The file dropped, its result on the clipboard.
  QString ConvertDropped(TMainForm& form, const std::string& name, const std::string& text) {
    const auto source = Folder().Write("dropped/" + name, text);
    SetClipboardText("untouched");
    EXPECT_TRUE(DropFiles(form, {source}));
    std::filesystem::remove(source);
    return ClipboardText();
  }
};

struct TMarks {
  bool Comment, Def;
};

void ExpectMarks(const QString& result, TMarks marks) {
  EXPECT_EQ(result.contains(kMarkedComment), marks.Comment) << result.toStdString();
  EXPECT_EQ(result.contains(kMarkedDef), marks.Def) << result.toStdString();
}

constexpr TMarks kPython{true, true};
constexpr TMarks kShell{true, false};
constexpr TMarks kC{false, false};

// A definition chosen converts the clipboard and every dropped file, whatever
// its name; the list is greyed but while "Other" is chosen.
TEST_F(OtherLanguageTest, ChosenDefinitionConvertsClipboardAndDrops) {
  auto form = MakeForm();
  QComboBox* list = List(*form);
  EXPECT_FALSE(list->isEnabled());
  EXPECT_FALSE(form->findChild<QLabel*>("OtherLanguageLabel")->isEnabled());
  ChooseLanguage(*form, kOther);
  EXPECT_TRUE(list->isEnabled());
  EXPECT_TRUE(form->findChild<QLabel*>("OtherLanguageLabel")->isEnabled());
  Pick(*form, "python3");
  EXPECT_EQ(form->Choices().OtherLanguage(), "python3");

  ExpectMarks(ConvertClipboard(*form, kScript), kPython);
  EXPECT_TRUE(form->StatusText().startsWith("Convert Finish ("))
      << form->StatusText().toStdString();
  ExpectMarks(ConvertDropped(*form, "a.cpp", kScript), kPython);
  ExpectMarks(ConvertDropped(*form, "b.sh", kScript), kPython);

  // Back to C/C++: as it always was, the list greyed and its pick kept.
  ChooseLanguage(*form, 0);
  EXPECT_FALSE(list->isEnabled());
  EXPECT_EQ(form->Choices().OtherLanguage(), "python3");
  ExpectMarks(ConvertClipboard(*form, kScript), kC);
  ExpectMarks(ConvertDropped(*form, "tally.py", kScript), kC);
}

// "by file name": a dropped file's language by its name, then its first line,
// else C/C++; the clipboard's by its first line, else C/C++.
TEST_F(OtherLanguageTest, ByFileNamePicksEachSourcesLanguage) {
  struct Case {
    const char* Name;  // of the dropped file; none: the clipboard
    std::string Text;
    TMarks Marks;
  };
  const std::string shell = std::string("#!/bin/sh\r\n") + kScript;
  const std::string python = std::string("#!/usr/bin/env python3\r\n") + kScript;
  const Case cases[] = {
      {"tally.py", kScript, kPython},
      {"a.cpp", python, kC},  // the name goes first
      {"build", shell, kShell},
      {"build", python, kPython},
      {"notes.quillmar-none", kScript, kC},
      {nullptr, python, kPython},
      {nullptr, shell, kShell},
      {nullptr, kScript, kC},
  };
  auto form = MakeForm();
  ChooseLanguage(*form, kOther);
  EXPECT_EQ(List(*form)->currentText(), "by file name");
  EXPECT_EQ(form->Choices().OtherLanguage(), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name ? c.Name : "clipboard");
    SCOPED_TRACE(c.Text);
    ExpectMarks(c.Name ? ConvertDropped(*form, c.Name, c.Text)
                       : ConvertClipboard(*form, QString::fromStdString(c.Text)),
                c.Marks);
  }
}

TEST_F(OtherLanguageTest, ChoiceIsKeptInTheSettings) {
  {
    auto form = MakeForm();
    ChooseLanguage(*form, kOther);
    Pick(*form, "python3");
  }
  TIniFile ini(SettingsFile());
  EXPECT_EQ(ini.ReadInteger("Main", "Language", -9), kOther);
  EXPECT_EQ(ini.ReadString("Main", "OtherLanguage", "\n"), "python3");

  struct Case {
    const char* Main;
    int Language;
    QString Shown;  // the list's text
    bool Enabled;
  };
  const Case cases[] = {
      {"Language=2\r\nOtherLanguage=python3", kOther, PythonName(), true},
      {"Language=2", kOther, "by file name", true},
      // Past the languages is Delphi, as it always was, not the new last one.
      {"Language=3\r\nOtherLanguage=python3", 1, PythonName(), false},
      {"Language=9", 1, "by file name", false},
      // One no longer installed stays the choice, shown by its id.
      {"Language=2\r\nOtherLanguage=gone-language", kOther, "gone-language", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Main);
    Folder().Write("quillmar.ini", std::string("[Main]\r\n") + c.Main + "\r\n");
    auto form = MakeForm();
    EXPECT_EQ(form->Choices().Language.ItemIndex(), c.Language);
    EXPECT_TRUE(LanguageButton(*form, c.Language)->isChecked());
    EXPECT_EQ(List(*form)->currentText(), c.Shown);
    EXPECT_EQ(List(*form)->isEnabled(), c.Enabled);
  }
}

// Any part of a name, in any letter case, narrows the list to the names that
// hold it; a name typed whole chooses it, and text that names none gives way
// to the chosen one when the list is left.
TEST_F(OtherLanguageTest, TypingNarrowsTheList) {
  auto form = MakeForm();
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  ChooseLanguage(*form, kOther);
  QComboBox* list = List(*form);
  QLineEdit* edit = list->lineEdit();
  list->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, "YTHO");
  QCompleter* completer = list->completer();
  ASSERT_NE(completer, nullptr);
  EXPECT_TRUE(completer->popup()->isVisible());
  const int narrowed = completer->completionCount();
  EXPECT_GE(narrowed, 1);
  EXPECT_LT(narrowed, list->count() / 4);
  QStringList shown;
  for (int row = 0; row < narrowed; ++row) {
    completer->setCurrentRow(row);
    shown.append(completer->currentCompletion());
    EXPECT_TRUE(completer->currentCompletion().contains("ytho", Qt::CaseInsensitive))
        << completer->currentCompletion().toStdString();
  }
  EXPECT_TRUE(shown.contains(PythonName())) << shown.join(", ").toStdString();

  // Down to the first of them, and Return chooses it.
  QTest::keyClick(completer->popup(), Qt::Key_Down);
  QTest::keyClick(completer->popup(), Qt::Key_Return);
  EXPECT_FALSE(completer->popup()->isVisible());
  EXPECT_EQ(list->currentText(), shown.front());
  EXPECT_EQ(QString::fromStdString(form->Choices().OtherLanguage()),
            list->itemData(list->findText(shown.front())).toString());

  edit->selectAll();
  QTest::keyClicks(edit, PythonName().toUpper());
  completer->popup()->hide();
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(form->Choices().OtherLanguage(), "python3");
  EXPECT_EQ(list->currentText(), PythonName());

  edit->selectAll();
  QTest::keyClicks(edit, "no such language");
  completer->popup()->hide();
  form->findChild<QWidget*>("ExecButton")->setFocus();
  EXPECT_EQ(form->Choices().OtherLanguage(), "python3");
  EXPECT_EQ(list->currentText(), PythonName());
}

// A folder of definitions that say no more of themselves than the list shows.
std::filesystem::path WriteDefinitions(const TTempFolder& folder) {
  struct Row {
    const char* Id;
    const char* Name;
    bool Hidden;
  };
  const Row rows[] = {
      {"notes-b", "Notes", false}, {"awk", "awk", false},     {"notes-a", "notes", false},
      {"base", "Base", true},      {"cpp", "C++", false},     {"pascal", "Pascal", false},
      {"zed", "Zed", false},       {"bash", "Bourne", false},
  };
  for (const Row& row : rows)
    folder.Write(std::string("langs/") + row.Id + ".lang",
                 std::string("<?xml version=\"1.0\"?>\n<language id=\"") + row.Id + "\" name=\"" +
                     row.Name + "\" version=\"2.0\"" + (row.Hidden ? " hidden=\"true\"" : "") +
                     "><definitions/></language>\n");
  return folder / "langs";
}

// Every language of its own that the own scanners do not serve, by name in
// any letter case, with the id beside a name that two share.
TEST_F(OtherLanguageTest, ListOffersTheLanguagesByName) {
  const TDefinitionFiles definitions({WriteDefinitions(Folder())});
  TMainForm form(SettingsFile(), DataFolder(), definitions);
  QStringList items;
  for (int i = 0; i < List(form)->count(); ++i)
    items.append(List(form)->itemText(i));
  EXPECT_EQ(items, (QStringList{"by file name", "awk", "Bourne", "notes (notes-a)",
                                "Notes (notes-b)", "Zed"}));
  EXPECT_EQ(List(form)->itemData(2).toString(), "bash");
}

class OtherLanguageWithoutDefinitionsTest : public TAppTest {};

// Without the desktop's definitions "Other" is greyed and says what it needs.
TEST_F(OtherLanguageWithoutDefinitionsTest, OtherIsGreyedAndSaysWhatItNeeds) {
  const TDefinitionFiles none;
  TMainForm form(SettingsFile(), DataFolder(), none);
  form.show();
  QRadioButton* other = form.findChild<TRadioGroup*>("FormatRadioGroup")->Button(kOther);
  const QString needs = "Other languages need the package libgtksourceview-5-common";
  EXPECT_FALSE(other->isEnabled());
  EXPECT_EQ(other->toolTip(), needs);
  auto* list = form.findChild<QComboBox*>("OtherLanguageBox");
  EXPECT_FALSE(list->isEnabled());
  EXPECT_EQ(list->toolTip(), needs);
  EXPECT_EQ(list->count(), 1);
  EXPECT_TRUE(form.findChild<TRadioGroup*>("FormatRadioGroup")->Button(0)->isEnabled());
}

}  // namespace
}  // namespace quillmar::test
