// SPDX-License-Identifier: MIT
#include "app/radio_group.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <algorithm>

namespace quillmar {

namespace {

constexpr int kColumns = 2;

// A radio button as assistive technology should see it: its role, its checked
// state and a press action.
class TAccessibleRadioButton : public QAccessibleWidget {
 public:
  explicit TAccessibleRadioButton(QWidget* widget)
      : QAccessibleWidget(widget, QAccessible::RadioButton) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
      return WithoutMnemonics(Button()->text());
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = Button()->isChecked();
    return state;
  }

  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    if (action == pressAction())
      Button()->click();
    else
      QAccessibleWidget::doAction(action);
  }

 private:
  QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }

  // "D&&D" reads "D&D", "&OK" reads "OK".
  static QString WithoutMnemonics(const QString& text) {
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (text[i] == u'&' && i + 1 < text.size())
        ++i;
      result += text[i];
    }
    return result;
  }
};

QAccessibleInterface* RadioButtonAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String(TRadioButton::staticMetaObject.className()) && object &&
      object->isWidgetType())
    return new TAccessibleRadioButton(static_cast<QWidget*>(object));
  return nullptr;
}

void InstallAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(&RadioButtonAccessible);
    return true;
  }();
  (void)installed;
}

bool IsArrowKey(const QKeyEvent& key) {
  if (key.modifiers() & ~Qt::KeypadModifier)
    return false;
  switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
      return true;
    default:
      return false;
  }
}

}  // namespace

TRadioGroup::TRadioGroup(const QString& caption, TRadioChoice& choice, QWidget* parent)
    : QGroupBox(caption, parent), FChoice(choice) {
  InstallAccessibleFactory();
  FLayout = new QGridLayout(this);
  // The group's frame and caption are the style's; inside them the buttons
  // start where the caption's text does.
  FLayout->setContentsMargins(5, 0, 2, 0);
  FLayout->setSpacing(0);
  const int rows = Rows();
  for (int i = 0; i < FChoice.Count(); ++i) {
    // The items keep "&&" for a literal ampersand, which Qt reads the same way.
    auto* button = new TRadioButton(QString::fromStdString(FChoice.Items()[i]), this);
    // Exclusivity is the model's business; the buttons only mirror it, which
    // also lets them show "no choice".
    button->setAutoExclusive(false);
    button->installEventFilter(this);
    connect(button, &QRadioButton::clicked, this, [this, i] { ButtonClicked(i); });
    // Column by column, as many rows as the items need.
    FLayout->addWidget(button, i % rows, i / rows);
    FButtons.push_back(button);
  }
  EvenColumns();
  Refresh();
}

int TRadioGroup::Rows() const {
  return std::max(1, (FChoice.Count() + kColumns - 1) / kColumns);
}

// The columns share the width evenly, as the designed groups do.
void TRadioGroup::EvenColumns() {
  int widest = 0;
  for (QRadioButton* button : FButtons)
    widest = std::max(widest, button->sizeHint().width());
  for (int column = 0; column < kColumns; ++column) {
    FLayout->setColumnMinimumWidth(column, widest);
    FLayout->setColumnStretch(column, 1);
  }
}

void TRadioGroup::Refresh() {
  setEnabled(FChoice.Enabled());
  const int index = FChoice.ItemIndex();
  // The chosen button is the group's one Tab stop; with none chosen, or the
  // chosen one unavailable, the first available.
  int stop = index;
  if (!FChoice.ItemEnabled(stop))
    for (stop = 0; stop + 1 < FChoice.Count() && !FChoice.ItemEnabled(stop);)
      ++stop;
  for (int i = 0; i < static_cast<int>(FButtons.size()); ++i) {
    FButtons[i]->setChecked(i == index);
    FButtons[i]->setEnabled(FChoice.ItemEnabled(i));
    FButtons[i]->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

void TRadioGroup::ButtonClicked(int index) {
  FChoice.SetItemIndex(index);
  // A click on the checked button unchecks it in Qt; the model still has it.
  Refresh();
}

int TRadioGroup::ArrowTarget(int from, int key) const {
  const int count = static_cast<int>(FButtons.size());
  const int rows = Rows();
  switch (key) {
    // Down the columns in turn, round at the ends, past the choices that are
    // unavailable.
    case Qt::Key_Up:
    case Qt::Key_Down:
      for (int step = 1; step < count; ++step) {
        const int to = (from + (key == Qt::Key_Up ? count - step : step)) % count;
        if (FChoice.ItemEnabled(to))
          return to;
      }
      return -1;
    case Qt::Key_Left:  // the same row of the neighbouring column
      return from - rows >= 0 && FChoice.ItemEnabled(from - rows) ? from - rows : -1;
    case Qt::Key_Right:
      return from + rows < count && FChoice.ItemEnabled(from + rows) ? from + rows : -1;
    default:
      return -1;
  }
}

bool TRadioGroup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && IsArrowKey(*static_cast<QKeyEvent*>(event))) {
    const auto found = std::find(FButtons.begin(), FButtons.end(), watched);
    if (found != FButtons.end()) {
      const int target = ArrowTarget(static_cast<int>(found - FButtons.begin()),
                                     static_cast<QKeyEvent*>(event)->key());
      if (target >= 0) {
        FButtons[target]->setFocus(Qt::OtherFocusReason);
        ButtonClicked(target);
      }
      // Taken either way: an arrow never leaves the group.
      return true;
    }
  }
  return QGroupBox::eventFilter(watched, event);
}

void TRadioGroup::changeEvent(QEvent* event) {
  QGroupBox::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
    EvenColumns();
}

}  // namespace quillmar
