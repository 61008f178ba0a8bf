// SPDX-License-Identifier: MIT
#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QDesktopServices>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest/QTest>

#include "app/author_links.h"
#include "app/preference_form.h"
#include "app/radio_group.h"
#include "app_test_support.h"
#include "convert/converter.h"
#include "quillmar_version.h"
#include "settings/ini_file.h"

namespace quillmar::test {
namespace {

// The source most tests here convert: one line with a keyword, a number and a comment, ended by CR
// LF. Some tests compare a file or the clipboard with it byte for byte, so a change here must keep
// kMarkedKeyword and kMarkedComment matching.
const char* const kCSource = "int main() { return 0; } // done\r\n";
// The keyword and the comment as the HTML 3.2 defaults mark them up.
const char* const kMarkedKeyword = "<font color=\"#000000\"><b>int</b></font>";
// The closing tag stands directly after "done": a result that drew the CR LF into the comment's
// markup would not contain this text.
const char* const kMarkedComment = "<font color=\"#000077\">// done</font>";

// Drives the window through its child widgets and actions, which the helpers look up by object
// name; renaming one in the form breaks the tests that use it. GoogleTest builds a new fixture for
// each test, so a test may delete data files or leave settings behind, but the cases looped over
// inside one test share the same folder.
class MainFormTest : public TAppTest {
 protected:
  // Looks a child up by both type and object name, so a widget of that name but of another class
  // counts as absent.
  template <typename Widget>
  static Widget* Find(TMainForm& form, const char* name) {
    auto* widget = form.findChild<Widget*>(name);
    // EXPECT and not ASSERT, as a fatal assertion needs a function that returns void. The null is
    // therefore still returned, and callers that may go on with it check it themselves.
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  // Sends a press and a release to the middle of the widget, so the code under test runs from the
  // widget's own signals, as it does for a user.
  static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
  static void ClickOk(TMainForm& form) { Click(Find<QPushButton>(form, "ExecButton")); }
  // The index counts from 0 in the order of the group's buttons: ("InputRadioGroup", 1) clicks its
  // second button, "D&D".
  static void ClickChoice(TMainForm& form, const char* group, int index) {
    Click(Find<TRadioGroup>(form, group)->Button(index));
  }
  // Fires the action without opening its menu. When the action shows a modal window, a
  // TModalCloser has to exist before this call, since it is what closes that window and lets the
  // call return.
  static void Trigger(TMainForm& form, const char* action) {
    Find<QAction>(form, action)->trigger();
  }
  // Input "D&D" and output "File", as a user chooses them.
  static void ChooseFileOutput(TMainForm& form) {
    // The input comes first: while it is the clipboard the output group is greyed, and a click on
    // a greyed button changes nothing.
    ClickChoice(form, "InputRadioGroup", 1);
    ClickChoice(form, "OutputRadioGroup", 1);
  }
};

// No settings file exists yet in the test's folder, so what is checked here are the defaults: the
// first button of each group, "code only" ticked, stay-on-top on and an empty status.
TEST_F(MainFormTest, FirstStartShowsTheDesignedWindow) {
  auto form = MakeForm();
  // One expected control. Designed is a lower bound for its size, not an exact one.
  struct Control {
    const char* Name;
    QSize Designed;
    const char* Caption;
    bool Enabled;
  };
  // The output group is the one control expected to be greyed, because the input starts as the
  // clipboard, whose result goes back to the clipboard.
  const Control controls[] = {
      {"InputRadioGroup", {169, 33}, "Input from", true},
      {"OutputRadioGroup", {169, 33}, "Output to", false},
      {"HTMLRadioGroup", {169, 73}, "HTML version", true},
      {"FormatRadioGroup", {169, 33}, "Input language", true},
      {"CodeOnlyCheckBox", {73, 17}, "code only", true},
      {"ExecButton", {75, 25}, "&OK", true},
  };
  for (const Control& control : controls) {
    SCOPED_TRACE(control.Name);
    QWidget* widget = Find<QWidget>(*form, control.Name);
    ASSERT_NE(widget, nullptr);
    // Where the style and the font need more room, a control takes it.
    EXPECT_GE(widget->width(), control.Designed.width());
    EXPECT_GE(widget->height(), control.Designed.height());
    EXPECT_EQ(widget->isEnabled(), control.Enabled);
    // A group box keeps its caption in "title", a button or check box in "text". The raw property
    // is compared, so the mnemonic mark stays in it: "&OK", not "OK".
    const char* property = widget->inherits("QGroupBox") ? "title" : "text";
    EXPECT_EQ(widget->property(property).toString(), control.Caption);
  }
  for (const char* group :
       {"InputRadioGroup", "OutputRadioGroup", "HTMLRadioGroup", "FormatRadioGroup"})
    EXPECT_TRUE(Find<TRadioGroup>(*form, group)->Button(0)->isChecked()) << group;
  EXPECT_TRUE(Find<QCheckBox>(*form, "CodeOnlyCheckBox")->isChecked());
  // Qt takes a single ampersand in a button's text for a shortcut mark, so it has to be doubled
  // for the user to read "D&D".
  EXPECT_EQ(Find<TRadioGroup>(*form, "InputRadioGroup")->Button(1)->text(), "D&&D");

  EXPECT_EQ(form->windowTitle(), "Quillmar");
  // The designed arrangement: three groups down the left, the HTML version
  // beside the first two, "code only" and the button below it.
  const auto rect = [&](const char* name) { return Find<QWidget>(*form, name)->geometry(); };
  // QRect::bottom() is top + height - 1, the last row inside. A group at top 10 with height 40
  // ends at 49, and one starting at 50 touches it without overlapping, which the strict comparison
  // accepts.
  EXPECT_LT(rect("InputRadioGroup").bottom(), rect("OutputRadioGroup").top());
  EXPECT_LT(rect("OutputRadioGroup").bottom(), rect("FormatRadioGroup").top());
  EXPECT_LT(rect("InputRadioGroup").right(), rect("HTMLRadioGroup").left());
  EXPECT_EQ(rect("InputRadioGroup").top(), rect("HTMLRadioGroup").top());
  EXPECT_EQ(rect("OutputRadioGroup").bottom(), rect("HTMLRadioGroup").bottom());
  EXPECT_LT(rect("HTMLRadioGroup").bottom(), rect("CodeOnlyCheckBox").top());
  EXPECT_LT(rect("CodeOnlyCheckBox").right(), rect("ExecButton").left());
  EXPECT_EQ(rect("ExecButton").right(), rect("HTMLRadioGroup").right());
  EXPECT_EQ(rect("ExecButton").bottom(), rect("FormatRadioGroup").bottom());
  // The list of other languages beside the language group, above "code
  // only", its label before it; greyed while "Other" is not chosen.
  EXPECT_LT(rect("FormatRadioGroup").right(), rect("OtherLanguageLabel").left());
  EXPECT_LT(rect("OtherLanguageLabel").right(), rect("OtherLanguageBox").left());
  EXPECT_EQ(rect("OtherLanguageBox").right(), rect("HTMLRadioGroup").right());
  EXPECT_EQ(rect("OtherLanguageBox").top(), rect("FormatRadioGroup").top());
  EXPECT_LT(rect("OtherLanguageBox").bottom(), rect("CodeOnlyCheckBox").top());
  EXPECT_FALSE(Find<QWidget>(*form, "OtherLanguageBox")->isEnabled());
  EXPECT_EQ(Find<QLabel>(*form, "OtherLanguageLabel")->buddy(),
            Find<QWidget>(*form, "OtherLanguageBox"));
  EXPECT_GE(form->centralWidget()->width(), 363);
  EXPECT_GE(form->centralWidget()->height(), 120);
  // The same off-by-one: in a window 150 high the last row is 149, so a status bar that ends there
  // sits flush with the lower edge.
  EXPECT_EQ(form->statusBar()->geometry().bottom(), form->height() - 1);
  EXPECT_EQ(form->statusBar()->width(), form->width());
  EXPECT_GE(form->statusBar()->height(), 17);
  // Equal minimum and maximum sizes are what keeps the user from resizing the window.
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(form->StaysOnTop());
  EXPECT_TRUE(Find<QAction>(*form, "StayOnTopMenu")->isChecked());
  EXPECT_EQ(form->StatusText(), "");
  EXPECT_EQ(form->font().pixelSize(), 12);
  EXPECT_FALSE(form->PreferenceForm().isVisible());
}

// Input 1 makes the output choice available and greys the button, since dropping a file then
// starts the work; input 0 does the reverse.
TEST_F(MainFormTest, InputChoiceDecidesWhetherOutputOrButtonIsAvailable) {
  auto form = MakeForm();
  auto* output = Find<TRadioGroup>(*form, "OutputRadioGroup");
  auto* button = Find<QPushButton>(*form, "ExecButton");

  ClickChoice(*form, "InputRadioGroup", 1);
  EXPECT_TRUE(output->isEnabled());
  EXPECT_FALSE(button->isEnabled());
  ClickChoice(*form, "OutputRadioGroup", 1);
  EXPECT_EQ(form->Choices().Output.ItemIndex(), 1);

  // Output stands at 1 here, so going back has something to reset. Both the stored choice and the
  // shown button must return to 0, because the greyed group can no longer be corrected by a click.
  ClickChoice(*form, "InputRadioGroup", 0);
  EXPECT_FALSE(output->isEnabled());
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(form->Choices().Output.ItemIndex(), 0);
  EXPECT_TRUE(output->Button(0)->isChecked());
}

// One window runs all the cases, so each also shows that the conversion before it left the window
// ready. The clipboard is filled anew each time, as the last result has replaced the source.
TEST_F(MainFormTest, OkConvertsTheClipboardText) {
  struct Case {
    const char* Name;
    QString Input;
    std::vector<QString> Present;
    std::vector<QString> Absent;
  };
  // The NUL row is joined from pieces because a QString made from a plain literal ends at its
  // first NUL. Its "lost" must not reach the result. The last row traces as "a<b && c" giving
  // "a&lt;b &amp;&amp; c", while accented and Japanese characters stay characters and do not
  // become entities.
  const Case cases[] = {
      {"keyword and comment", kCSource, {"<pre>", kMarkedKeyword, kMarkedComment}, {}},
      {"ends at a NUL", QString("int a;") + QChar(0) + "lost", {"<b>int</b></font> a;"}, {"lost"}},
      {"non-ASCII text passes through", "// caf\u00e9 \u65e5\r\n", {"caf\u00e9 \u65e5"}, {}},
      {"markup characters are escaped", "a<b && c", {"a&lt;b &amp;&amp; c"}, {}},
  };
  auto form = MakeForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetClipboardText(c.Input);
    ClickOk(*form);
    const QString result = ClipboardText();
    for (const QString& text : c.Present)
      EXPECT_TRUE(result.contains(text)) << result.toStdString();
    for (const QString& text : c.Absent)
      EXPECT_FALSE(result.contains(text)) << result.toStdString();
    EXPECT_TRUE(form->StatusText().startsWith("Convert Finish ("))
        << form->StatusText().toStdString();
    EXPECT_FALSE(form->Busy());
    EXPECT_TRUE(Find<QPushButton>(*form, "ExecButton")->isEnabled());
  }
}

// The character format a rich-text editor gives the first occurrence of word.
QTextCharFormat PastedFormat(const QTextEdit& edit, const QString& word) {
  // find() returns a cursor with the word selected, or a null cursor when the word is absent; the
  // check then prints the whole pasted text to show what arrived instead.
  QTextCursor found = edit.document()->find(word);
  EXPECT_FALSE(found.isNull()) << word.toStdString() << " in " << edit.toPlainText().toStdString();
  QTextCursor inside(edit.document());
  // A cursor's charFormat() is that of the character before it, so it has to stand inside the
  // word. In "int main" the word "main" starts at 4: position 4 would give the format of the
  // space, position 5 that of the "m".
  inside.setPosition(found.selectionStart() + 1);
  return inside.charFormat();
}

// Every flavour and code only or page: the plain text is the result as
// before, the rich text the same code with its colours and emphasis, which a
// rich-text editor pastes as such.
TEST_F(MainFormTest, ClipboardCarriesRichTextBesideTheResult) {
  auto form = MakeForm();
  // A reference to the window's live values: the setters below act on the window's own
  // conversions, and the direct Convert call further down reads the same object.
  TPreferenceValues& preferences = form->PreferenceForm().Values();
  // Both colours differ from the defaults in kMarkedKeyword and kMarkedComment, so a rich text
  // built from the defaults would fail.
  preferences.SetKeywordColor("#c00010");
  preferences.SetCommentColor("#00c020");
  preferences.SetCommentItalic(true);
  for (int flavour : {0, 1, 4}) {
    for (bool code_only : {true, false}) {
      SCOPED_TRACE(testing::Message() << "flavour " << flavour << ", code only " << code_only);
      ClickChoice(*form, "HTMLRadioGroup", flavour);
      // A click toggles the box, so it is sent only when the state differs. The first pass finds
      // it ticked and does not click; the second clicks it off; the next flavour clicks it on
      // again.
      if (form->Choices().CodeOnly() != code_only)
        Click(Find<QCheckBox>(*form, "CodeOnlyCheckBox"));
      SetClipboardText(kCSource);
      ClickOk(*form);
      const QMimeData* data = QGuiApplication::clipboard()->mimeData();
      ASSERT_TRUE(data->hasHtml());
      EXPECT_TRUE(data->html().startsWith("<pre style=")) << data->html().toStdString();

      // The expected plain text comes from calling Convert with the window's own choices and
      // preferences. This part therefore checks what the window puts on the clipboard, not whether
      // the markup itself is right.
      TConvertChoices choices = ConvertChoicesOf(form->Choices(), form->DataFolders(), '.');
      std::string expected = kCSource;
      // A host whose three calls do nothing, so the conversion runs without a window and lets no
      // events through. A message it raised would go unseen here and show up only as a differing
      // text.
      struct : TConvertHost {
        void ShowStatus(const std::string&) override {}
        void ProcessPendingMessages() override {}
        void ShowMessage(const std::string&) override {}
      } host;
      // Convert works in place: expected goes in as the source and comes out as the result.
      Convert(expected, choices, preferences, host);
      EXPECT_EQ(data->text().toStdString(), expected);

      // A QTextEdit prefers the HTML flavour when it pastes, so the formats read below come from
      // the rich text. A paste of the plain flavour would start with the markup instead of "int
      // main()".
      QTextEdit edit;
      edit.paste();
      EXPECT_TRUE(edit.toPlainText().startsWith("int main()")) << edit.toPlainText().toStdString();
      const QTextCharFormat keyword = PastedFormat(edit, "int");
      EXPECT_EQ(keyword.foreground().color(), QColor("#c00010"));
      EXPECT_EQ(keyword.fontWeight(), QFont::Bold);
      EXPECT_FALSE(keyword.fontItalic());
      const QTextCharFormat comment = PastedFormat(edit, "// done");
      EXPECT_EQ(comment.foreground().color(), QColor("#00c020"));
      EXPECT_TRUE(comment.fontItalic());
      // Each of the two words is checked for the emphasis it must not have as well, so that bold
      // or italics spreading from one to the other is noticed.
      EXPECT_NE(comment.fontWeight(), QFont::Bold);
      // The fixed-width font may reach the editor as a pitch flag or as a family name, depending
      // on how the style was read; either will do.
      EXPECT_TRUE(PastedFormat(edit, "main").fontFixedPitch() ||
                  PastedFormat(edit, "main").fontFamilies().toStringList().contains("monospace"));
    }
  }
}

// The first window lives in a block of its own because the settings are written when it is
// destroyed. Read before the end of that block, the file would not hold the choice yet.
TEST_F(MainFormTest, LineNumbersFromTheConfigMenuAreKept) {
  {
    auto form = MakeForm();
    auto* item = Find<QAction>(*form, "LineNumbersMenu");
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
    SetClipboardText("int a;\r\nint b;");
    ClickOk(*form);
    EXPECT_FALSE(ClipboardText().contains("#737373"));
    item->trigger();
    EXPECT_TRUE(form->Choices().LineNumbers());
    SetClipboardText("int a;\r\nint b;");
    ClickOk(*form);
    // Two lines of source are needed for this: the second must carry its number and a space in the
    // number's own colour, which the check before the trigger found absent.
    EXPECT_TRUE(ClipboardText().contains("<font color=\"#737373\">2 </font>"))
        << ClipboardText().toStdString();
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->html().contains("user-select:none"));
  }
  // The fallback is an empty string, so a key that was never written fails the comparison instead
  // of passing for "1".
  EXPECT_EQ(TIniFile(SettingsFile()).ReadString("Main", "LineNumbers", ""), "1");
  auto form = MakeForm();
  EXPECT_TRUE(Find<QAction>(*form, "LineNumbersMenu")->isChecked());
  // Called directly and not through the action, the handler must still change both the stored
  // choice and the tick.
  form->LineNumbersMenuClick();
  EXPECT_FALSE(form->Choices().LineNumbers());
  EXPECT_FALSE(Find<QAction>(*form, "LineNumbersMenu")->isChecked());
}

// A dropped file's HTML5 page is titled with the file's name.
TEST_F(MainFormTest, DroppedFilesHtml5PageHasItsNameForTitle) {
  TTempFolder folder;
  // The ampersand makes the two uses of the name differ: the output file is "a&b.html", with the
  // extension replaced, while the title keeps ".cpp" and has the ampersand escaped as "&amp;".
  const auto source = folder.Write("a&b.cpp", kCSource);
  auto form = MakeForm();
  ChooseFileOutput(*form);
  ClickChoice(*form, "HTMLRadioGroup", 4);
  // Unticks "code only", since the doctype and the title belong to the full page.
  Click(Find<QCheckBox>(*form, "CodeOnlyCheckBox"));
  ASSERT_TRUE(DropFiles(*form, {source}));
  const std::string page = ReadTextFile(folder / "a&b.html");
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>")) << page;
  EXPECT_NE(page.find("<title>a&amp;b.cpp</title>"), std::string::npos) << page;
}

TEST_F(MainFormTest, OkWithoutTextOnTheClipboardChangesNothing) {
  auto form = MakeForm();
  // The clipboard takes ownership of the object at setMimeData(), so it must be on the heap and is
  // not deleted here.
  auto* image = new QMimeData;
  image->setImageData(QImage(2, 2, QImage::Format_RGB32));
  QGuiApplication::clipboard()->setMimeData(image);

  ClickOk(*form);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  EXPECT_TRUE(data->hasImage());
  EXPECT_FALSE(data->hasText());
  EXPECT_EQ(form->StatusText(), "");
  EXPECT_FALSE(form->Busy());
  EXPECT_TRUE(Find<QPushButton>(*form, "ExecButton")->isEnabled());

  // The refusal must leave nothing behind: the same window converts as soon as there is text.
  SetClipboardText(kCSource);
  ClickOk(*form);
  EXPECT_TRUE(ClipboardText().contains(kMarkedKeyword));
}

TEST_F(MainFormTest, DroppedFileIsConvertedBesideItOrToTheClipboard) {
  // Two folder names of 130 characters and the slash between them make 261, past 260 before the
  // file name is added. It is split in two because Linux file systems commonly allow 255 bytes for
  // a single name.
  const std::string deep = std::string(130, 'd') + "/" + std::string(130, 'e');
  struct Case {
    std::string Source;
    bool ToFile;
    std::string Written;  // empty: nothing written, the clipboard has it
  };
  // Only the last extension of the file name is replaced, so "archive.tar.c" gives
  // "archive.tar.html". A name without one gets ".html" added, and the dot in the folder "v1.2" is
  // not taken for an extension.
  const Case cases[] = {
      {"Sample.cpp", true, "Sample.html"},
      {"README", true, "README.html"},
      {"v1.2/notes", true, "v1.2/notes.html"},
      {"archive.tar.c", true, "archive.tar.html"},
      // Far past the old 260-character limit: the whole path is used.
      {deep + "/Long.cpp", true, deep + "/Long.html"},
      {"Sample.cpp", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Source);
    TTempFolder folder;
    const auto source = folder.Write(c.Source, kCSource);
    std::filesystem::remove(SettingsFile());  // the last case's choices
    auto form = MakeForm();
    if (c.ToFile)
      ChooseFileOutput(*form);
    // A marker that tells the two outputs apart: it must survive when the result goes to a file
    // and be replaced when it goes to the clipboard.
    SetClipboardText("untouched");

    ASSERT_TRUE(DropFiles(*form, {source}));
    EXPECT_FALSE(form->Busy());
    if (c.Written.empty()) {
      EXPECT_TRUE(ClipboardText().contains(kMarkedKeyword));
      EXPECT_FALSE(std::filesystem::exists(folder / "Sample.html"));
    } else {
      EXPECT_EQ(ClipboardText(), "untouched");
      const std::string page = ReadTextFile(folder / c.Written);
      EXPECT_EQ(page.rfind("<pre>", 0), 0u) << page;
      EXPECT_NE(page.find(kMarkedComment), std::string::npos) << page;
      // 8 is the length of "</pre>" and CR LF, 6 + 2, so this compares the very end of the file.
      EXPECT_EQ(page.substr(page.size() - 8), "</pre>\r\n");
      EXPECT_EQ(ReadTextFile(source), kCSource);
    }
  }
}

// Of several dropped files the first alone, as ever; with Config > Convert
// all dropped files each, in order, a refused one passed over, and the
// choice kept in the settings. The status names where the last one went.
TEST_F(MainFormTest, SeveralDroppedFilesAreTheFirstOrEach) {
  // The passes share one settings file, and the order matters. The first saves the switch as off,
  // so the single trigger of the second turns it on; the other way round, the saved "on" would be
  // loaded and the unticked check would fail.
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all ? "all" : "the first");
    TTempFolder folder;
    const auto first = folder.Write("first.cpp", kCSource);
    // Its output would be itself, so it is refused with a box and must not stop the file after it.
    const auto page = folder.Write("page.html", "<p>kept</p>\r\n");
    const auto second = folder.Write("second.cpp", kCSource);
    {
      auto form = MakeForm();
      ChooseFileOutput(*form);
      if (all)
        Trigger(*form, "ConvertAllDroppedMenu");
      EXPECT_EQ(Find<QAction>(*form, "ConvertAllDroppedMenu")->isChecked(), all);
      TModalCloser closer;
      ASSERT_TRUE(DropFiles(*form, {first, page, second}));
      // With the switch off the page is never looked at, hence no box; with it on its refusal
      // gives exactly one.
      EXPECT_EQ(closer.Boxes().size(), all ? 1u : 0u);
      EXPECT_TRUE(std::filesystem::exists(folder / "first.html"));
      EXPECT_EQ(std::filesystem::exists(folder / "second.html"), all);
      EXPECT_TRUE(form->StatusText().startsWith("Convert Finish ("));
      EXPECT_TRUE(form->StatusText().endsWith(all ? "> second.html" : "> first.html"))
          << form->StatusText().toStdString();
    }
    // The first window is gone by now and has saved its settings, so this one shows what was
    // stored.
    auto again = MakeForm();
    EXPECT_EQ(again->Choices().ConvertAllDropped(), all);
  }
}

