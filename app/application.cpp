// SPDX-License-Identifier: MIT
#include "app/application.h"

#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

#include "app/message_box.h"

namespace quillmar {

QIcon BuiltInIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/%1x%1/quillmar.png").arg(size), QSize(size, size));
  return icon;
}

void ShowErrorBox(const std::exception& error, QWidget* owner) {
  ShowMessageBox(owner ? owner : QApplication::activeWindow(), QMessageBox::Critical,
                 QApplication::applicationName(), QString::fromLocal8Bit(error.what()));
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Quillmar"));
  // Ties the windows to the installed desktop entry (its name and icon).
  setDesktopFileName(QStringLiteral("org.example.quillmar"));
  setWindowIcon(QIcon::fromTheme(QStringLiteral("quillmar"), BuiltInIcon()));
}

namespace {

int SignalPipe[2] = {-1, -1};

// Only what is safe in a signal handler: the event loop does the rest.
void WakeOnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t written = ::write(SignalPipe[1], &byte, 1);
}

}  // namespace

void TApplication::QuitOnTerminationSignals() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, SignalPipe) != 0)
    return;  // the signals keep their default effect
  auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, [] {
    char byte;
    [[maybe_unused]] ssize_t got = ::read(SignalPipe[0], &byte, 1);
    QApplication::quit();
  });
  struct sigaction action = {};
  action.sa_handler = WakeOnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    ::sigaction(signal, &action, nullptr);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  // The box belongs to the window whose event failed, if that is still there.
  QPointer<QWidget> owner = receiver->isWidgetType() ? static_cast<QWidget*>(receiver) : nullptr;
  try {
    handled = QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowErrorBox(error, owner);
  }
  return handled;
}

}  // namespace quillmar
