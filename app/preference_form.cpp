// SPDX-License-Identifier: MIT
#include "app/preference_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "app/colour_swatch.h"
#include "app/window_look.h"
#include "convert/markup.h"

namespace quillmar {

namespace {

using P = TPreference;

// A box of either layout: "code" holds a colour and a background colour, a
// category a colour and the italic and bold flags.
enum class TBoxLayout { Frame, Code, Category };

// The designed window, in pixels. The boxes keep these places relative to one
// another, these gaps and at least these sizes; where the style and the font
// need more room, a box grows, and the boxes around it move.
struct TBoxRow {
  const char* Name;
  const char* Caption;
  const char* Parent;  // nullptr: the window
  QRect Rect;
  TBoxLayout Layout;
  const char* Labels[2];
  P Values[3];  // Code: colour, background; Category: colour, italic, bold
  // What a screen reader says of the box's controls; it names the language
  // where the two languages' boxes would sound alike.
  const char* Subject;
  // In its frame: 0 the categories of old, 1 those marked on request; in the
  // other languages' frame the lines of boxes below its note, from 1.
  int Line = 0;
};

// Rows in tab order.
const TBoxRow kBoxes[] = {
    {"DelphiGroupBox", "Delphi", nullptr, {8, 8, 585, 89}, TBoxLayout::Frame, {}, {}, "Delphi"},
    {"DelphiCodeGroupBox",
     "code",
     "DelphiGroupBox",
     {8, 10, 177, 71},
     TBoxLayout::Code,
     {"Label1", "Label2"},
     {P::DelphiCodeColor, P::DelphiCodeBGColor},
     "Delphi code"},
    {"ReservedWordsGroupBox",
     "reserved words",
     "DelphiGroupBox",
     {200, 10, 121, 71},
     TBoxLayout::Category,
     {"Label3"},
     {P::ReservedWordsColor, P::ReservedWordsItalic, P::ReservedWordsBold},
     "reserved words"},
    {"DirectivesGroupBox",
     "directives",
     "DelphiGroupBox",
     {328, 10, 121, 73},
     TBoxLayout::Category,
     {"Label4"},
     {P::DirectivesColor, P::DirectivesItalic, P::DirectivesBold},
     "directives"},
    {"CommentsGroupBox",
     "comments",
     "DelphiGroupBox",
     {456, 10, 121, 73},
     TBoxLayout::Category,
     {"Label5"},
     {P::CommentsColor, P::CommentsItalic, P::CommentsBold},
     "Delphi comments"},
    {"StringsGroupBox",
     "strings",
     "DelphiGroupBox",
     {8, 90, 121, 73},
     TBoxLayout::Category,
     {"Label11"},
     {P::StringsColor, P::StringsItalic, P::StringsBold},
     "Delphi strings",
     1},
    {"NumbersGroupBox",
     "numbers",
     "DelphiGroupBox",
     {136, 90, 121, 73},
     TBoxLayout::Category,
     {"Label12"},
     {P::NumbersColor, P::NumbersItalic, P::NumbersBold},
     "Delphi numbers",
     1},
    {"CompilerDirectivesGroupBox",
     "compiler directives",
     "DelphiGroupBox",
     {264, 90, 121, 73},
     TBoxLayout::Category,
     {"Label13"},
     {P::CompilerDirectivesColor, P::CompilerDirectivesItalic, P::CompilerDirectivesBold},
     "compiler directives",
     1},
    {"CGroupBox", "C/C++", nullptr, {8, 104, 457, 89}, TBoxLayout::Frame, {}, {}, "C/C++"},
    {"GroupBox1",
     "code",
     "CGroupBox",
     {8, 10, 177, 71},
     TBoxLayout::Code,
     {"Label6", "Label7"},
     {P::CCodeColor, P::CCodeBGColor},
     "C/C++ code"},
    {"GroupBox2",
     "keyword",
     "CGroupBox",
     {200, 10, 121, 71},
     TBoxLayout::Category,
     {"Label8"},
     {P::KeywordColor, P::KeywordItalic, P::KeywordBold},
     "keyword"},
    {"GroupBox4",
     "comment",
     "CGroupBox",
     {328, 10, 121, 73},
     TBoxLayout::Category,
     {"Label10"},
     {P::CommentColor, P::CommentItalic, P::CommentBold},
     "C/C++ comment"},
    {"StringGroupBox",
     "string",
     "CGroupBox",
     {8, 90, 121, 73},
     TBoxLayout::Category,
     {"Label14"},
     {P::StringColor, P::StringItalic, P::StringBold},
     "C/C++ string",
     1},
    {"NumberGroupBox",
     "number",
     "CGroupBox",
     {136, 90, 121, 73},
     TBoxLayout::Category,
     {"Label15"},
     {P::NumberColor, P::NumberItalic, P::NumberBold},
     "C/C++ number",
     1},
    {"PreprocessorGroupBox",
     "preprocessor",
     "CGroupBox",
     {264, 90, 121, 73},
     TBoxLayout::Category,
     {"Label16"},
     {P::PreprocessorColor, P::PreprocessorItalic, P::PreprocessorBold},
     "preprocessor",
     1},
    // The kinds of the other languages, six to a line; their code, keywords,
    // comments, strings, numbers and preprocessor lines look as C/C++'s.
    {"OtherGroupBox",
     "other languages",
     nullptr,
     {8, 200, 777, 89},
     TBoxLayout::Frame,
     {},
     {},
     "other languages"},
    {"TypeGroupBox",
     "types",
     "OtherGroupBox",
     {8, 10, 121, 73},
     TBoxLayout::Category,
     {"Label19"},
     {P::TypeColor, P::TypeItalic, P::TypeBold},
     "types",
     1},
    {"FunctionGroupBox",
     "functions",
     "OtherGroupBox",
     {136, 10, 121, 73},
     TBoxLayout::Category,
     {"Label20"},
     {P::FunctionColor, P::FunctionItalic, P::FunctionBold},
     "functions",
     1},
    {"IdentifierGroupBox",
     "identifiers",
     "OtherGroupBox",
     {264, 10, 121, 73},
     TBoxLayout::Category,
     {"Label21"},
     {P::IdentifierColor, P::IdentifierItalic, P::IdentifierBold},
     "identifiers",
     1},
    {"ConstantGroupBox",
     "constants",
     "OtherGroupBox",
     {392, 10, 121, 73},
     TBoxLayout::Category,
     {"Label22"},
     {P::ConstantColor, P::ConstantItalic, P::ConstantBold},
     "constants",
     1},
    {"SpecialCharGroupBox",
     "escapes",
     "OtherGroupBox",
     {520, 10, 121, 73},
     TBoxLayout::Category,
     {"Label23"},
     {P::SpecialCharColor, P::SpecialCharItalic, P::SpecialCharBold},
     "escapes",
     1},
    {"ErrorGroupBox",
     "errors",
     "OtherGroupBox",
     {648, 10, 121, 73},
     TBoxLayout::Category,
     {"Label24"},
     {P::ErrorColor, P::ErrorItalic, P::ErrorBold},
     "errors",
     1},
    {"NoteGroupBox",
     "notes",
     "OtherGroupBox",
     {8, 90, 121, 73},
     TBoxLayout::Category,
     {"Label25"},
     {P::NoteColor, P::NoteItalic, P::NoteBold},
     "notes",
     2},
    {"LinkGroupBox",
     "links",
     "OtherGroupBox",
     {136, 90, 121, 73},
     TBoxLayout::Category,
     {"Label26"},
     {P::LinkColor, P::LinkItalic, P::LinkBold},
     "links",
     2},
    {"MarkupGroupBox",
     "markup",
     "OtherGroupBox",
     {264, 90, 121, 73},
     TBoxLayout::Category,
     {"Label27"},
     {P::MarkupColor, P::MarkupItalic, P::MarkupBold},
     "markup",
     2},
    {"InsertionGroupBox",
     "insertions",
     "OtherGroupBox",
     {392, 90, 121, 73},
     TBoxLayout::Category,
     {"Label28"},
     {P::InsertionColor, P::InsertionItalic, P::InsertionBold},
     "insertions",
     2},
    {"DeletionGroupBox",
     "deletions",
     "OtherGroupBox",
     {520, 90, 121, 73},
     TBoxLayout::Category,
     {"Label29"},
     {P::DeletionColor, P::DeletionItalic, P::DeletionBold},
     "deletions",
     2},
};

constexpr std::string_view kOtherFrame = "OtherGroupBox";

const TBoxRow& BoxNamed(std::string_view name) {
  return *std::find_if(std::begin(kBoxes), std::end(kBoxes),
                       [name](const TBoxRow& row) { return row.Name == name; });
}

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
// Below the tab length: the page's background, with its swatch; below it,
// the line numbers' colour.
const QRect kPageLabel{480, 143, 87, 12};
const QRect kPageEdit{480, 160, 65, 20};
const QRect kNumbersLabel{480, 190, 87, 12};
const QRect kNumbersEdit{480, 207, 65, 20};
constexpr QSize kClientSize{606, 201};

// Inside a group box, from the style's contents rectangle (below the caption
// and inside the frame): the designed boxes start their controls 8 pixels in,
// of which the frame takes 3.
constexpr QMargins kBoxMargins{5, 2, 5, 3};
constexpr int kRowGap = 6;     // between the rows of a box
constexpr int kSwatchGap = 2;  // between a colour box and its button
constexpr int kLineGap = 7;    // between the lines of boxes in a frame

// The room between two boxes placed side by side in the design.
int GapBetween(const QRect& left, const QRect& right) {
  return right.left() - (left.right() + 1);
}

// At least the designed width, and as wide as a text of the given characters
// needs: any colour as #rrggbb, any tab length up to the largest one taken.
int EditWidth(const QLineEdit& edit, int designed, const QString& prefix, const QString& digits,
              int count) {
  const QFontMetrics metrics = edit.fontMetrics();
  int widest = 0;
  for (QChar digit : digits)
    widest = std::max(widest, metrics.horizontalAdvance(digit));
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
  const QMargins text = edit.textMargins();
  // Qt's line edit keeps 2 pixels each side of the text, and one for the cursor.
  const QSize contents(
      metrics.horizontalAdvance(prefix) + count * widest + 2 * 2 + 1 + text.left() + text.right(),
      edit.sizeHint().height());
  return std::max(
      designed,
      edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, &edit).width());
}

QString ObjectNameOf(P value) {
  const TPreferenceInfo& info = PreferenceTable()[static_cast<std::size_t>(value)];
  const char* suffix = info.Kind == TPreferenceKind::Flag ? "CheckBox" : "Edit";
  return QString::fromLatin1(info.Name.data(), static_cast<int>(info.Name.size())) + suffix;
}

QLabel* AddLabel(const char* name, const QString& caption, const QRect& rect, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->setMinimumSize(rect.size());
  return label;
}

QHBoxLayout* Row(int spacing) {
  auto* row = new QHBoxLayout;
  row->setSpacing(spacing);
  return row;
}

}  // namespace

