// SPDX-License-Identifier: MIT
#include "app/application.h"

#include <QDialog>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <atomic>
#include <cstdio>

#include <sys/socket.h>
#include <unistd.h>

#include "app/message_box.h"
#include "base/stop_signals.h"

namespace quillmar {

QIcon BuiltInIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/%1x%1/quillmar.png").arg(size), QSize(size, size));
  return icon;
}

void ShowErrorBox(const std::exception& error, QWidget* owner) {
  // No one is to answer a box while the program ends on a signal.
  if (TApplication::EndingSignal() != 0) {
    std::fprintf(stderr, "quillmar: %s\n", error.what());
    return;
  }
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
std::atomic<int> g_ending_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Only what is safe in a signal handler: the event loop does the rest.
QUILLMAR_SIGNAL_HANDLER void AskToEnd(int signal) {
  int none = 0;
  if (!g_ending_signal.compare_exchange_strong(none, signal))
    EndBySignal(signal);
  const char byte = 1;
  [[maybe_unused]] ssize_t written = ::write(SignalPipe[1], &byte, 1);
}

}  // namespace

int TApplication::EndingSignal() {
  return g_ending_signal.load();
}

void TApplication::EndOnTerminationSignals() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, SignalPipe) != 0) {
    EndCleanlyOnSignals();  // they end the program at once
    return;
  }
  auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, [] {
    char byte;
    [[maybe_unused]] ssize_t got = ::read(SignalPipe[0], &byte, 1);
    // Every loop, the nested ones of boxes included: the code that opened a
    // box goes on once it returns, to the end of what it has in hand.
    QCoreApplication::exit(128 + EndingSignal());
  });
  EndCleanlyOnSignals(AskToEnd);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  // The box belongs to the window whose event failed, if that is still there.
  QPointer<QWidget> owner = receiver->isWidgetType() ? static_cast<QWidget*>(receiver) : nullptr;
  // A box shown while the program ends closes as soon as its loop runs.
  if (event->type() == QEvent::Show && EndingSignal() != 0)
    if (auto* dialog = qobject_cast<QDialog*>(receiver))
      QMetaObject::invokeMethod(
          dialog, [dialog] { dialog->done(QDialog::Rejected); }, Qt::QueuedConnection);
  try {
    handled = QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowErrorBox(error, owner);
  }
  return handled;
}

}  // namespace quillmar
