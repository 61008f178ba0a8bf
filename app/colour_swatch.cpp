// SPDX-License-Identifier: MIT
#include "app/colour_swatch.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>

namespace quillmar {

namespace {

const char* const kNotAColour = "not a colour";
const char* const kNoColour = "no colour of its own";

}  // namespace

TColourSwatch::TColourSwatch(QLineEdit* edit, std::function<QString()> shown, QWidget* parent)
    : QToolButton(parent), FEdit(edit), FShown(std::move(shown)) {
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QToolButton::clicked, this, &TColourSwatch::Pick);
  connect(FEdit, &QLineEdit::textChanged, this, &TColourSwatch::Update);
  Update();
}

QColor TColourSwatch::Colour() const {
  return QColor(FShown());
}

void TColourSwatch::Update() {
  const bool readable = Colour().isValid();
  // Only the box's own text is marked; an empty box takes its fallback.
  const bool marked = !FEdit->text().isEmpty() && !readable;
  FEdit->setToolTip(marked ? kNotAColour : QString());
  FEdit->setAccessibleDescription(marked ? kNotAColour : QString());
  if (marked) {
    QPalette palette = FEdit->palette();
    palette.setColor(QPalette::Text, Qt::red);
    FEdit->setPalette(palette);
  } else {
    FEdit->setPalette(QPalette());  // the window's again
  }
  // An empty box without a fallback asks for no colour at all.
  setToolTip(readable ? Colour().name() : FShown().isEmpty() ? kNoColour : kNotAColour);
  update();
}

void TColourSwatch::Pick() {
  QColorDialog dialog(window());
  dialog.setObjectName("ColourDialog");
  dialog.setWindowTitle(FEdit->accessibleName());
  if (const QColor colour = Colour(); colour.isValid())
    dialog.setCurrentColor(colour);
  if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
    return;
  // Through the box's editing, so that the value follows as from the
  // keyboard, and Undo in the box takes the pick back.
  FEdit->selectAll();
  FEdit->insert(dialog.selectedColor().name(QColor::HexRgb));
}

QSize TColourSwatch::sizeHint() const {
  // A square as tall as its box.
  const int side = FEdit->sizeHint().height();
  return QSize(side, side);
}

void TColourSwatch::paintEvent(QPaintEvent* event) {
  QToolButton::paintEvent(event);
  QPainter painter(this);
  const int inset = std::max(4, height() / 5);
  const QRect patch = rect().adjusted(inset, inset, -inset - 1, -inset - 1);
  const QColor colour = Colour();
  if (colour.isValid()) {
    painter.fillRect(patch, colour);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(patch);
    return;
  }
  if (FShown().isEmpty())
    return;  // none asked for: nothing to show, and nothing wrong
  // Not a colour: a red cross.
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::red, 2));
  painter.drawLine(patch.topLeft(), patch.bottomRight());
  painter.drawLine(patch.topRight(), patch.bottomLeft());
}

}  // namespace quillmar
