// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>

namespace quillmar {

// A message box that belongs to the window it comes from: Qt centres it over
// that window, and it is moved down where it would cover the window's menu
// bar, so the menus stay in sight while it waits. Its text is plain text,
// never markup; only a box of the program's own texts (the About box) is
// set to rich text after it is made.
class TMessageBox : public QMessageBox {
  Q_OBJECT

 public:
  TMessageBox(Icon icon, const QString& title, const QString& text, QWidget* owner);

 protected:
  void showEvent(QShowEvent* event) override;
};

// Shows a box with an OK button over the owner's window (none: over the
// screen) and returns when it is closed.
void ShowMessageBox(QWidget* owner, QMessageBox::Icon icon, const QString& title,
                    const QString& text);

}  // namespace quillmar
