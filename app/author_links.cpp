// SPDX-License-Identifier: MIT
#include "app/author_links.h"

#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

#include "app/message_box.h"
#include "quillmar_version.h"

namespace quillmar {

// Builds the About box's texts and opens the author's web page and mail from one set of UTF-8
// version constants, so the addresses shown are the ones opened.
QString AboutText() {
  // Qt's message box breaks lines at "\n"; a CR would only show up as noise.
  return QStringList{QString::fromUtf8(version::kFileDescription),
                     QString::fromUtf8(version::kLegalCopyright), QString(),
                     "mail: " + QString::fromUtf8(version::kAuthorMailAddress),
                     "webpage: " + QString::fromUtf8(version::kAuthorWebPageURL)}
      .join('\n');
}

QString AboutCaption() {
  return "About " + QString::fromUtf8(version::kProductName);
}

void ShowAboutBox(QWidget* parent) {
  ShowMessageBox(parent, QMessageBox::NoIcon, AboutCaption(), AboutText());
}

void OpenAuthorsWebPage() {
  // The constant must carry its own scheme, since QUrl adds none to a bare host name.
  QDesktopServices::openUrl(QUrl(QString::fromUtf8(version::kAuthorWebPageURL)));
}

void MailToAuthor() {
  // Here the scheme is prepended, so the constant must be the bare mail address, which the About
  // text also shows.
  QDesktopServices::openUrl(QUrl("mailto:" + QString::fromUtf8(version::kAuthorMailAddress)));
}

}  // namespace quillmar
