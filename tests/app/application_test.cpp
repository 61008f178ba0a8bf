// SPDX-License-Identifier: MIT
#include <QEvent>
#include <stdexcept>

#include "app/application.h"
#include "app_test_support.h"

namespace quillmar::test {
namespace {

// Checks that an exception thrown out of an event handler becomes a message box and does not end
// the program. An object throws on a user event, which reaches it once by a direct send and once
// through the event queue.
class TThrowingObject : public QObject {
 public:
  int Seen = 0;

 protected:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User)
      return QObject::event(event);
    ++Seen;
    throw std::runtime_error("Cannot open \"x.txt\".");
  }
};

// An error no handler caught is shown, and the program goes on.
TEST(ApplicationTest, ErrorLeavingAnEventIsShownAndTheProgramGoesOn) {
  ASSERT_NE(qobject_cast<TApplication*>(QCoreApplication::instance()), nullptr);
  TThrowingObject object;
  TModalCloser closer;
  QEvent sent(QEvent::User);
  EXPECT_FALSE(QApplication::sendEvent(&object, &sent));
  QApplication::postEvent(&object, new QEvent(QEvent::User));
  QCoreApplication::processEvents();

  // Both deliveries reached the object, so the first error did not keep the second event away.
  EXPECT_EQ(object.Seen, 2);
  ASSERT_EQ(closer.Boxes().size(), 2u);
  for (const auto& box : closer.Boxes()) {
    EXPECT_EQ(box.Title, "Quillmar");
    EXPECT_EQ(box.Text, "Cannot open \"x.txt\".");
  }
}

}  // namespace
}  // namespace quillmar::test