TPreferenceForm::TPreferenceForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("PreferenceForm");
  setWindowTitle("Preference");
  setFont(WindowFont());
  BuildControls();
  ShowValues();
}

void TPreferenceForm::BuildControls() {
  auto* window = new QGridLayout(this);
  const QRect delphi = BoxNamed("DelphiGroupBox").Rect;
  const QRect c = BoxNamed("CGroupBox").Rect;
  window->setContentsMargins(delphi.left(), delphi.top(),
                             kClientSize.width() - (delphi.right() + 1),
                             kClientSize.height() - (c.bottom() + 1));
  window->setHorizontalSpacing(GapBetween(c, kTabLengthLabel));
  window->setVerticalSpacing(c.top() - (delphi.bottom() + 1));
  // The window is as big as its contents need and no bigger, never smaller
  // than designed.
  window->setSizeConstraint(QLayout::SetFixedSize);
  setMinimumSize(kClientSize);

  std::map<std::string_view, QGroupBox*> boxes;
  std::map<std::string_view, QBoxLayout*> frames;  // a frame's lines, one under another
  std::map<std::pair<std::string_view, int>, QBoxLayout*> lines;
  std::map<std::pair<std::string_view, int>, QRect> lastInLine;
  const auto addBox = [&](const TBoxRow& row) {
    // Made in its place, so that its controls measure in the window's font.
    QWidget* parent = row.Parent ? static_cast<QWidget*>(boxes.at(row.Parent)) : this;
    auto* box = new QGroupBox(row.Caption, parent);
    // Else a box in a box is named after the outer one, as Qt names any
    // unnamed control in a group box.
    box->setAccessibleName(row.Caption);
    boxes[row.Name] = box;
    box->setObjectName(row.Name);
    box->setMinimumSize(row.Rect.size());
    if (!row.Parent) {
      // Delphi's above C/C++'s and the tab length, the other languages' below
      // them all.
      const int cells[][4] = {{0, 0, 1, 2}, {1, 0, 1, 1}, {2, 0, 1, 2}};
      const int* cell = cells[frames.size()];
      window->addWidget(box, cell[0], cell[1], cell[2], cell[3]);
    } else {
      const std::pair<std::string_view, int> at{row.Parent, row.Line};
      QBoxLayout*& line = lines[at];
      if (!line) {
        line = Row(0);
        frames.at(row.Parent)->addLayout(line);
      }
      if (const auto last = lastInLine.find(at); last != lastInLine.end())
        line->addSpacing(GapBetween(last->second, row.Rect));
      line->addWidget(box);
      lastInLine[at] = row.Rect;
    }
    switch (row.Layout) {
      case TBoxLayout::Frame: {
        auto* frame = new QVBoxLayout(box);
        frame->setContentsMargins(kBoxMargins);
        frame->setSpacing(kLineGap);
        frames[row.Name] = frame;
        if (row.Name == kOtherFrame) {
          auto* note = new QLabel(
              "Their code, keywords, comments, strings, numbers and preprocessor lines look "
              "as C/C++'s above; these kinds look as set here.",
              box);
          note->setObjectName("OtherLanguagesNote");
          frame->addWidget(note);
        }
        break;
      }
      case TBoxLayout::Code: {
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(kBoxMargins);
        grid->setHorizontalSpacing(GapBetween(kBackgroundLabel, kCodeBackgroundEdit));
        grid->setVerticalSpacing(kRowGap);
        const QString names[] = {QString(row.Subject) + " colour",
                                 QString(row.Subject) + " background colour"};
        const char* captions[] = {"color", "background color"};
        const QRect labels[] = {kColourLabel, kBackgroundLabel};
        const QRect edits[] = {kCodeColourEdit, kCodeBackgroundEdit};
        for (int i = 0; i < 2; ++i) {
          QLabel* label = AddLabel(row.Labels[i], captions[i], labels[i], box);
          QHBoxLayout* colour = Row(kSwatchGap);
          AddColour(row.Values[i], names[i], edits[i], label, box, colour);
          grid->addWidget(label, i, 0);
          grid->addLayout(colour, i, 1);
        }
        grid->setColumnStretch(2, 1);
        grid->setRowStretch(2, 1);
        break;
      }
      case TBoxLayout::Category: {
        auto* rows = new QVBoxLayout(box);
        rows->setContentsMargins(kBoxMargins);
        rows->setSpacing(kRowGap);
        QHBoxLayout* colour = Row(GapBetween(kColourLabel, kCategoryColourEdit));
        QLabel* label = AddLabel(row.Labels[0], "color", kColourLabel, box);
        colour->addWidget(label);
        QHBoxLayout* swatched = Row(kSwatchGap);
        AddColour(row.Values[0], QString(row.Subject) + " colour", kCategoryColourEdit, label, box,
                  swatched);
        colour->addLayout(swatched);
        colour->addStretch(1);
        rows->addLayout(colour);

        QHBoxLayout* emphasis = Row(GapBetween(kItalicCheckBox, kBoldCheckBox));
        QFont italic = font();
        italic.setItalic(true);
        QCheckBox* italicBox = AddCheckBox(row.Values[1], "italic", kItalicCheckBox, box);
        italicBox->setFont(italic);
        italicBox->setAccessibleName(QString(row.Subject) + " italic");
        QFont bold = font();
        bold.setBold(true);
        QCheckBox* boldBox = AddCheckBox(row.Values[2], "bold", kBoldCheckBox, box);
        boldBox->setFont(bold);
        boldBox->setAccessibleName(QString(row.Subject) + " bold");
        emphasis->addWidget(italicBox);
        emphasis->addWidget(boldBox);
        emphasis->addStretch(1);
        rows->addLayout(emphasis);
        rows->addStretch(1);
        break;
      }
    }
  };
  // The other languages' boxes come last in tab order, after the tab length
  // and the page's colours beside C/C++'s, as they come last on the window.
  const auto isOther = [](const TBoxRow& row) {
    return row.Name == kOtherFrame || (row.Parent && row.Parent == kOtherFrame);
  };
  for (const TBoxRow& row : kBoxes)
    if (!isOther(row))
      addBox(row);

  QHBoxLayout* tabLength = Row(GapBetween(kTabLengthLabel, kTabLengthEdit));
  tabLength->setContentsMargins(0, kTabLengthEdit.top() - c.top(),
                                delphi.right() - kTabLengthEdit.right(), 0);
  QLabel* label = AddLabel("Label9", "tab length", kTabLengthLabel, this);
  tabLength->addWidget(label);
  QLineEdit* edit = AddEdit(P::TabLength, kTabLengthEdit, this);
  edit->setFixedWidth(EditWidth(*edit, kTabLengthEdit.width(), QString(), "0123456789", 4));
  edit->setAccessibleName("tab length");
  label->setBuddy(edit);
  tabLength->addWidget(edit);
  tabLength->addStretch(1);

  // The page's background: for pages only, so it belongs to neither language.
  auto* page = new QVBoxLayout;
  page->setSpacing(kRowGap);
  page->setContentsMargins(0, 0, delphi.right() - kTabLengthEdit.right(), 0);
  QLabel* pageLabel = AddLabel("Label17", "page background", kPageLabel, this);
  page->addWidget(pageLabel);
  QHBoxLayout* pageColour = Row(kSwatchGap);
  AddColour(P::PageBGColor, "page background colour", kPageEdit, pageLabel, this, pageColour);
  pageColour->addStretch(1);
  page->addLayout(pageColour);
  QLabel* numbersLabel = AddLabel("Label18", "line numbers", kNumbersLabel, this);
  page->addSpacing(kNumbersLabel.top() - (kPageEdit.bottom() + 1) - kRowGap);
  page->addWidget(numbersLabel);
  QHBoxLayout* numbersColour = Row(kSwatchGap);
  AddColour(P::LineNumberColor, "line numbers colour", kNumbersEdit, numbersLabel, this,
            numbersColour);
  numbersColour->addStretch(1);
  page->addLayout(numbersColour);

  auto* side = new QVBoxLayout;
  side->setSpacing(kPageLabel.top() - (kTabLengthEdit.bottom() + 1));
  side->addLayout(tabLength);
  side->addLayout(page);
  window->addLayout(side, 1, 1, Qt::AlignTop);

  for (const TBoxRow& row : kBoxes)
    if (isOther(row))
      addBox(row);
  for (auto& [at, line] : lines)
    line->addStretch(1);
  frames.at(kOtherFrame)->addStretch(1);

  // The rows are in tab order; state it outright rather than lean on the
  // creation order across nested boxes.
  for (std::size_t i = 1; i < FTabOrder.size(); ++i)
    setTabOrder(FTabOrder[i - 1], FTabOrder[i]);
}

