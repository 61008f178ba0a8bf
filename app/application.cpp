// SPDX-License-Identifier: MIT
#include "app/application.h"

#include <QPointer>

#include "app/message_box.h"

namespace quillmar {

void ShowErrorBox(const std::exception& error, QWidget* owner) {
  ShowMessageBox(owner ? owner : QApplication::activeWindow(), QMessageBox::Critical,
                 QApplication::applicationName(), QString::fromLocal8Bit(error.what()));
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Quillmar"));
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
