// SPDX-License-Identifier: MIT
#pragma once

#include <QGroupBox>
#include <QRadioButton>
#include <vector>

#include "settings/main_choices.h"

class QGridLayout;

namespace quillmar {

// One choice of a TRadioGroup. Its own class, so that assistive technology
// can be told it is a radio button: Qt reports a checkable button that is not
// auto-exclusive as a check box.
class TRadioButton : public QRadioButton {
  Q_OBJECT

 public:
  using QRadioButton::QRadioButton;
};

// A captioned group of radio buttons in two columns that shows and edits one
// TRadioChoice. A click sets the choice's index, which runs its handlers; the
// owner calls Refresh when the choice changes from code, since the choice's
// OnChange belongs to the model that holds it. As on every desktop the group
// is one Tab stop (its chosen button), and the arrow keys choose within it.
class TRadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  TRadioGroup(const QString& caption, TRadioChoice& choice, QWidget* parent = nullptr);

  // Shows the choice's index (-1: no button checked) and availability.
  void Refresh();

  QRadioButton* Button(int index) const { return FButtons.at(index); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int Rows() const;
  void EvenColumns();
  void ButtonClicked(int index);
  // The button an arrow key moves to from the given one, or -1 for none.
  int ArrowTarget(int from, int key) const;

  TRadioChoice& FChoice;
  std::vector<QRadioButton*> FButtons;
  QGridLayout* FLayout = nullptr;
};

}  // namespace quillmar