TEST_F(MainFormTest, DragOfSomethingOtherThanAFileIsNotTaken) {
  auto form = MakeForm();
  QMimeData data;
  // A URL, but not of a local file. Together with the plain text it shows that neither is enough
  // for the window to take the drag.
  data.setUrls({QUrl("https://example.org/page.cpp")});
  data.setText("text");
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.get(), &enter);
  EXPECT_FALSE(enter.isAccepted());
}

// A drop that arrives while a conversion lets window messages through finds
// the window busy and is turned away.
TEST_F(MainFormTest, DropDuringAConversionIsIgnored) {
  const auto source = Folder().Write("late.cpp", "void late();\r\n");
  auto form = MakeForm();
  // As a settings file can leave it: the drop would go to a file, and so could
  // not hide behind the clipboard conversion.
  form->Choices().Output.SetItemIndex(1);
  QMimeData data;
  data.setUrls({UrlOf(source)});
  // Posted events wait in the queue until something processes it, here the conversion itself. Qt
  // deletes them after delivery, so they are allocated with new, while data stays on the stack and
  // has to outlive their delivery.
  QApplication::postEvent(form.get(), new QDragEnterEvent(QPoint(5, 5), Qt::CopyAction, &data,
                                                          Qt::LeftButton, Qt::NoModifier));
  QApplication::postEvent(form.get(), new QDropEvent(QPointF(5, 5), Qt::CopyAction, &data,
                                                     Qt::LeftButton, Qt::NoModifier));
  SetClipboardText(kCSource);
  // Called directly, so that nothing lets the drop through before the
  // conversion does.
  form->ExecButtonClick();
  // Had the drop waited until now, it would be converted here.
  QCoreApplication::processEvents();
  EXPECT_TRUE(ClipboardText().contains(kMarkedKeyword));
  EXPECT_FALSE(std::filesystem::exists(Folder() / "late.html"));
  EXPECT_FALSE(form->Busy());

  // The same file dropped on the idle window is converted, so the earlier drop was turned away
  // because the window was busy and not because of the file.
  ASSERT_TRUE(DropFiles(*form, {source}));
  EXPECT_TRUE(std::filesystem::exists(Folder() / "late.html"));
}

