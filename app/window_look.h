// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QFontInfo>
#include <QStringList>

namespace quillmar {

// Both windows use MS PGothic at 12 pixels. Where it is not installed, the
// fonts made to its measures stand in for it, so the pixel layout still fits;
// failing those, the font system picks its nearest sans serif.
inline QFont WindowFont() {
  static const bool substituted = [] {
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("VL PGothic")});
    return true;
  }();
  (void)substituted;
  QFont font(QStringLiteral("MS PGothic"));
  font.setPixelSize(12);
  font.setStyleHint(QFont::SansSerif);
  // At 12 pixels the designed font draws narrow bitmap glyphs, and the pixel
  // layout was measured with them; outline stand-ins run about a tenth wider.
  if (QFontInfo(font).family() != font.family())
    font.setStretch(90);
  return font;
}

}  // namespace quillmar
