// SPDX-License-Identifier: MIT
#include "app/message_box.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>
#include <optional>

namespace quillmar {

namespace {

QWidget* OwnerWindow(QWidget* owner) {
  return owner ? owner->window() : nullptr;
}

// The global y just below the window's menu bar, or nothing when it has none
// in sight.
std::optional<int> MenuBarBottom(QWidget* window) {
  auto* main = qobject_cast<QMainWindow*>(window);
  QWidget* menu = main ? main->menuWidget() : nullptr;
  if (!menu || !menu->isVisible())
    return std::nullopt;
  return menu->mapToGlobal(QPoint(0, menu->height())).y();
}

}  // namespace

TMessageBox::TMessageBox(Icon icon, const QString& title, const QString& text, QWidget* owner)
    : QMessageBox(icon, title, text, QMessageBox::Ok, OwnerWindow(owner)) {
  // Messages quote file names and templates, which may hold markup: shown as
  // rich text, a name such as "<h1>a</h1>.c" would be rendered, not named.
  setTextFormat(Qt::PlainText);
}

void TMessageBox::showEvent(QShowEvent* event) {
  QMessageBox::showEvent(event);  // sizes the box and centres it over its owner
  if (event->spontaneous())
    return;
  const std::optional<int> below = MenuBarBottom(parentWidget());
  if (!below || y() >= *below)
    return;
  int top = *below;
  // The screen wins: a box too tall for the room below the menus stays whole.
  if (const QScreen* screen = parentWidget()->screen())
    top =
        std::max(std::min(top, screen->availableGeometry().bottom() + 1 - frameGeometry().height()),
                 screen->availableGeometry().top());
  move(x(), top);
}

void ShowMessageBox(QWidget* owner, QMessageBox::Icon icon, const QString& title,
                    const QString& text) {
  TMessageBox box(icon, title, text, owner);
  box.exec();
}

}  // namespace quillmar