// A click on "D&D" that the conversion lets through stands: afterwards the
// button is greyed and the output choice available, as the input rule says.
TEST_F(MainFormTest, InputChangedDuringAConversionKeepsTheButtonRule) {
  auto form = MakeForm();
  SetClipboardText(kCSource);
  // The queued call waits until events are processed, which the conversion does. Nothing runs the
  // event loop after ExecButtonClick() returns, so an input of 1 below proves that the click
  // landed during the conversion.
  QMetaObject::invokeMethod(
      form.get(), [&] { ClickChoice(*form, "InputRadioGroup", 1); }, Qt::QueuedConnection);
  form->ExecButtonClick();

  EXPECT_TRUE(ClipboardText().contains(kMarkedKeyword));
  EXPECT_EQ(form->Choices().Input.ItemIndex(), 1);
  EXPECT_FALSE(Find<QPushButton>(*form, "ExecButton")->isEnabled());
  EXPECT_TRUE(Find<TRadioGroup>(*form, "OutputRadioGroup")->isEnabled());
  EXPECT_FALSE(form->Busy());
}

// The program the file was dragged from waits only for the drop event.
TEST_F(MainFormTest, DropReturnsBeforeTheConversion) {
  const auto source = Folder().Write("Sample.cpp", kCSource);
  auto form = MakeForm();
  ChooseFileOutput(*form);
  // SendDrop returns without running the event loop, unlike DropFiles, so the checks up to
  // processEvents() see the state the dragging program would get back to.
  ASSERT_TRUE(SendDrop(*form, {source}));
  EXPECT_FALSE(std::filesystem::exists(Folder() / "Sample.html"));
  EXPECT_EQ(form->StatusText(), "");
  QCoreApplication::processEvents();
  EXPECT_TRUE(std::filesystem::exists(Folder() / "Sample.html"));
}

