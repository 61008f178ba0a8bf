// SPDX-License-Identifier: MIT
#include "app/preference_form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <string_view>

#include "app/window_look.h"

namespace quillmar {

namespace {

using P = TPreference;

// A box of either layout: "code" holds a colour and a background colour, a
// category a colour and the italic and bold flags.
enum class TBoxLayout { Frame, Code, Category };

struct TBoxRow {
  const char* Name;
  const char* Caption;
  const char* Parent;  // nullptr: the window
  QRect Rect;
  TBoxLayout Layout;
  const char* Labels[2];
  P Values[3];  // Code: colour, background; Category: colour, italic, bold
};

// Rows in tab order.
const TBoxRow kBoxes[] = {
    {"DelphiGroupBox", "Delphi", nullptr, {8, 8, 585, 89}, TBoxLayout::Frame, {}, {}},
    {"DelphiCodeGroupBox",
     "code",
     "DelphiGroupBox",
     {8, 10, 177, 71},
     TBoxLayout::Code,
     {"Label1", "Label2"},
     {P::DelphiCodeColor, P::DelphiCodeBGColor}},
    {"ReservedWordsGroupBox",
     "reserved words",
     "DelphiGroupBox",
     {200, 10, 121, 71},
     TBoxLayout::Category,
     {"Label3"},
     {P::ReservedWordsColor, P::ReservedWordsItalic, P::ReservedWordsBold}},
    {"DirectivesGroupBox",
     "directives",
     "DelphiGroupBox",
     {328, 10, 121, 73},
     TBoxLayout::Category,
     {"Label4"},
     {P::DirectivesColor, P::DirectivesItalic, P::DirectivesBold}},
    {"CommentsGroupBox",
     "comments",
     "DelphiGroupBox",
     {456, 10, 121, 73},
     TBoxLayout::Category,
     {"Label5"},
     {P::CommentsColor, P::CommentsItalic, P::CommentsBold}},
    {"CGroupBox", "C/C++", nullptr, {8, 104, 457, 89}, TBoxLayout::Frame, {}, {}},
    {"GroupBox1",
     "code",
     "CGroupBox",
     {8, 10, 177, 71},
     TBoxLayout::Code,
     {"Label6", "Label7"},
     {P::CCodeColor, P::CCodeBGColor}},
    {"GroupBox2",
     "keyword",
     "CGroupBox",
     {200, 10, 121, 71},
     TBoxLayout::Category,
     {"Label8"},
     {P::KeywordColor, P::KeywordItalic, P::KeywordBold}},
    {"GroupBox4",
     "comment",
     "CGroupBox",
     {328, 10, 121, 73},
     TBoxLayout::Category,
     {"Label10"},
     {P::CommentColor, P::CommentItalic, P::CommentBold}},
};

// Places inside a box of each layout.
const QRect kColourLabel{8, 16, 25, 12};
const QRect kBackgroundLabel{8, 48, 87, 12};
const QRect kCodeColourEdit{104, 13, 65, 20};
const QRect kCodeBackgroundEdit{104, 44, 65, 20};
const QRect kCategoryColourEdit{40, 14, 65, 20};
const QRect kItalicCheckBox{8, 46, 47, 17};
const QRect kBoldCheckBox{64, 46, 47, 17};

const QRect kTabLengthLabel{480, 113, 51, 12};
const QRect kTabLengthEdit{544, 110, 41, 20};

QString ObjectNameOf(P value) {
  const TPreferenceInfo& info = PreferenceTable()[static_cast<std::size_t>(value)];
  const char* suffix = info.Kind == TPreferenceKind::Flag ? "CheckBox" : "Edit";
  return QString::fromLatin1(info.Name.data(), static_cast<int>(info.Name.size())) + suffix;
}

QLabel* AddLabel(const char* name, const QString& caption, const QRect& rect, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  // The substitute fonts run a pixel or two wider than the designed one; a
  // label may grow to the right, where nothing sits close, rather than clip.
  label->setGeometry(rect.x(), rect.y(), std::max(rect.width(), label->sizeHint().width()),
                     rect.height());
  return label;
}

}  // namespace

TPreferenceForm::TPreferenceForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("PreferenceForm");
  setWindowTitle("Preference");
  setFont(WindowFont());
  setFixedSize(606, 201);
  BuildControls();
  ShowValues();
}

void TPreferenceForm::BuildControls() {
  std::map<std::string_view, QWidget*> boxes;
  for (const TBoxRow& row : kBoxes) {
    QWidget* parent = row.Parent ? boxes.at(row.Parent) : this;
    auto* box = new QGroupBox(row.Caption, parent);
    box->setObjectName(row.Name);
    box->setGeometry(row.Rect);
    boxes[row.Name] = box;
    switch (row.Layout) {
      case TBoxLayout::Frame:
        break;
      case TBoxLayout::Code:
        AddLabel(row.Labels[0], "color", kColourLabel, box);
        AddLabel(row.Labels[1], "background color", kBackgroundLabel, box);
        AddEdit(row.Values[0], kCodeColourEdit, box);
        AddEdit(row.Values[1], kCodeBackgroundEdit, box);
        break;
      case TBoxLayout::Category: {
        AddLabel(row.Labels[0], "color", kColourLabel, box);
        AddEdit(row.Values[0], kCategoryColourEdit, box);
        QFont italic = font();
        italic.setItalic(true);
        AddCheckBox(row.Values[1], "italic", kItalicCheckBox, box)->setFont(italic);
        QFont bold = font();
        bold.setBold(true);
        AddCheckBox(row.Values[2], "bold", kBoldCheckBox, box)->setFont(bold);
        break;
      }
    }
  }
  AddLabel("Label9", "tab length", kTabLengthLabel, this);
  AddEdit(P::TabLength, kTabLengthEdit, this);

  // The rows are in tab order; state it outright rather than lean on the
  // creation order across nested boxes.
  for (std::size_t i = 1; i < FTabOrder.size(); ++i)
    setTabOrder(FTabOrder[i - 1], FTabOrder[i]);
}

QLineEdit* TPreferenceForm::AddEdit(P value, const QRect& rect, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(ObjectNameOf(value));
  edit->setGeometry(rect);
  // textEdited is the user's typing only, so showing a value never writes it back.
  connect(edit, &QLineEdit::textEdited, this, [this, value](const QString& text) {
    FValues.SetBoxText(value, text.toLocal8Bit().toStdString());
  });
  FEdits[value] = edit;
  FTabOrder.push_back(edit);
  return edit;
}

QCheckBox* TPreferenceForm::AddCheckBox(P value, const QString& caption, const QRect& rect,
                                        QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(ObjectNameOf(value));
  box->setGeometry(rect);
  connect(box, &QCheckBox::clicked, this,
          [this, value](bool ticked) { FValues.SetFlag(value, ticked); });
  FCheckBoxes[value] = box;
  FTabOrder.push_back(box);
  return box;
}

void TPreferenceForm::ShowValues() {
  for (auto [value, edit] : FEdits) {
    const QString text = QString::fromLocal8Bit(FValues.BoxText(value));
    if (edit->text() != text)
      edit->setText(text);
  }
  for (auto [value, box] : FCheckBoxes)
    box->setChecked(FValues.Flag(value));
}

void TPreferenceForm::showEvent(QShowEvent* event) {
  ShowValues();
  QDialog::showEvent(event);
}

void TPreferenceForm::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

}  // namespace quillmar
