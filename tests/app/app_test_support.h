// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "base/text_file.h"
#include "tests/support/temp_folder.h"

// Readable failure messages for Qt's strings; found by argument lookup.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace quillmar::test {

inline QString ClipboardText() {
  return QGuiApplication::clipboard()->text();
}
inline void SetClipboardText(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
}

inline QUrl UrlOf(const std::filesystem::path& path) {
  return QUrl::fromLocalFile(QFile::decodeName(path.c_str()));
}

// Drags the files onto the widget and drops them there, as the desktop does:
// Qt delivers a drop only after its drag-enter was accepted. Returns whether
// the widget took the drag, as soon as the drop event returns.
inline bool SendDrop(QWidget& target, const std::vector<std::filesystem::path>& files) {
  QMimeData data;
  QList<QUrl> urls;
  for (const auto& file : files)
    urls.append(UrlOf(file));
  data.setUrls(urls);
  const QPoint place(10, 10);
  QDragEnterEvent enter(place, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &enter);
  if (!enter.isAccepted())
    return false;
  QDropEvent drop(place, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &drop);
  return true;
}

// Drops the files and lets the event loop run, which converts them.
inline bool DropFiles(QWidget& target, const std::vector<std::filesystem::path>& files) {
  const bool taken = SendDrop(target, files);
  QCoreApplication::processEvents();
  return taken;
}

// Closes every modal window as soon as one opens, so that no box ever waits
// for a user; keeps the title and the text shown (of rich text, its words
// and lines) of the message boxes it closed. A
// handler, when given, gets each modal window first, to work in it.
class TModalCloser {
 public:
  struct TBox {
    QString Title;
    QString Text;
    QWidget* Owner;  // the window it was shown over
    QRect Place;     // on the screen
    Qt::TextFormat Format;
  };

  explicit TModalCloser(std::function<void(QWidget*)> handler = {}) : FHandler(std::move(handler)) {
    FTimer.setInterval(0);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { CloseModal(); });
    FTimer.start();
  }

  const std::vector<TBox>& Boxes() const { return FBoxes; }

 private:
  void CloseModal() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
      return;
    if (auto* box = qobject_cast<QMessageBox*>(modal))
      FBoxes.push_back({box->windowTitle(), ShownText(*box), box->parentWidget(), box->geometry(),
                        box->textFormat()});
    if (FHandler)
      FHandler(modal);
    modal->close();
  }

  static QString ShownText(const QMessageBox& box) {
    if (box.textFormat() != Qt::RichText)
      return box.text();
    QTextDocument shown;
    shown.setHtml(box.text());
    return shown.toPlainText();
  }

  std::function<void(QWidget*)> FHandler;
  QTimer FTimer;
  std::vector<TBox> FBoxes;
};

// Each test gets a folder with a copy of the shipped data and room for the
// settings file.
class TAppTest : public ::testing::Test {
 protected:
  TAppTest() {
    std::filesystem::copy(std::filesystem::path(QUILLMAR_SOURCE_DIR) / "data", DataFolder());
  }

  std::filesystem::path DataFolder() const { return FFolder / "data"; }
  std::filesystem::path SettingsFile() const { return FFolder / "quillmar.ini"; }
  const TTempFolder& Folder() const { return FFolder; }

  std::unique_ptr<TMainForm> MakeForm() {
    auto form = std::make_unique<TMainForm>(SettingsFile(), DataFolder());
    form->show();
    return form;
  }

 private:
  TTempFolder FFolder;
};

}  // namespace quillmar::test