TEST_F(MainFormTest, TabVisitsEachGroupOnceAndOkKeepsTheFocusAcrossAConversion) {
  auto form = MakeForm();
  // Focus and Tab act only in an active window, so the test waits for that before it sends a key.
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  // Not the first button, to show that Tab enters a group at its chosen button: the expected stop
  // below is button 2.
  form->Choices().Html.SetItemIndex(2);
  const auto button = [&](const char* group, int index) -> QWidget* {
    return Find<TRadioGroup>(*form, group)->Button(index);
  };
  QWidget* ok = Find<QWidget>(*form, "ExecButton");
  // The output group is greyed, so it is no stop.
  const std::vector<QWidget*> expected = {button("InputRadioGroup", 0),
                                          button("HTMLRadioGroup", 2),
                                          button("FormatRadioGroup", 0),
                                          Find<QWidget>(*form, "CodeOnlyCheckBox"),
                                          ok,
                                          button("InputRadioGroup", 0)};
  button("InputRadioGroup", 0)->setFocus();
  std::vector<QWidget*> visited = {QApplication::focusWidget()};
  // Starts at 1 because visited already holds the starting widget. The sixth entry is the first
  // again, so the loop also checks that Tab wraps round.
  for (std::size_t i = 1; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(visited, expected);

  // With "Other" chosen its list is a stop after the group.
  form->Choices().Language.SetItemIndex(TMainChoices::kOtherLanguage);
  button("FormatRadioGroup", TMainChoices::kOtherLanguage)->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>(*form, "OtherLanguageBox"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>(*form, "CodeOnlyCheckBox"));
  form->Choices().Language.SetItemIndex(0);

  ok->setFocus();
  SetClipboardText(kCSource);
  // Space presses the button that has the focus, so this goes through the whole click and not just
  // the handler.
  QTest::keyClick(ok, Qt::Key_Space);
  EXPECT_TRUE(ClipboardText().startsWith("<pre")) << ClipboardText().toStdString();
  EXPECT_EQ(QApplication::focusWidget(), ok);
  // So a second Space converts again, rather than choosing an input.
  SetClipboardText("int y;");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_TRUE(ClipboardText().startsWith("<pre")) << ClipboardText().toStdString();
  EXPECT_EQ(form->Choices().Input.ItemIndex(), 0);
}

// Each box is shown over the window it comes from, and below its menu bar
// even when the box is taller than the window.
TEST_F(MainFormTest, BoxesBelongToTheWindowTheyComeFrom) {
  // A newline is allowed in a Linux file name. Sixteen of them spread the name over 17 lines, and
  // the message box that quotes it grows tall.
  const std::string tall = "gone" + std::string(16, '\n') + ".cpp";
  struct Case {
    const char* Name;
    std::function<void(TMainForm&)> Run;
  };
  // The cases share one window and one data folder, so order counts: the second removes the word
  // list for good, which the About box after it does not need.
  const Case cases[] = {
      {"failed drop of a file whose name runs over lines",
       [&](TMainForm& form) { DropFiles(form, {Folder() / tall}); }},
      {"missing word list",
       [this](TMainForm& form) {
         std::filesystem::remove(DataFolder() / "keyword.txt");
         SetClipboardText(kCSource);
         ClickOk(form);
       }},
      {"About box", [](TMainForm& form) { Trigger(form, "AboutMenu"); }},
  };
  auto form = MakeForm();
  form->move(100, 60);
  const QRect window = form->frameGeometry();
  // Mapped to the screen, since the geometry of a message box, itself a window, is in screen
  // coordinates too.
  const int menuBottom = form->menuBar()->mapToGlobal(QPoint(0, form->menuBar()->height())).y();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TModalCloser closer;
    c.Run(*form);
    ASSERT_EQ(closer.Boxes().size(), 1u);
    const TModalCloser::TBox& box = closer.Boxes()[0];
    EXPECT_EQ(box.Owner, form.get());
    // The 2 pixels of play allow for halves lost when the box and the window are centred in whole
    // pixels.
    EXPECT_NEAR(box.Place.center().x(), window.center().x(), 2);
    EXPECT_GE(box.Place.top(), menuBottom);
  }
}