void TPreferenceForm::AddColour(P value, const QString& name, const QRect& rect, QLabel* label,
                                QWidget* parent, QHBoxLayout* row) {
  QLineEdit* edit = AddEdit(value, rect, parent);
  edit->setFixedWidth(EditWidth(*edit, rect.width(), "#", "0123456789abcdefABCDEF", 6));
  edit->setAccessibleName(name);
  // Left empty, an optional colour is none, but the line numbers' is their grey.
  if (value == P::LineNumberColor)
    edit->setPlaceholderText(QString::fromLatin1(LineNumberColour(TPreferenceValues()).c_str()));
  else if (PreferenceTable()[static_cast<std::size_t>(value)].Optional)
    edit->setPlaceholderText("none");
  label->setBuddy(edit);
  auto* swatch = new TColourSwatch(
      edit, [this, value] { return QString::fromLocal8Bit(FValues.Read(value)); }, parent);
  swatch->setObjectName(edit->objectName().replace("Edit", "Swatch"));
  swatch->setAccessibleName("pick " + name);
  FSwatches.push_back(swatch);
  FTabOrder.push_back(swatch);
  row->addWidget(edit);
  row->addWidget(swatch);
}

QLineEdit* TPreferenceForm::AddEdit(P value, const QRect& rect, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(ObjectNameOf(value));
  edit->setMinimumSize(rect.size());
  // textEdited is the user's typing only, so showing a value never writes it back.
  connect(edit, &QLineEdit::textEdited, this, [this, edit, value](const QString& edited) {
    // A value is one line: a paste of several keeps the first.
    QString text = edited;
    if (const qsizetype end = text.indexOf(QRegularExpression("[\r\n]")); end >= 0) {
      text.truncate(end);
      edit->setText(text);
    }
    FValues.SetBoxText(value, text.toLocal8Bit().toStdString());
    // An emptied box shows its fallback, which may be another box's colour.
    UpdateSwatches();
  });
  FEdits[value] = edit;
  FTabOrder.push_back(edit);
  return edit;
}

QCheckBox* TPreferenceForm::AddCheckBox(P value, const QString& caption, const QRect& rect,
                                        QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(ObjectNameOf(value));
  box->setMinimumSize(rect.size());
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
  UpdateSwatches();
}

void TPreferenceForm::UpdateSwatches() {
  for (TColourSwatch* swatch : FSwatches)
    swatch->Update();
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
