// SPDX-License-Identifier: MIT
// What the window's boxes show of names and files from outside, and the
// dropped file whose result would be written over it.
#include <gtest/gtest.h>

#include <QScreen>
#include <filesystem>
#include <string>

#include "app_test_support.h"
#include "base/shown_name.h"

namespace quillmar::test {
namespace {

class MessageBoxTest : public TAppTest {
 protected:
  // The box that dropping the file shows, with the result going to a file.
  TModalCloser::TBox DropShowingABox(const std::filesystem::path& file, bool page = false) {
    auto form = MakeForm();
    form->Choices().Output.SetItemIndex(1);
    form->Choices().SetCodeOnly(!page);
    TModalCloser closer;
    EXPECT_TRUE(DropFiles(*form, {file}));
    EXPECT_EQ(closer.Boxes().size(), 1u);
    return closer.Boxes().empty() ? TModalCloser::TBox{} : closer.Boxes()[0];
  }
};

TEST_F(MessageBoxTest, MarkupInAFileNameIsShownAsItStands) {
  const std::filesystem::path gone = Folder() / "<h1>BIG<font color=red>RED</font></h1>.c";
  const TModalCloser::TBox box = DropShowingABox(gone);
  EXPECT_EQ(box.Format, Qt::PlainText);
  EXPECT_EQ(box.Text, QString::fromStdString("Cannot open file " + QuotedName(gone) +
                                             ". No such file or directory"));
}

TEST_F(MessageBoxTest, BrokenTemplateOfMegabytesIsQuotedByItsStart) {
  Folder().Write("data/html3.txt",
                 "<html>" + std::string(2 << 20, 'x') + "\r\n%d\r\n" + std::string(1000, '\n'));
  const std::filesystem::path source = Folder().Write("a.c", "int a;\r\n");
  const TModalCloser::TBox box = DropShowingABox(source, true);
  EXPECT_EQ(box.Text, QString::fromStdString("Format '<html>" + std::string(74, 'x') +
                                             "...' invalid or incompatible with argument list, "
                                             "in \"" +
                                             (DataFolder() / "html3.txt").string() + "\""));
  EXPECT_LE(box.Place.height(), QGuiApplication::primaryScreen()->availableGeometry().height());
}

// "Output to File" of a.c when a.html is a link to a.c, or a.c under another
// name: writing the result would replace the source.
TEST_F(MessageBoxTest, ResultThatWouldBeWrittenOverTheDroppedFileIsRefused) {
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard link" : "symbolic link");
    TTempFolder folder;
    const std::filesystem::path source = folder.Write("a.c", "int a;\r\n");
    const std::filesystem::path target = folder / "a.html";
    if (hard)
      std::filesystem::create_hard_link(source, target);
    else
      std::filesystem::create_symlink("a.c", target);
    const TModalCloser::TBox box = DropShowingABox(source);
    EXPECT_EQ(box.Text,
              QString::fromStdString(QuotedName(target) + " is the same file as the source " +
                                     QuotedName(source) +
                                     "; it is not overwritten with its converted form."));
    EXPECT_EQ(ReadTextFile(source), "int a;\r\n");
    EXPECT_EQ(std::filesystem::is_symlink(target), !hard);
  }
}

}  // namespace
}  // namespace quillmar::test
