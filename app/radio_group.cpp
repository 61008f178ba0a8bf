// SPDX-License-Identifier: MIT
#include "app/radio_group.h"

#include <QEvent>
#include <QFontMetrics>
#include <QRadioButton>

namespace quillmar {

namespace {
constexpr int kColumns = 2;
}

TRadioGroup::TRadioGroup(const QString& caption, TRadioChoice& choice, QWidget* parent)
    : QGroupBox(caption, parent), FChoice(choice) {
  for (int i = 0; i < FChoice.Count(); ++i) {
    // The items keep "&&" for a literal ampersand, which Qt reads the same way.
    auto* button = new QRadioButton(QString::fromStdString(FChoice.Items()[i]), this);
    // Exclusivity is the model's business; the buttons only mirror it, which
    // also lets them show "no choice".
    button->setAutoExclusive(false);
    connect(button, &QRadioButton::clicked, this, [this, i] { ButtonClicked(i); });
    FButtons.push_back(button);
  }
  Refresh();
}

void TRadioGroup::Refresh() {
  setEnabled(FChoice.Enabled());
  for (int i = 0; i < static_cast<int>(FButtons.size()); ++i)
    FButtons[i]->setChecked(i == FChoice.ItemIndex());
}

void TRadioGroup::ButtonClicked(int index) {
  FChoice.SetItemIndex(index);
  // A click on the checked button unchecks it in Qt; the model still has it.
  Refresh();
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  ArrangeButtons();
}

void TRadioGroup::changeEvent(QEvent* event) {
  QGroupBox::changeEvent(event);
  if (event->type() == QEvent::FontChange)
    ArrangeButtons();
}

// Column by column, as many rows as the items need, sharing the room below the
// caption evenly.
void TRadioGroup::ArrangeButtons() {
  const int count = static_cast<int>(FButtons.size());
  if (count == 0)
    return;
  const int rows = (count + kColumns - 1) / kColumns;
  const int top = fontMetrics().height() + 1;
  const int buttonWidth = (width() - 10) / kColumns;
  const int buttonHeight = std::max(1, (height() - top - 2) / rows);
  for (int i = 0; i < count; ++i) {
    const int column = i / rows;
    const int row = i % rows;
    FButtons[i]->setGeometry(8 + column * buttonWidth, top + row * buttonHeight, buttonWidth,
                             buttonHeight);
  }
}

}  // namespace quillmar
