// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QUrl>

class QWidget;

namespace quillmar {

// The About box's message: file description, legal copyright, an empty line,
// the mail address and the web page, one a line.
QString AboutText();
// "About " and the product name.
QString AboutCaption();

// The author's web page, and a new mail to the author.
QUrl AuthorsWebPageUrl();
QUrl MailToAuthorUrl();

// Shows the About box and returns when it is closed: AboutText, its
// addresses links to AuthorsWebPageUrl and MailToAuthorUrl.
void ShowAboutBox(QWidget* parent);

// Hand the author's web page, or a new mail to the author, to the desktop;
// whether that succeeds is not reported.
void OpenAuthorsWebPage();
void MailToAuthor();

}  // namespace quillmar
