// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

namespace quillmar {

// The About box's message: file description, legal copyright, an empty line,
// the mail address and the web page, one a line.
QString AboutText();
// "About " and the product name.
QString AboutCaption();

// Shows the About box and returns when it is closed.
void ShowAboutBox(QWidget* parent);

// Hand the author's web page, or a new mail to the author, to the desktop;
// whether that succeeds is not reported.
void OpenAuthorsWebPage();
void MailToAuthor();

}  // namespace quillmar
