// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <map>
#include <vector>

#include "settings/preference_values.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace quillmar {

// The preferences window. It is the home of the twenty preference values and
// edits them in place: every keystroke and tick is in force at once, and there
// is nothing to confirm or cancel. Closing it only hides it.
class TColourSwatch;

class TPreferenceForm : public QDialog {
  Q_OBJECT

 public:
  explicit TPreferenceForm(QWidget* parent = nullptr);

  TPreferenceValues& Values() { return FValues; }
  const TPreferenceValues& Values() const { return FValues; }

  // Puts the record's box texts and flags into the controls.
  void ShowValues();

 protected:
  void showEvent(QShowEvent* event) override;
  // No default or cancel button: Enter and Escape must not close the window.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  QLineEdit* AddEdit(TPreference value, const QRect& rect, QWidget* parent);
  // A colour box with its swatch button, into the row.
  void AddColour(TPreference value, const QString& name, const QRect& rect, QLabel* label,
                 QWidget* parent, QHBoxLayout* row);
  void UpdateSwatches();
  QCheckBox* AddCheckBox(TPreference value, const QString& caption, const QRect& rect,
                         QWidget* parent);

  TPreferenceValues FValues;
  std::map<TPreference, QLineEdit*> FEdits;
  std::map<TPreference, QCheckBox*> FCheckBoxes;
  std::vector<TColourSwatch*> FSwatches;
  std::vector<QWidget*> FTabOrder;
};

}  // namespace quillmar
