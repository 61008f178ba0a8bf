// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QtTest/QTest>

#include "app/colour_swatch.h"
#include "app/preference_form.h"
#include "app_test_support.h"

namespace quillmar::test {
namespace {

// Drives a real preference form with simulated clicks, keys and pastes, and checks that its
// controls, the record behind them and the colour swatches stay in step. Controls are found by
// object name, made from the value's name in the preference table plus "CheckBox" for a flag or
// "Edit" for text, so "KeywordBold" leads to "KeywordBoldCheckBox". A test acts on a control and
// then reads the record through Values(), or sets the record and then looks at the control.
QString ControlName(const TPreferenceInfo& info) {
  return QString::fromLatin1(info.Name.data(), static_cast<int>(info.Name.size())) +
         (info.Kind == TPreferenceKind::Flag ? "CheckBox" : "Edit");
}

class PreferenceFormTest : public ::testing::Test {
 protected:
  // Google Test builds a new fixture for each test, so edits made in one never reach the next, and
  // each starts with the form already open.
  PreferenceFormTest() { Form.show(); }

  // The name must be the control's exact object name: findChild gives null when nothing matches.
  QLineEdit* Edit(const char* name) { return Form.findChild<QLineEdit*>(name); }

  TPreferenceForm Form;
};

// Every one of the twenty controls is wired to its own value, both ways.
TEST_F(PreferenceFormTest, EachControlShowsAndEditsItsOwnValue) {
  TPreferenceValues& values = Form.Values();
  for (const TPreferenceInfo& info : PreferenceTable()) {
    SCOPED_TRACE(info.Name);
    const QString name = ControlName(info);
    if (info.Kind == TPreferenceKind::Flag) {
      auto* box = Form.findChild<QCheckBox*>(name);
      ASSERT_NE(box, nullptr);
      // Read first so that the check holds whatever the flag's default is: the click has to turn
      // it into its opposite.
      const bool before = values.Flag(info.Value);
      EXPECT_EQ(box->isChecked(), before);
      QTest::mouseClick(box, Qt::LeftButton);
      EXPECT_EQ(values.Flag(info.Value), !before);
    } else {
      auto* edit = Form.findChild<QLineEdit*>(name);
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(edit->text().toStdString(), values.BoxText(info.Value));
      edit->selectAll();
      // The first key replaces the selected text. Each box gets a text of its own, such as
      // "xTabLengthEdit", so that two boxes wired to one value show up in the second pass.
      QTest::keyClicks(edit, "x" + name);
      EXPECT_EQ(values.BoxText(info.Value), ("x" + name).toStdString());
    }
  }
  // Nothing else changed under the clicks and keys: each value holds its own.
  for (const TPreferenceInfo& info : PreferenceTable()) {
    if (info.Kind != TPreferenceKind::Flag) {
      EXPECT_EQ(values.BoxText(info.Value), ("x" + ControlName(info)).toStdString());
    }
  }
}

TEST_F(PreferenceFormTest, EveryKeystrokeIsInForceAtOnce) {
  QLineEdit* edit = Edit("KeywordColorEdit");
  // Typed without selecting first, so the exact "#12" below also depends on the box starting out
  // empty.
  QTest::keyClicks(edit, "#12");
  EXPECT_EQ(Form.Values().KeywordColor(), "#12");
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(Form.Values().KeywordColor(), "#1");
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  // Empty: the read falls back, the box stays empty.
  EXPECT_EQ(Form.Values().KeywordColor(), Form.Values().CCodeColor());
  EXPECT_EQ(edit->text(), "");
  // BoxText() gives what the box holds, while KeywordColor() gives the colour in force; with an
  // empty box the two differ.
  EXPECT_EQ(Form.Values().BoxText(TPreference::KeywordColor), "");
}

TEST_F(PreferenceFormTest, PasteOfSeveralLinesKeepsTheFirst) {
  QLineEdit* edit = Edit("KeywordColorEdit");
  // One case for each line ending: LF, CRLF with nothing after it, and a lone CR. The box is
  // cleared before each paste, or the texts would add up.
  for (const char* pasted : {"#ff0000\n#00ff00", "#ff0000\r\n", "#ff0000\rblue"}) {
    SCOPED_TRACE(pasted);
    edit->clear();
    QGuiApplication::clipboard()->setText(QString::fromLatin1(pasted));
    edit->paste();
    EXPECT_EQ(edit->text(), "#ff0000");
    EXPECT_EQ(Form.Values().BoxText(TPreference::KeywordColor), "#ff0000");
  }
}

TEST_F(PreferenceFormTest, ShowingAgainDisplaysTheRecordAsItStands) {
  Form.close();
  EXPECT_FALSE(Form.isVisible());
  // These go to the record directly, past the controls, while the form is closed.
  Form.Values().SetDelphiCodeBGColor("");
  Form.Values().SetCommentsBold(true);
  Form.show();
  EXPECT_EQ(Edit("DelphiCodeBGColorEdit")->text(), "");
  EXPECT_TRUE(Form.findChild<QCheckBox*>("CommentsBoldCheckBox")->isChecked());
  // The empty background box still reads as white: the fallback applies to the read and is not
  // written into the box.
  EXPECT_EQ(Form.Values().DelphiCodeBGColor(), "#FFFFFF");
}

TEST_F(PreferenceFormTest, SwatchPicksAColourIntoItsBoxAsHex) {
  QLineEdit* edit = Edit("KeywordColorEdit");
  auto* swatch = Form.findChild<TColourSwatch*>("KeywordColorSwatch");
  ASSERT_NE(swatch, nullptr);
  struct Case {
    const char* Name;
    bool Accept;
    QString After;
  };
  // The cancelled case must come first. It leaves the box empty, so the second dialog opens on the
  // fallback too; after "chosen" the box holds a colour of its own.
  const Case cases[] = {
      {"cancelled", false, ""},
      {"chosen", true, "#12abef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starts as an invalid colour, which does not equal black, so the check below fails if no
    // dialog was opened.
    QColor opened;
    TModalCloser closer([&](QWidget* modal) {
      auto* dialog = qobject_cast<QColorDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      opened = dialog->currentColor();
      // Set in both cases, so "cancelled" shows that a colour selected but not accepted is
      // dropped.
      dialog->setCurrentColor(QColor(0x12, 0xab, 0xef));
      if (c.Accept)
        dialog->accept();
    });
    QTest::mouseClick(swatch, Qt::LeftButton);
    // The empty box opens on its fallback, the C/C++ code colour.
    EXPECT_EQ(opened, QColor("#000000"));
    EXPECT_EQ(edit->text(), c.After);
    EXPECT_EQ(QString::fromStdString(Form.Values().BoxText(TPreference::KeywordColor)), c.After);
  }
  EXPECT_EQ(swatch->Colour(), QColor(0x12, 0xab, 0xef));
  // A pick is an edit like any other: Undo takes it back.
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  // One Undo has to lead from "#12abef" back to empty. QLineEdit::setText() would clear the undo
  // history, so a pick entered that way would fail here.
  EXPECT_EQ(Form.Values().BoxText(TPreference::KeywordColor), "");
}

TEST_F(PreferenceFormTest, TextThatIsNoColourIsMarkedAndKept) {
  struct Case {
    QString Typed;
    bool Marked;
  };
  const Case cases[] = {
      {"#12345", true}, {"zz", true},    {"#00ff00", false},
      {"red", false},   {"#FFF", false}, {"", false},  // empty: the fallback
  };
  QLineEdit* edit = Edit("CommentColorEdit");
  auto* swatch = Form.findChild<TColourSwatch*>("CommentColorSwatch");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed.toStdString());
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // Each key is judged anew: "#00ff00" passes through "#00ff" and "#00ff0", which are no
    // colours, so the mark must also go away again. For the empty case no key is sent and the
    // Delete above decides.
    QTest::keyClicks(edit, c.Typed);
    EXPECT_EQ(Form.Values().BoxText(TPreference::CommentColor), c.Typed.toStdString());
    EXPECT_EQ(edit->toolTip(), c.Marked ? "not a colour" : "");
    EXPECT_EQ(edit->palette().color(QPalette::Text) == Qt::red, c.Marked);
    EXPECT_EQ(swatch->Colour().isValid(), !c.Marked);
  }
}

// An empty box shows the colour it falls back to, which follows the box it
// falls back on.
TEST_F(PreferenceFormTest, SwatchOfAnEmptyBoxShowsItsFallback) {
  // The keyword box itself is never touched; only the C code colour it falls back on is edited.
  auto* swatch = Form.findChild<TColourSwatch*>("KeywordColorSwatch");
  QLineEdit* code = Edit("CCodeColorEdit");
  code->selectAll();
  QTest::keyClicks(code, "#abcdef");
  EXPECT_EQ(swatch->Colour(), QColor("#abcdef"));
}

TEST_F(PreferenceFormTest, EnterAndEscapeDoNotCloseIt) {
  QLineEdit* edit = Edit("TabLengthEdit");
  edit->setFocus();
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    QTest::keyClick(edit, key);
    EXPECT_TRUE(Form.isVisible()) << key;
  }
  // The keys must not alter the text either: the tab length keeps its default.
  EXPECT_EQ(Form.Values().TabLength(), "4");
}

