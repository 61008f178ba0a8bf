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

QUrl AuthorsWebPageUrl() {
  return QUrl(QString::fromUtf8(version::kAuthorWebPageURL));
}

QUrl MailToAuthorUrl() {
  return QUrl("mailto:" + QString::fromUtf8(version::kAuthorMailAddress));
}

namespace {

QString Escaped(const char* text) {
  return QString::fromUtf8(text).toHtmlEscaped();
}

// The text of a link to the address, shown as written.
QString Link(const QUrl& url, const char* text) {
  return "<a href=\"" + QString::fromLatin1(url.toEncoded()).toHtmlEscaped() + "\">" +
         Escaped(text) + "</a>";
}

// AboutText as rich text, the addresses links: its lines as they stand, each
// space kept and none wrapped.
QString AboutMarkup() {
  const QStringList lines{Escaped(version::kFileDescription), Escaped(version::kLegalCopyright),
                          QString(),
                          "mail: " + Link(MailToAuthorUrl(), version::kAuthorMailAddress),
                          "webpage: " + Link(AuthorsWebPageUrl(), version::kAuthorWebPageURL)};
  return "<p style=\"white-space: pre\">" + lines.join("<br>") + "</p>";
}

}  // namespace

void ShowAboutBox(QWidget* parent) {
  TMessageBox box(QMessageBox::NoIcon, AboutCaption(), AboutMarkup(), parent);
  // Its own texts, none from outside: the addresses open in the desktop's
  // browser and mail program, by the mouse or by Tab and Enter.
  box.setTextFormat(Qt::RichText);
  box.setTextInteractionFlags(Qt::TextBrowserInteraction);
  box.exec();
}

void OpenAuthorsWebPage() {
  QDesktopServices::openUrl(AuthorsWebPageUrl());
}

void MailToAuthor() {
  QDesktopServices::openUrl(MailToAuthorUrl());
}

}  // namespace quillmar
