// SPDX-License-Identifier: MIT
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>

#include "app/preference_form.h"
#include "app_test_support.h"

// Runs at more than one QT_SCALE_FACTOR (see CMakeLists.txt): each control
// must fit the style's and the font's real metrics at all of them.
namespace quillmar::test {
namespace {

QString NameOf(const QWidget* widget) {
  return widget->objectName().isEmpty() ? widget->metaObject()->className() : widget->objectName();
}

// The rectangle of a group box's caption, as the style draws it.
QRect TitleRect(const QGroupBox& box) {
  QStyleOptionGroupBox option;
  option.initFrom(&box);
  option.text = box.title();
  option.lineWidth = 1;
  option.textAlignment = box.alignment();
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  return box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
}

// The room a line edit has for its text.
int TextRoom(const QLineEdit& edit) {
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
  const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit) -
                         edit.textMargins();
  return contents.width() - 2 * 2;  // the line edit's own margin each side
}

std::vector<QWidget*> ShownChildren(const QWidget& parent) {
  std::vector<QWidget*> children;
  for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!child->isWindow() && child->isVisible())
      children.push_back(child);
  return children;
}

// Every shown control of the window, at every depth: inside its parent (inside
// a group box's contents, below the caption and inside the frame), clear of its
// siblings and of its group's caption, and big enough for its caption or text.
void ExpectFits(const QWidget& parent) {
  const auto children = ShownChildren(parent);
  const auto* box = qobject_cast<const QGroupBox*>(&parent);
  const QRect room = box ? box->contentsRect() : parent.rect();
  if (box) {
    EXPECT_TRUE(box->rect().contains(TitleRect(*box)))
        << NameOf(box).toStdString() << ": caption clipped";
  }
  for (std::size_t i = 0; i < children.size(); ++i) {
    const QWidget* child = children[i];
    const std::string name = NameOf(child).toStdString();
    EXPECT_TRUE(room.contains(child->geometry()))
        << name << " outside " << NameOf(&parent).toStdString();
    if (box) {
      EXPECT_FALSE(TitleRect(*box).intersects(child->geometry()))
          << name << " under the caption of " << NameOf(box).toStdString();
    }
    for (std::size_t j = i + 1; j < children.size(); ++j)
      EXPECT_FALSE(child->geometry().intersects(children[j]->geometry()))
          << name << " overlaps " << NameOf(children[j]).toStdString();
    if (qobject_cast<const QLabel*>(child) || qobject_cast<const QAbstractButton*>(child)) {
      EXPECT_GE(child->width(), child->sizeHint().width()) << name << ": caption clipped";
      EXPECT_GE(child->height(), child->sizeHint().height()) << name << ": caption clipped";
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(child)) {
      EXPECT_GE(child->height(), child->minimumSizeHint().height()) << name;
      // Any colour as #rrggbb, and the longest tab length that is taken.
      const QString widest = edit->objectName() == "TabLengthEdit" ? "1024" : "#dddddd";
      EXPECT_GE(TextRoom(*edit), edit->fontMetrics().horizontalAdvance(widest)) << name;
    }
    ExpectFits(*child);
  }
}

class WindowLayoutTest : public TAppTest {};

TEST_F(WindowLayoutTest, MainWindowControlsFitTheirFrames) {
  auto form = MakeForm();
  ExpectFits(*form);
  // Also with the output choice available, which changes no place.
  form->Choices().InputRadioGroupClick();
  ExpectFits(*form);
}

TEST_F(WindowLayoutTest, PreferencesControlsFitTheirFrames) {
  auto form = MakeForm();
  TPreferenceForm& preferences = form->PreferenceForm();
  preferences.show();
  ExpectFits(preferences);
  preferences.close();
}

}  // namespace
}  // namespace quillmar::test
