// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QToolButton>
#include <functional>

class QLineEdit;

namespace quillmar {

// The button beside a colour box: it shows the colour the box stands for and
// opens a colour dialog on it; the colour chosen goes into the box as
// #rrggbb, as if typed. A text that is no colour is kept as typed (the page
// gets it as it stands) and marked, on the button and in the box.
class TColourSwatch : public QToolButton {
  Q_OBJECT

 public:
  // shown gives the colour the box stands for: its text, or where it is
  // empty, the fallback that the conversion would take.
  TColourSwatch(QLineEdit* edit, std::function<QString()> shown, QWidget* parent);

  // What the button shows; invalid for a text that is no colour.
  QColor Colour() const;
  // Shows the box's colour again, after the box or a fallback changed.
  void Update();
  // Opens the colour dialog and returns when it is closed.
  void Pick();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLineEdit* FEdit;
  std::function<QString()> FShown;
};

}  // namespace quillmar