TEST_F(PreferenceFormTest, TabGoesThroughTheBoxesInTheirOrder) {
  // Each colour box is followed by its swatch button.
  std::vector<QString> expected = {
      "DelphiCodeColorEdit",
      "DelphiCodeColorSwatch",
      "DelphiCodeBGColorEdit",
      "DelphiCodeBGColorSwatch",
      "ReservedWordsColorEdit",
      "ReservedWordsColorSwatch",
      "ReservedWordsItalicCheckBox",
      "ReservedWordsBoldCheckBox",
      "DirectivesColorEdit",
      "DirectivesColorSwatch",
      "DirectivesItalicCheckBox",
      "DirectivesBoldCheckBox",
      "CommentsColorEdit",
      "CommentsColorSwatch",
      "CommentsItalicCheckBox",
      "CommentsBoldCheckBox",
      "StringsColorEdit",
      "StringsColorSwatch",
      "StringsItalicCheckBox",
      "StringsBoldCheckBox",
      "NumbersColorEdit",
      "NumbersColorSwatch",
      "NumbersItalicCheckBox",
      "NumbersBoldCheckBox",
      "CompilerDirectivesColorEdit",
      "CompilerDirectivesColorSwatch",
      "CompilerDirectivesItalicCheckBox",
      "CompilerDirectivesBoldCheckBox",
      "CCodeColorEdit",
      "CCodeColorSwatch",
      "CCodeBGColorEdit",
      "CCodeBGColorSwatch",
      "KeywordColorEdit",
      "KeywordColorSwatch",
      "KeywordItalicCheckBox",
      "KeywordBoldCheckBox",
      "CommentColorEdit",
      "CommentColorSwatch",
      "CommentItalicCheckBox",
      "CommentBoldCheckBox",
      "StringColorEdit",
      "StringColorSwatch",
      "StringItalicCheckBox",
      "StringBoldCheckBox",
      "NumberColorEdit",
      "NumberColorSwatch",
      "NumberItalicCheckBox",
      "NumberBoldCheckBox",
      "PreprocessorColorEdit",
      "PreprocessorColorSwatch",
      "PreprocessorItalicCheckBox",
      "PreprocessorBoldCheckBox",
      "TabLengthEdit",
      "PageBGColorEdit",
      "PageBGColorSwatch",
      "LineNumberColorEdit",
      "LineNumberColorSwatch",
  };
  // Then the other languages' boxes, to the right.
  for (const char* kind : {"Type", "Function", "Identifier", "Constant", "SpecialChar", "Error",
                           "Note", "Link", "Markup", "Insertion", "Deletion"})
    for (const char* control : {"ColorEdit", "ColorSwatch", "ItalicCheckBox", "BoldCheckBox"})
      expected.push_back(QString(kind) + control);
  std::vector<QString> order;
  QWidget* widget = Edit("DelphiCodeColorEdit");
  do {
    // The focus chain also holds widgets that Tab skips, so only those that accept Tab focus are
    // recorded.
    if (widget->focusPolicy() & Qt::TabFocus)
      order.push_back(widget->objectName());
    // The chain is a ring, so the walk ends back at the first box. It also stops once one name
    // more than expected is recorded, which is enough to make the comparison fail.
    widget = widget->nextInFocusChain();
  } while (widget != Edit("DelphiCodeColorEdit") && order.size() <= expected.size());
  EXPECT_EQ(order, expected);
}