TEST_F(MainFormTest, DropsStillWorkAfterStayOnTopIsTurnedOffAndOn) {
  const auto source = Folder().Write("Sample.cpp", kCSource);
  auto form = MakeForm();
  auto* menu = Find<QAction>(*form, "StayOnTopMenu");

  // Qt hides a window when its flags change, so after each switch the window has to be shown
  // again; the checks of isVisible() hold it to that. The first switch goes through the menu item,
  // the second calls its handler.
  Trigger(*form, "StayOnTopMenu");
  EXPECT_FALSE(menu->isChecked());
  EXPECT_FALSE(form->StaysOnTop());
  EXPECT_TRUE(form->isVisible());
  form->StayOnTopMenuClick();
  EXPECT_TRUE(menu->isChecked());
  EXPECT_TRUE(form->StaysOnTop());
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->acceptDrops());

  SetClipboardText("untouched");
  ASSERT_TRUE(DropFiles(*form, {source}));
  EXPECT_TRUE(ClipboardText().contains(kMarkedKeyword));
}

TEST_F(MainFormTest, PreferencesTakeEffectAtTheNextConversion) {
  auto form = MakeForm();
  bool stayedOpen = false;
  {
    // The handler runs while Trigger() below is still waiting in the modal window. The closer
    // shuts that window when the handler returns, so all the work in it has to be done here.
    TModalCloser closer([&](QWidget* modal) {
      auto* edit = modal->findChild<QLineEdit*>("KeywordColorEdit");
      ASSERT_NE(edit, nullptr);
      edit->selectAll();
      QTest::keyClicks(edit, "#123456");
      QTest::keyClick(edit, Qt::Key_Return);
      QTest::keyClick(edit, Qt::Key_Escape);
      // Return and Escape in the field must not close the window. This is read before the closer
      // closes it, as afterwards it would be hidden in any case.
      stayedOpen = modal->isVisible();
      // Clicks bold off, which is why the result expected below has the colour but no <b>.
      QTest::mouseClick(modal->findChild<QCheckBox*>("KeywordBoldCheckBox"), Qt::LeftButton);
    });
    Trigger(*form, "PreferenceMenu");
  }
  EXPECT_TRUE(stayedOpen);
  EXPECT_FALSE(form->PreferenceForm().isVisible());

  SetClipboardText("int x;");
  ClickOk(*form);
  EXPECT_TRUE(ClipboardText().contains("<font color=\"#123456\">int</font>"))
      << ClipboardText().toStdString();

  QString shownAgain;
  {
    TModalCloser closer([&](QWidget* modal) {
      shownAgain = modal->findChild<QLineEdit*>("KeywordColorEdit")->text();
    });
    Trigger(*form, "PreferenceMenu");
  }
  EXPECT_EQ(shownAgain, "#123456");
}

TEST_F(MainFormTest, PickedColourIsUsedByTheNextConversion) {
  auto form = MakeForm();
  {
    TModalCloser closer([](QWidget* preferences) {
      // A closer of its own: this one waits in its handler for the dialog.
      TModalCloser picker([](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The parts 0x12, 0x34 and 0x56 come out as "#123456" in the markup. Bold is left on in
        // this test, so the <b> is there.
        dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
        // Must come before the closer's own close(), which on a dialog still open counts as a
        // cancel and would discard the colour.
        dialog->accept();
      });
      // This click returns only once the colour dialog has closed, so picker has to be in place
      // before it.
      QTest::mouseClick(preferences->findChild<QAbstractButton*>("KeywordColorSwatch"),
                        Qt::LeftButton);
    });
    Trigger(*form, "PreferenceMenu");
  }
  SetClipboardText("int x;");
  ClickOk(*form);
  EXPECT_TRUE(ClipboardText().contains("<font color=\"#123456\"><b>int</b></font>"))
      << ClipboardText().toStdString();
}

TEST_F(MainFormTest, SettingsAreSavedAtExitAndLoadedAtTheNextStart) {
  {
    auto form = MakeForm();
    ChooseFileOutput(*form);
    ClickChoice(*form, "HTMLRadioGroup", 3);
    ClickChoice(*form, "FormatRadioGroup", 1);
    Click(Find<QCheckBox>(*form, "CodeOnlyCheckBox"));
    Trigger(*form, "StayOnTopMenu");
    TPreferenceForm& preferences = form->PreferenceForm();
    preferences.show();
    const auto type = [&](const char* edit, const char* text) {
      auto* box = preferences.findChild<QLineEdit*>(edit);
      box->selectAll();
      // Backspace empties the field first. Typing alone would not do for an empty text: no key
      // would be sent and the selected old value would stay.
      QTest::keyClick(box, Qt::Key_Backspace);
      QTest::keyClicks(box, text);
    };
    type("CCodeColorEdit", "#abcdef");
    type("KeywordColorEdit", "");  // emptied: stored as its fallback
    type("TabLengthEdit", "8");
    preferences.close();
  }
  TIniFile ini(SettingsFile());
  // The fallback -9 is no possible choice, so a missing key cannot pass for a stored one.
  EXPECT_EQ(ini.ReadInteger("Main", "Input", -9), 1);
  EXPECT_EQ(ini.ReadString("Preference", "TabLength", ""), "8");

  auto form = MakeForm();
  const TMainChoices& choices = form->Choices();
  EXPECT_EQ(choices.Input.ItemIndex(), 1);
  EXPECT_EQ(choices.Output.ItemIndex(), 1);
  EXPECT_EQ(choices.Html.ItemIndex(), 3);
  EXPECT_EQ(choices.Language.ItemIndex(), 1);
  EXPECT_TRUE(Find<TRadioGroup>(*form, "HTMLRadioGroup")->Button(3)->isChecked());
  EXPECT_FALSE(Find<QCheckBox>(*form, "CodeOnlyCheckBox")->isChecked());
  EXPECT_TRUE(Find<TRadioGroup>(*form, "OutputRadioGroup")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(*form, "ExecButton")->isEnabled());
  // Stay-on-top is not kept: every run starts on top.
  EXPECT_TRUE(form->StaysOnTop());
  TPreferenceForm& preferences = form->PreferenceForm();
  EXPECT_EQ(preferences.findChild<QLineEdit*>("CCodeColorEdit")->text(), "#abcdef");
  // The emptied keyword colour comes back as "#abcdef", the code colour typed above, which is its
  // fallback.
  EXPECT_EQ(preferences.findChild<QLineEdit*>("KeywordColorEdit")->text(), "#abcdef");
  EXPECT_EQ(preferences.findChild<QLineEdit*>("TabLengthEdit")->text(), "8");
}

