// SPDX-License-Identifier: MIT
// The window's own X clipboard against a real X server and a real peer
// (xclip): run under xvfb-run, with the xcb platform.
#include "app/x11_clipboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest/QTest>
#include <memory>
#include <string>

#include "app/clipboard_data.h"
#include "base/data_folders.h"

namespace quillmar {
namespace {

// What xclip -o gives for target, the event loop running meanwhile so that
// the clipboard serves it.
QByteArray Pasted(const QString& target) {
  QProcess xclip;
  QEventLoop loop;
  QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  xclip.start("xclip", {"-o", "-selection", "clipboard", "-t", target});
  loop.exec();
  EXPECT_EQ(xclip.state(), QProcess::NotRunning) << "xclip -o -t " << target.toStdString();
  return xclip.readAllStandardOutput();
}

// The text put on the clipboard by xclip, which serves it from a process of
// its own until another program takes the clipboard; once a paste gives it.
void Copied(const QByteArray& text) {
  QProcess xclip;
  xclip.start("xclip", {"-i", "-selection", "clipboard"});
  xclip.write(text);
  xclip.closeWriteChannel();
  ASSERT_TRUE(xclip.waitForFinished(10000));
  for (int tries = 0; tries < 100 && Pasted("UTF8_STRING") != text; ++tries)
    QTest::qWait(50);
}

class X11Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable("xclip").isEmpty())
      GTEST_SKIP() << "no xclip";
    FClipboard = TX11Clipboard::OfThisDisplay();
    if (!FClipboard)
      GTEST_SKIP() << "not on an X display";
  }

  std::shared_ptr<const TClipboardOffer> OfferOf(std::string source) {
    TConvertChoices choices;
    choices.Language = TLanguage::C;
    choices.CodeOnly = true;
    choices.DataFolders = {std::filesystem::path(QUILLMAR_SOURCE_DIR) / "data"};
    return std::make_shared<const TClipboardOffer>(std::move(source), choices, TPreferenceValues());
  }

  std::unique_ptr<TX11Clipboard> FClipboard;
};

// Lines of C with letters of other scripts, cut at every few bytes by the
// chunks of a large result.
std::string Source(std::size_t size) {
  std::string text;
  for (int i = 0; text.size() < size; ++i)
    text += "int caf\xc3\xa9" + std::to_string(i) + " = 1; /* \xe2\x82\xac \xc3\xbc */\n";
  return text;
}

// Each flavour as a peer pastes it, against the offer made whole: a small
// result in one property, a large one made on a thread and handed out in
// chunks; STRING and TEXT in Latin-1, as QClipboard gives them.
TEST_F(X11Clipboard, OffersEachFlavourAsTheOfferMakesIt) {
  for (const std::size_t size : {std::size_t{300}, std::size_t{3} << 20}) {
    SCOPED_TRACE(size);
    const auto offer = OfferOf(Source(size));
    ASSERT_TRUE(FClipboard->Offer(offer));
    TByteArraySink plain, rich, rtf;
    offer->Make(TOfferedText::Plain, plain);
    offer->Make(TOfferedText::Html, rich);
    offer->Make(TOfferedText::Rtf, rtf);
    const QByteArray plain_bytes = plain.Take();
    const QByteArray rich_bytes = rich.Take();
    const QByteArray rtf_bytes = rtf.Take();
    ASSERT_TRUE(rtf_bytes.startsWith("{\\rtf1"));
    const QByteArray latin1 = QString::fromUtf8(plain_bytes).toLatin1();
    EXPECT_EQ(Pasted("UTF8_STRING"), plain_bytes);
    EXPECT_EQ(Pasted("text/plain"), plain_bytes);
    EXPECT_EQ(Pasted("text/html"), rich_bytes);
    EXPECT_EQ(Pasted("text/rtf"), rtf_bytes);
    EXPECT_EQ(Pasted("STRING"), latin1);
    EXPECT_EQ(Pasted("TEXT"), latin1);
    EXPECT_EQ(Pasted("TARGETS"),
              "TARGETS\nTIMESTAMP\ntext/plain\nUTF8_STRING\nSTRING\nTEXT\ntext/html\ntext/rtf\n");
    // The window's own result, read back as OK reads the clipboard.
    EXPECT_EQ(FClipboard->ReadText(), plain_bytes);
  }
}

// Another program's text, small and handed out in chunks, up to its first NUL.
TEST_F(X11Clipboard, ReadsAnotherProgramsText) {
  for (const QByteArray& text : {QByteArray("int a; /* caf\xc3\xa9 */\n"),
                                 QByteArray::fromStdString(Source(std::size_t{5} << 20)),
                                 QByteArray("int a;\0int b;\n", 14)}) {
    SCOPED_TRACE(text.size());
    Copied(text);
    const std::optional<QByteArray> read = FClipboard->ReadText();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, text.left(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0')));
  }
}

// At the end of the program the offer goes to the clipboard manager, which
// takes each flavour whole: the result outlives the window.
TEST_F(X11Clipboard, HandsTheOfferToTheClipboardManager) {
  QProcess manager;
  const QString saved = QDir::temp().filePath("quillmar-x11-handover");
  // The system's Python, which has the Xlib module the package gives it.
  const QString python = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  manager.start(python, {QStringLiteral(QUILLMAR_FIXTURES_DIR "/clipboard_manager.py"), saved});
  if (!manager.waitForReadyRead(10000) || !manager.readLine().startsWith("ready"))
    GTEST_SKIP() << "no clipboard manager (python3-xlib): "
                 << manager.readAllStandardError().toStdString();
  const auto offer = OfferOf(Source(std::size_t{3} << 20));
  ASSERT_TRUE(FClipboard->Offer(offer));
  FClipboard->HandOver();
  ASSERT_TRUE(manager.waitForFinished(30000));
  TByteArraySink plain, rich;
  offer->Make(TOfferedText::Plain, plain);
  offer->Make(TOfferedText::Html, rich);
  QFile plain_file(saved + ".plain"), rich_file(saved + ".html");
  ASSERT_TRUE(plain_file.open(QIODevice::ReadOnly));
  ASSERT_TRUE(rich_file.open(QIODevice::ReadOnly));
  EXPECT_EQ(plain_file.readAll(), plain.Take());
  EXPECT_EQ(rich_file.readAll(), rich.Take());
  plain_file.remove();
  rich_file.remove();
}

}  // namespace
}  // namespace quillmar

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
