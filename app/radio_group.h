// SPDX-License-Identifier: MIT
#pragma once

#include <QGroupBox>
#include <vector>

#include "settings/main_choices.h"

class QRadioButton;

namespace quillmar {

// A captioned group of radio buttons in two columns that shows and edits one
// TRadioChoice. A click sets the choice's index, which runs its handlers; the
// owner calls Refresh when the choice changes from code, since the choice's
// OnChange belongs to the model that holds it.
class TRadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  TRadioGroup(const QString& caption, TRadioChoice& choice, QWidget* parent = nullptr);

  // Shows the choice's index (-1: no button checked) and availability.
  void Refresh();

  QRadioButton* Button(int index) const { return FButtons.at(index); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ArrangeButtons();
  void ButtonClicked(int index);

  TRadioChoice& FChoice;
  std::vector<QRadioButton*> FButtons;
};

}  // namespace quillmar