TEST_F(MainFormTest, SettingsFileThatCannotBeWrittenIsReportedAtExit) {
  std::filesystem::create_directory(SettingsFile());  // a folder where the file should be
  // Declared before the window exists, because the box appears while the window is being destroyed
  // and something must be there to close it.
  TModalCloser closer;
  MakeForm().reset();
  ASSERT_EQ(closer.Boxes().size(), 1u);
  EXPECT_EQ(closer.Boxes()[0].Title, "Quillmar");
  EXPECT_TRUE(closer.Boxes()[0].Text.contains("quillmar.ini"))
      << closer.Boxes()[0].Text.toStdString();
}

TEST_F(MainFormTest, SettingsFileThatIsAFifoIsNeitherWaitedForNorReplaced) {
  ASSERT_EQ(::mkfifo(SettingsFile().c_str(), 0644), 0);
  TModalCloser closer;
  // Declared after the closer and reset by hand, so that the box from the failed save is already
  // recorded when it is counted. There is exactly one, so the start raised none for the unreadable
  // file.
  auto form = MakeForm();  // no writer: an ordinary open would wait for ever
  EXPECT_EQ(form->Choices().Html.ItemIndex(), 0);
  form.reset();
  ASSERT_EQ(closer.Boxes().size(), 1u);
  EXPECT_TRUE(closer.Boxes()[0].Text.contains("quillmar.ini"))
      << closer.Boxes()[0].Text.toStdString();
  EXPECT_TRUE(std::filesystem::is_fifo(SettingsFile()));
}

TEST_F(MainFormTest, DroppedWindows1252FileIsConvertedAsUtf8) {
  TTempFolder folder;
  // The byte E9 is "é" in Windows-1252, but followed by a quote it is not valid UTF-8. The page
  // must hold it as the two UTF-8 bytes C3 A9.
  const auto source = folder.Write("old.pas", "s := 'caf\xE9';\r\n");
  auto form = MakeForm();
  ChooseFileOutput(*form);
  ASSERT_TRUE(DropFiles(*form, {source}));
  const std::string page = folder.Read("old.html");
  EXPECT_NE(page.find("caf\xC3\xA9"), std::string::npos) << page;
}

TEST_F(MainFormTest, FailedConversionShowsItsErrorAndLeavesTheWindowUsable) {
  struct Case {
    const char* Name;
    std::function<void(TMainForm&)> Break;
    std::function<void(TMainForm&)> Mend;
    const char* Message;
  };
  // Break and Mend work on the same running window. The removed template is not put back: Mend
  // turns "code only" on, which needs no template, and no later case misses the file.
  const Case cases[] = {
      {"tab length that is no number",
       [](TMainForm& form) { form.PreferenceForm().Values().SetTabLength("abc"); },
       [](TMainForm& form) { form.PreferenceForm().Values().SetTabLength("4"); }, "'abc'"},
      {"missing page template",
       [this](TMainForm& form) {
         std::filesystem::remove(DataFolder() / "html3.txt");
         form.Choices().SetCodeOnly(false);
       },
       [](TMainForm& form) { form.Choices().SetCodeOnly(true); }, "html3.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Otherwise the window of the last case would hand its settings to this one.
    std::filesystem::remove(SettingsFile());
    auto form = MakeForm();
    c.Break(*form);
    SetClipboardText(kCSource);
    {
      TModalCloser closer;
      ClickOk(*form);
      ASSERT_EQ(closer.Boxes().size(), 1u);
      EXPECT_EQ(closer.Boxes()[0].Title, "Quillmar");
      EXPECT_TRUE(closer.Boxes()[0].Text.contains(c.Message))
          << closer.Boxes()[0].Text.toStdString();
    }
    EXPECT_EQ(ClipboardText(), kCSource);
    EXPECT_FALSE(form->Busy());
    EXPECT_TRUE(Find<QPushButton>(*form, "ExecButton")->isEnabled());

    // The failed run left the source on the clipboard, so the second click needs no new text.
    c.Mend(*form);
    ClickOk(*form);
    EXPECT_TRUE(ClipboardText().contains(kMarkedKeyword));
  }
}

TEST_F(MainFormTest, FailedDropShowsItsErrorAndWritesNothing) {
  const std::string page = "<html><body>kept as it is</body></html>\r\n";
  struct Case {
    const char* Name;
    std::string Source;
    bool Create;
    bool BreakTemplate;
    const char* Message;
    bool Fifo = false;
  };
  // A row with Create unset names a path that is not written beforehand; for the last row a FIFO
  // is made there instead. Each message is a part of the box's text, enough to tell the errors
  // apart.
  const Case cases[] = {
      {"file that is gone", "gone.cpp", false, false, "gone.cpp"},
      {"missing page template", "Sample.cpp", true, true, "html3.txt"},
      // Its output would be itself.
      {"file that is a page already", "page.html", true, false, ".html"},
      // Opening it would wait for a writer that never comes.
      {"FIFO", "pipe.cpp", false, false, "not a file", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempFolder folder;
    const auto source = c.Create ? folder.Write(c.Source, page) : folder / c.Source;
    if (c.Fifo) {
      ASSERT_EQ(::mkfifo(source.c_str(), 0644), 0);
    }
    std::filesystem::remove(SettingsFile());
    auto form = MakeForm();
    ChooseFileOutput(*form);
    if (c.BreakTemplate) {
      // Moved and not deleted, because the data folder serves all the cases and the file has to
      // come back.
      std::filesystem::rename(DataFolder() / "html3.txt", folder / "html3.txt");
      form->Choices().SetCodeOnly(false);
    }
    {
      TModalCloser closer;
      ASSERT_TRUE(DropFiles(*form, {source}));
      ASSERT_EQ(closer.Boxes().size(), 1u);
      EXPECT_TRUE(closer.Boxes()[0].Text.contains(QString::fromStdString(c.Message)))
          << closer.Boxes()[0].Text.toStdString();
    }
    EXPECT_FALSE(form->Busy());
    // Failed or refused, it does not read as finished.
    EXPECT_FALSE(form->StatusText().startsWith("Convert Finish"))
        << form->StatusText().toStdString();
    if (c.Create) {
      EXPECT_EQ(ReadTextFile(source), page);
    }
    // "gone.cpp" gives "gone.html", which must not exist. "page.html" gives itself, so the check
    // is skipped there; that the page is unchanged was tested just above.
    const auto target = folder / std::filesystem::path(c.Source).replace_extension(".html");
    if (target != source) {
      EXPECT_FALSE(std::filesystem::exists(target));
    }
    // The template must be back before the next drop: "code only" is still off in this window, so
    // the good file needs it too.
    if (c.BreakTemplate)
      std::filesystem::rename(folder / "html3.txt", DataFolder() / "html3.txt");

    // The next drop converts as usual.
    const auto good = folder.Write("good.cpp", kCSource);
    ASSERT_TRUE(DropFiles(*form, {good}));
    EXPECT_TRUE(std::filesystem::exists(folder / "good.html"));
  }
}

TEST_F(MainFormTest, FilesFromTheCommandLineAreEachConvertedAsIfDropped) {
  TTempFolder folder;
  const auto first = folder.Write("first.cpp", kCSource);
  const auto second = folder.Write("second.c", kCSource);
  auto form = MakeForm();
  ChooseFileOutput(*form);
  {
    TModalCloser closer;
    // The results are checked without running the event loop again, so OpenFiles must have dealt
    // with each file by the time it returns.
    form->OpenFiles({first, folder / "gone.cpp", second});
    ASSERT_EQ(closer.Boxes().size(), 1u);  // the missing one, and the rest go on
    EXPECT_TRUE(closer.Boxes()[0].Text.contains("gone.cpp"))
        << closer.Boxes()[0].Text.toStdString();
  }
  EXPECT_NE(folder.Read("first.html").find(kMarkedKeyword), std::string::npos);
  EXPECT_NE(folder.Read("second.html").find(kMarkedKeyword), std::string::npos);
  EXPECT_FALSE(form->Busy());
}

// Unlike a failed conversion, which leaves the clipboard as it was, a missing word list is
// reported and the run goes on, so the source is replaced by the result.
TEST_F(MainFormTest, MissingWordListIsReportedAndTheResultStillDelivered) {
  std::filesystem::remove(DataFolder() / "keyword.txt");
  auto form = MakeForm();
  SetClipboardText(kCSource);
  TModalCloser closer;
  ClickOk(*form);
  ASSERT_EQ(closer.Boxes().size(), 1u);
  EXPECT_EQ(closer.Boxes()[0].Title, "Quillmar");
  EXPECT_EQ(closer.Boxes()[0].Text,
            QString::fromStdString("Can't load keyword.txt!! (looked in \"" +
                                   DataFolder().string() + "\")"));
  // In code-only mode the empty code block is the whole result.
  EXPECT_EQ(ClipboardText(), "");
}

TEST_F(MainFormTest, AboutBoxNamesTheProgramAndItsAuthor) {
  auto form = MakeForm();
  TModalCloser closer;
  Trigger(*form, "AboutMenu");
  ASSERT_EQ(closer.Boxes().size(), 1u);
  EXPECT_EQ(closer.Boxes()[0].Title, "About Quillmar");
  EXPECT_EQ(closer.Boxes()[0].Text, AboutText());
  const QStringList lines = closer.Boxes()[0].Text.split('\n');
  // ASSERT, as the lines are indexed below and a shorter text would be read past its end.
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], "Quillmar v2.2.1 #20");
  EXPECT_FALSE(lines[1].isEmpty());
  EXPECT_EQ(lines[2], "");
  // "mail: " has 6 characters and "webpage: " in the next check 9, so the sizes demand that
  // something follows each label.
  EXPECT_TRUE(lines[3].startsWith("mail: ") && lines[3].size() > 6);
  EXPECT_TRUE(lines[4].startsWith("webpage: ") && lines[4].size() > 9);
}