TEST_F(PreferenceFormTest, EmphasisBoxesShowTheirCaptionInThatStyle) {
  for (const TPreferenceInfo& info : PreferenceTable()) {
    if (info.Kind != TPreferenceKind::Flag)
      continue;
    auto* box = Form.findChild<QCheckBox*>(ControlName(info));
    // A flag not ending in "Italic" is taken for a bold one, so a flag of any third kind would
    // need its own case here.
    const bool italic = info.Name.ends_with("Italic");
    EXPECT_EQ(box->text(), italic ? "italic" : "bold");
    EXPECT_EQ(box->font().italic(), italic) << info.Name;
    EXPECT_EQ(box->font().bold(), !italic) << info.Name;
  }
}

TEST_F(PreferenceFormTest, IsAFixedOrdinaryWindowAlsoBesideAnOnTopOne) {
  QMainWindow owner(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
  // Declared after its owner so that it is destroyed first; a QWidget deletes the children it
  // still has, and this one is on the stack.
  TPreferenceForm form(&owner);
  EXPECT_TRUE(form.isWindow());
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  // As big as the style and the font need, never smaller than designed.
  form.show();
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_GE(form.width(), 606);
  EXPECT_GE(form.height(), 201);
  EXPECT_EQ(form.windowTitle(), "Preference");
}

}  // namespace
}  // namespace quillmar::test
