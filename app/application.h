// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QIcon>
#include <exception>

namespace quillmar {

// The program's icon as it is built in: the pictures the installed theme icon
// is made of, for a desktop where that is not to be found.
QIcon BuiltInIcon();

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

  // SIGTERM, SIGINT and SIGHUP (kill, Ctrl+C in a terminal, a logout) end
  // every event loop, a message box's too, once the event in hand is done,
  // and no box waits for a user from then on: the program saves its settings
  // and then ends by that signal (EndBySignal), with the status the shell
  // expects. A second one ends it at once. Every other signal that would end
  // the program removes its temporaries first (EndCleanlyOnSignals).
  void EndOnTerminationSignals();
  // The signal that asked the program to end, or 0.
  static int EndingSignal();
};

}  // namespace quillmar