// Takes the addresses the Help menu hands to the desktop.
class TUrlRecorder : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> Urls;

 public slots:
  // setUrlHandler() finds this slot by its name given as a string, so renaming it breaks the tests
  // at run time and not at compile time. It needs Q_OBJECT, and that in a .cpp file needs the .moc
  // include at the end.
  void Open(const QUrl& url) { Urls.append(url); }
};

TEST_F(MainFormTest, HelpMenuHandsTheAuthorsAddressesToTheDesktop) {
  // Declared before the window, and the handlers that point to it are installed for the whole
  // process; they are removed again before the first ASSERT, which could leave the test early.
  TUrlRecorder recorder;
  for (const char* scheme : {"http", "https", "mailto"})
    QDesktopServices::setUrlHandler(scheme, &recorder, "Open");
  auto form = MakeForm();
  Trigger(*form, "GoAuthorsWebpageMenu");
  Trigger(*form, "MailMenu");
  for (const char* scheme : {"http", "https", "mailto"})
    QDesktopServices::unsetUrlHandler(scheme);

  ASSERT_EQ(recorder.Urls.size(), 2);
  EXPECT_EQ("webpage: " + recorder.Urls[0].toString(), AboutText().split('\n')[4]);
  EXPECT_EQ(recorder.Urls[1].scheme(), "mailto");
  // The path of a mailto URL is what follows the scheme, the bare address, so it can be compared
  // with the line in the About text.
  EXPECT_EQ("mail: " + recorder.Urls[1].path(), AboutText().split('\n')[3]);
}

