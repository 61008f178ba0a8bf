// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <exception>

namespace quillmar {

// Shows an error's message in an error box with the program's title over the
// owner's window (none: the active window) and returns when it is closed.
void ShowErrorBox(const std::exception& error, QWidget* owner = nullptr);

// Runs an event handler; an error that leaves it is shown in an error box over
// the owner's window and the program goes on, so no exception reaches Qt's own
// code.
template <typename Handler>
void RunHandler(QWidget* owner, Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowErrorBox(error, owner);
  }
}

// The application object: the last line of defence, an error that leaves any
// event handler is shown in an error box instead of ending the program.
class TApplication : public QApplication {
  Q_OBJECT

 public:
  TApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace quillmar