// The About box's addresses are links to what the Help menu opens, for the
// mouse and the keyboard: Tab to one and Enter hands it to the desktop.
TEST_F(MainFormTest, AboutBoxAddressesAreLinksTheDesktopOpens) {
  TUrlRecorder recorder;
  for (const char* scheme : {"http", "https", "mailto"})
    QDesktopServices::setUrlHandler(scheme, &recorder, "Open");
  auto form = MakeForm();
  QStringList links;
  bool opensLinks = false;
  Qt::TextInteractionFlags interaction;
  // Everything is copied into locals inside the handler and checked after Trigger() has returned.
  // An ASSERT in here leaves only the handler; the closer still closes the box.
  TModalCloser closer([&](QWidget* modal) {
    // The object name Qt itself gives to the text label inside a QMessageBox.
    auto* label = modal->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(label, nullptr);
    opensLinks = label->openExternalLinks();
    interaction = label->textInteractionFlags();
    QTextDocument shown;
    shown.setHtml(label->text());
    // Walks the parsed text block by block and piece by piece, noting for each anchor its visible
    // words, a space and its target, such as "address mailto:address".
    for (QTextBlock block = shown.begin(); block.isValid(); block = block.next())
      for (auto piece = block.begin(); !piece.atEnd(); ++piece)
        if (piece.fragment().charFormat().isAnchor())
          links << piece.fragment().text() + " " + piece.fragment().charFormat().anchorHref();
    // A keyboard user's way to them: each Tab goes on to the next link.
    modal->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
    label->setFocus();
    // Two links, so two rounds: Tab selects the next link and Return opens it. The loop ends early
    // if Tab has moved the focus out of the label, and the list of opened addresses then comes out
    // too short.
    for (int i = 0; i < 2 && label->hasFocus(); ++i) {
      QTest::keyClick(label, Qt::Key_Tab);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
  });
  Trigger(*form, "AboutMenu");
  for (const char* scheme : {"http", "https", "mailto"})
    QDesktopServices::unsetUrlHandler(scheme);

  ASSERT_EQ(closer.Boxes().size(), 1u);
  EXPECT_TRUE(opensLinks);
  EXPECT_TRUE(interaction.testFlag(Qt::LinksAccessibleByMouse));
  EXPECT_TRUE(interaction.testFlag(Qt::LinksAccessibleByKeyboard));
  const QString mail = QString::fromUtf8(version::kAuthorMailAddress);
  const QString page = QString::fromUtf8(version::kAuthorWebPageURL);
  EXPECT_EQ(links, QStringList({mail + " mailto:" + mail, page + " " + page}));
  QStringList opened;
  for (const QUrl& url : recorder.Urls)
    opened << url.toString();
  EXPECT_EQ(opened, QStringList({MailToAuthorUrl().toString(), AuthorsWebPageUrl().toString()}));
  // The box holds rich text, which the closer stores as plain words and lines, so it can equal
  // AboutText().
  EXPECT_EQ(closer.Boxes()[0].Text, AboutText());
}

TEST_F(MainFormTest, MoreCategoriesMenuMarksThemAndIsKeptInMain) {
  {
    auto form = MakeForm();
    auto* menu = Find<QAction>(*form, "MoreCategoriesMenu");
    EXPECT_TRUE(menu->isCheckable());
    EXPECT_FALSE(menu->isChecked());
    // A string colour alone marks nothing while the switch is off.
    form->PreferenceForm().Values().SetBoxText(TPreference::StringColor, "#a31515");
    SetClipboardText("x = \"s\";");
    ClickOk(*form);
    // The line break before the x shows that the line starts without a tag, and the string follows
    // it unmarked although a colour is set.
    EXPECT_TRUE(ClipboardText().contains("\nx = &quot;s&quot;;")) << ClipboardText().toStdString();

    Trigger(*form, "MoreCategoriesMenu");
    EXPECT_TRUE(form->Choices().MoreCategories());
    SetClipboardText("x = \"s\";");
    ClickOk(*form);
    EXPECT_TRUE(ClipboardText().contains("<font color=\"#a31515\">&quot;s&quot;</font>"))
        << ClipboardText().toStdString();
  }
  const std::string saved = Folder().Read("quillmar.ini");
  // Searched as one piece, so the test also fixes the place of the key directly after CodeOnly.
  EXPECT_NE(saved.find("CodeOnly=1\r\nMoreCategories=1\r\n"), std::string::npos) << saved;
  auto again = MakeForm();
  EXPECT_TRUE(Find<QAction>(*again, "MoreCategoriesMenu")->isChecked());
}

TEST_F(MainFormTest, ThemeMenuSetsEveryColourAndTheWindowShowsThem) {
  // The fixture's copy of the data does not descend into subfolders, so there is no "themes"
  // folder until this line makes one.
  std::filesystem::create_directory(DataFolder() / "themes");
  std::filesystem::copy_file(std::filesystem::path(QUILLMAR_SOURCE_DIR) / "data/themes/dark.ini",
                             DataFolder() / "themes/dark.ini");
  auto form = MakeForm();
  QMenu* themes = Find<QMenu>(*form, "ThemeMenu");
  ASSERT_EQ(themes->actions().size(), 1);
  EXPECT_EQ(themes->actions()[0]->text(), "Dark");
  // One put in the folder later is there when the menu opens again.
  Folder().Write("data/themes/mine.ini", "[Preference]\nCCodeColor=#010203\n");
  // Sends the signal that opening the menu would send, which makes the window read the folder
  // again without a menu on the screen.
  emit themes->aboutToShow();
  ASSERT_EQ(themes->actions().size(), 2);
  EXPECT_EQ(themes->actions()[1]->text(), "mine");

  // None is ticked at a first start; the one chosen is, until a colour of it
  // is changed.
  const auto ticked = [&] {
    // Refreshed first, because the ticks are brought up to date when the menu is about to show,
    // not when a colour changes.
    emit themes->aboutToShow();
    QStringList names;
    for (QAction* action : themes->actions())
      if (action->isChecked())
        names << action->objectName();
    return names;
  };
  EXPECT_EQ(ticked(), QStringList());
  Trigger(*form, "Theme_dark");
  EXPECT_EQ(ticked(), QStringList{"Theme_dark"});
  TPreferenceForm& preferences = form->PreferenceForm();
  EXPECT_EQ(preferences.Values().BoxText(TPreference::CCodeBGColor), "#1e1e1e");
  // The theme must reach the fields of the preference window as well as the stored values, or the
  // user would see the old colours there.
  EXPECT_EQ(preferences.findChild<QLineEdit*>("KeywordColorEdit")->text(), "#569cd6");
  EXPECT_EQ(preferences.findChild<QLineEdit*>("PageBGColorEdit")->text(), "#121212");
  EXPECT_TRUE(preferences.findChild<QCheckBox*>("CommentItalicCheckBox")->isChecked());
  // And it can be edited further, as any value.
  preferences.Values().SetBoxText(TPreference::KeywordColor, "#ff0000");
  EXPECT_EQ(ticked(), QStringList());
  SetClipboardText("int x;");
  ClickOk(*form);
  EXPECT_TRUE(ClipboardText().contains("<font color=\"#ff0000\"><b>int</b></font>"))
      << ClipboardText().toStdString();
}

// The fixture copies no subfolders, so this window starts without any themes; the menu then holds
// a single greyed item instead of being empty.
TEST_F(MainFormTest, NoThemesFoundIsSaidInTheMenu) {
  auto form = MakeForm();
  QMenu* themes = Find<QMenu>(*form, "ThemeMenu");
  ASSERT_EQ(themes->actions().size(), 1);
  EXPECT_FALSE(themes->actions()[0]->isEnabled());
}

TEST_F(MainFormTest, QuitClosesTheWindow) {
  auto form = MakeForm();
  Trigger(*form, "QuitMenu");
  EXPECT_FALSE(form->isVisible());
}

// The keys a user reaches for: OK has the focus at the start and Enter
// presses it; the menu items show their shortcuts, and Ctrl+Q quits.
TEST_F(MainFormTest, TheKeyboardReachesOkAndTheMenus) {
  auto form = MakeForm();
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QWidget* ok = Find<QWidget>(*form, "ExecButton");
  EXPECT_EQ(QApplication::focusWidget(), ok);
  // Return and the keypad's Enter are different keys to Qt, so both are tried, each with fresh
  // text so that the first result cannot pass for the second.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    SetClipboardText("int x;");
    QTest::keyClick(ok, key);
    // Keeps running the event loop until the result is there or the time is up, so the conversion
    // may come a little after the key.
    QTRY_VERIFY(ClipboardText().startsWith("<pre"));
  }
  const std::pair<const char*, const char*> shortcuts[] = {
      {"OpenMenu", "Ctrl+O"},        {"QuitMenu", "Ctrl+Q"}, {"PreferenceMenu", "Ctrl+,"},
      {"LineNumbersMenu", "Ctrl+L"}, {"AboutMenu", "F1"},
  };
  for (const auto& [name, keys] : shortcuts)
    EXPECT_EQ(Find<QAction>(*form, name)->shortcut().toString(), keys) << name;
  // The keys go to the window and not to an action, so this checks that the shortcuts work and not
  // just that the menu shows them.
  QTest::keyClick(form.get(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_TRUE(form->Choices().LineNumbers());
  QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(form->isVisible());
}

}  // namespace
}  // namespace quillmar::test

#include "main_form_test.moc"
