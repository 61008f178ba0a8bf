// SPDX-License-Identifier: MIT
#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/support/temp_folder.h"

namespace quillmar {
namespace {

using test::TTempFolder;
using namespace std::string_literals;

TEST(IniFile, StringForms) {
  // Longer than the longest value a read returns: of the 3000 characters the first 2047 come back.
  const std::string long_value(3000, 'v');
  struct {
    std::string File;
    std::string Expected;
  } cases[] = {
      {"", "default"},
      {"[S]\r\nOther=1\r\n", "default"},
      {"[S]\r\nKey=\r\n", ""},
      {"[S]\r\nKey=#ff0000\r\n", "#ff0000"},
      {"[s]\r\nkEY=x\r\n", "x"},
      {"  [ S ]  \r\n \tKey \t= \t a b \t\r\n", "a b"},
      {"[S]\r\nKey=\"  a  \"\r\n", "  a  "},
      {"[S]\r\nKey=\"\"\r\n", ""},
      {"[S]\r\nKey=\"\r\n", "\""},
      {"[S]\r\nKey=a=b\r\n", "a=b"},
      {"[S]\r\nKey=#1 ; not a comment\r\n", "#1 ; not a comment"},
      {"[S]\r\n;Key=commented\r\n#Key=commented\r\n", "default"},
      {"Key=before any section\r\n[S]\r\n", "default"},
      {"[T]\r\nKey=other section\r\n[S]\r\n", "default"},
      {"[S]\r\nKey=first\r\nKey=second\r\n", "first"},
      {"[S]\r\nKey=" + long_value + "\r\n", long_value.substr(0, 2047)},
  };
  TTempFolder folder;
  // One object serves every case while the file changes beneath it, so each read must show the
  // file as it is now and nothing kept from the case before.
  TIniFile ini(folder / "test.ini");
  for (const auto& c : cases) {
    folder.Write("test.ini", c.File);
    // A key that is present but empty reads as "", not as the default. Blanks around names and
    // values are dropped, and one pair of quotes is taken off, which is how a value keeps its
    // outer blanks. A lone quote is no pair and stays. Of two equal keys the first wins.
    EXPECT_EQ(ini.ReadString("S", "Key", "default"), c.Expected) << c.File;
  }
}

TEST(IniFile, IntegerForms) {
  struct {
    const char* Stored;
    int Expected;  // 99 is the default
  } cases[] = {
      {"12", 12},
      {"-1", -1},
      {"+7", 7},
      {"012", 12},
      {" 5 ", 5},
      {"0x1", 1},
      {"0X1f", 31},
      {"0x7FFFFFFF", INT_MAX},
      {"-2147483648", INT_MIN},
      {"", 99},
      {"0x", 99},
      {"0x-1", 99},
      {"0x+1", 99},
      {"-0x1", 99},
      {"x1", 99},
      {"1.5", 99},
      {"1 2", 99},
      {"yes", 99},
      {"--1", 99},
      {"+-1", 99},
      {"-", 99},
      {"99999999999", 99},
      {"0x80000000", 99},
      {"1f", 99},
  };
  TTempFolder folder;
  TIniFile ini(folder / "test.ini");
  // A leading zero does not mean octal, so "012" is 12. Hexadecimal takes no sign on either side
  // of the 0x and ends at INT_MAX: 0x80000000, one more, gives the default instead of wrapping to
  // a negative number. Text left over after the digits, as in "1f" or "1 2", also spoils the whole
  // value.
  for (const auto& c : cases) {
    folder.Write("test.ini", std::string("[S]\nKey=") + c.Stored + "\n");
    EXPECT_EQ(ini.ReadInteger("S", "Key", 99), c.Expected) << '"' << c.Stored << '"';
  }
  // The file of the last case is still there, so here the section exists and only the key is
  // missing.
  EXPECT_EQ(ini.ReadInteger("S", "Missing", 99), 99);
}

TEST(IniFile, BooleanForms) {
  struct {
    const char* Stored;
    bool WithTrueDefault, WithFalseDefault;
  } cases[] = {
      {"1", true, true},   {"2", true, true},    {"-1", true, true}, {"0x0", false, false},
      {"0", false, false}, {"yes", true, false}, {"", true, false},
  };
  TTempFolder folder;
  TIniFile ini(folder / "test.ini");
  // A number is true unless it is 0, so 2 and -1 are true and 0x0 is false. "yes" and the empty
  // value are no numbers and give the caller's default, which shows only when both defaults are
  // tried.
  for (const auto& c : cases) {
    folder.Write("test.ini", std::string("[S]\nKey=") + c.Stored + "\n");
    EXPECT_EQ(ini.ReadBool("S", "Key", true), c.WithTrueDefault) << c.Stored;
    EXPECT_EQ(ini.ReadBool("S", "Key", false), c.WithFalseDefault) << c.Stored;
  }
}

TEST(IniFile, ReadsEveryLineEnding) {
  TTempFolder folder;
  TIniFile ini(folder / "test.ini");
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    std::string e = eol;
    // The last line has no ending, so the end of the file must close it too.
    folder.Write("test.ini", "[A]" + e + "One=1" + e + "[B]" + e + "Two=2");
    EXPECT_EQ(ini.ReadString("A", "One", "-"), "1");
    EXPECT_EQ(ini.ReadString("B", "Two", "-"), "2");
    // Two stands in [B] only. A search that ran on past the next header would find 2 here.
    EXPECT_EQ(ini.ReadString("A", "Two", "-"), "-");
  }
}

TEST(IniFile, WrittenValuesReadBackExactly) {
  TTempFolder folder;
  TIniFile ini(folder / "test.ini");
  for (const char* value :
       {"", "#ff0000", "  ", " a", "a ", "\ta\t", "\"x\"", "\"", "\"a", "a=b", "; x", "[x]"}) {
    // A read trims blanks and takes off a pair of quotes, so some values cannot be stored bare: "
    // a" would come back as "a", and "x" in quotes would come back without them.
    ini.WriteString("S", "Key", value);
    EXPECT_EQ(ini.ReadString("S", "Key", "default"), value) << '"' << value << '"';
  }
  // Every write replaced the one line.
  EXPECT_EQ(folder.Read("test.ini"), "[S]\r\nKey=[x]\r\n");
}

TEST(IniFile, WritesIntegersAndBooleansAsDecimal) {
  TTempFolder folder;
  TIniFile ini(folder / "test.ini");
  ini.WriteInteger("S", "Minus", -1);
  ini.WriteInteger("S", "Big", 3000);
  ini.WriteBool("S", "Yes", true);
  ini.WriteBool("S", "No", false);
  // New keys go to the end of their section in the order of the writes, and booleans are stored as
  // 1 and 0, which ReadBool understands.
  EXPECT_EQ(folder.Read("test.ini"), "[S]\r\nMinus=-1\r\nBig=3000\r\nYes=1\r\nNo=0\r\n");
}

TEST(IniFile, RewriteKeepsTheRestOfTheFileInOrder) {
  TTempFolder folder;
  folder.Write("test.ini",
               "; settings\n"
               "[Main]\n"
               "Input = 0\n"
               "Unknown=kept\n"
               "\n"
               "; about the next section\r"
               "[Other]\r\n"
               "Key=value\r\n"
               "[main]\n"
               "Html=in a second section of the name\n");
  TIniFile ini(folder / "test.ini");
  // Names match without regard to case. Only the value is replaced: the line keeps its own
  // spelling of the name and the blanks around the equals sign, so "Input = 0" becomes "Input =
  // 1".
  ini.WriteInteger("MAIN", "input", 1);
  // Of the two sections with this name the first takes the new key, behind its last entry and
  // before the blank line that sets off the next section.
  ini.WriteInteger("Main", "Output", 1);
  // The section does not exist yet, so it is added at the end of the file after a blank line. The
  // next write finds it there and adds no second one.
  ini.WriteString("Preference", "TabLength", "8");
  ini.WriteString("Preference", "CCodeColor", "#000000");
  // Saving turns every line ending into CR LF, also the lone LF and the lone CR of the old file.
  EXPECT_EQ(folder.Read("test.ini"),
            "; settings\r\n"
            "[Main]\r\n"
            "Input = 1\r\n"
            "Unknown=kept\r\n"
            "Output=1\r\n"
            "\r\n"
            "; about the next section\r\n"
            "[Other]\r\n"
            "Key=value\r\n"
            "[main]\r\n"
            "Html=in a second section of the name\r\n"
            "\r\n"
            "[Preference]\r\n"
            "TabLength=8\r\n"
            "CCodeColor=#000000\r\n");
}

TEST(IniFile, RewriteKeepsBytesAfterANul) {
  TTempFolder folder;
  // The s suffix keeps the literal's full length. Built from a plain char pointer, the string
  // would stop at the NUL, after "Key=a".
  const std::string odd = "[S]\r\nKey=a\0b\r\nAfter=1\r\n"s;
  folder.Write("test.ini", odd);
  TIniFile ini(folder / "test.ini");
  ini.WriteString("T", "New", "x");
  // A save carries over whole lines, including the bytes behind the NUL that a read of the value
  // would leave out.
  EXPECT_EQ(folder.Read("test.ini"), odd + "\r\n[T]\r\nNew=x\r\n");
}

TEST(IniFile, UnreadableFileReadsAsEmptyAndIsNotReplaced) {
  TTempFolder folder;
  std::filesystem::create_directory(folder / "test.ini");  // exists, cannot be read as a file
  TIniFile ini(folder / "test.ini");
  EXPECT_EQ(ini.ReadString("S", "Key", "default"), "default");
  EXPECT_EQ(ini.ReadInteger("S", "Key", 5), 5);
  // A write must not take a file it cannot read for an empty one, or saving would lose what is in
  // it. It throws instead, and the message names the path.
  try {
    ini.WriteString("S", "Key", "x");
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find((folder / "test.ini").string()), std::string::npos)
        << error.what();
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder / "test.ini"));
}

TEST(IniFile, ValueEndsAtANulAndAByteOrderMarkIsSkippedAndKept) {
  TTempFolder folder;
  const std::string bom = "\xEF\xBB\xBF";
  using namespace std::string_literals;
  folder.Write("test.ini", bom + "[Main]\r\nKey=red\0<script>\r\nOther=1\r\n"s);
  TIniFile ini(folder / "test.ini");
  // The mark stands directly before [Main], so unless it is skipped the header is not recognised
  // and the default comes back.
  EXPECT_EQ(ini.ReadString("Main", "Key", "default"), "red");
  EXPECT_EQ(ini.ReadInteger("Main", "Other", 0), 1);

  // What reads back cut at a NUL is refused, as a line break is.
  EXPECT_THROW(ini.WriteString("Main", "New", "a\0b"s), std::runtime_error);
  ini.WriteString("Main", "New", "x");
  const std::string saved = folder.Read("test.ini");
  EXPECT_TRUE(saved.starts_with(bom + "[Main]\r\n")) << saved;
  EXPECT_EQ(saved.find("[Main]"), saved.rfind("[Main]")) << saved;  // not added again
  EXPECT_EQ(ini.ReadString("Main", "New", ""), "x");
}

TEST(IniFile, FifoIsNeverOpenedAndNeverReplaced) {
  TTempFolder folder;
  const auto fifo = folder / "test.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  TIniFile ini(fifo);
  // With no writer, an ordinary open would wait for ever.
  EXPECT_EQ(ini.ReadString("S", "Key", "default"), "default");
  try {
    ini.WriteString("S", "Key", "x");
    // ADD_FAILURE lets the test go on where FAIL would return, so the check below that the pipe is
    // still there runs in either case.
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(fifo.string()), std::string::npos) << error.what();
  }
  // A save that moved a new file over the path would leave a regular file here.
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(IniFile, ReadProtectedFileIsNotReplaced) {
  TTempFolder folder;
  folder.Write("test.ini", "[S]\r\nKey=old\r\nOther=kept\r\n");
  std::filesystem::permissions(folder / "test.ini", std::filesystem::perms::none);
  // A user such as root can read the file whatever its permission bits say, and then there is
  // nothing to test.
  if (std::ifstream(folder / "test.ini").good())
    GTEST_SKIP() << "permission bits do not stop this user from reading";
  TIniFile ini(folder / "test.ini");
  EXPECT_EQ(ini.ReadString("S", "Key", "default"), "default");
  // A save rebuilds the file from what it has read. Going on without the old content would drop
  // Other=kept.
  EXPECT_THROW(ini.WriteString("S", "Key", "new"), std::runtime_error);
  // The test needs the read permission back to look at the file itself.
  std::filesystem::permissions(folder / "test.ini", std::filesystem::perms::owner_read);
  EXPECT_EQ(folder.Read("test.ini"), "[S]\r\nKey=old\r\nOther=kept\r\n");
}

TEST(IniFile, FolderThatCannotBeWrittenGivesAnErrorNamingTheFile) {
  TTempFolder folder;
  // The folder in between does not exist. Reading treats this as a missing file, while writing
  // reports it and names the full path.
  TIniFile ini(folder / "missing" / "test.ini");
  EXPECT_EQ(ini.ReadString("S", "Key", "default"), "default");
  try {
    ini.WriteString("S", "Key", "x");
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find((folder / "missing" / "test.ini").string()),
              std::string::npos)
        << error.what();
  }
}

TEST(IniFile, ValueWithALineBreakIsRefusedAndTheFileKept) {
  TTempFolder folder;
  folder.Write("test.ini", "[S]\r\nKey=old\r\n");
  TIniFile ini(folder / "test.ini");
  for (const char* value : {"a\r\nInjected=1", "a\nb", "a\r"})
    EXPECT_THROW(ini.WriteString("S", "Key", value), std::runtime_error);
  // The refusal comes before the file is touched. Written as it stands, the first value would have
  // added a line that reads back as a key Injected.
  EXPECT_EQ(folder.Read("test.ini"), "[S]\r\nKey=old\r\n");
}

// Within an update the writes live in memory: reads see them, the file does
// not until the update is committed, and an update given up writes nothing.
TEST(IniFile, UpdateWritesTheFileOnlyWhenCommitted) {
  TTempFolder folder;
  const std::string old_file = "; kept\r\n[S]\r\nA=1\r\n";
  folder.Write("x.ini", old_file);
  TIniFile ini(folder / "x.ini");
  {
    // This update leaves its scope without a Commit, which drops both writes.
    TIniUpdate update(ini);
    ini.WriteString("S", "A", "2");
    ini.WriteString("T", "B", "3");
    EXPECT_EQ(ini.ReadString("S", "A", ""), "2");
    EXPECT_EQ(folder.Read("x.ini"), old_file);
  }
  EXPECT_EQ(folder.Read("x.ini"), old_file);
  // With the update gone, reads show the file's value again, not the 2 held in memory before.
  EXPECT_EQ(ini.ReadString("S", "A", ""), "1");

  // This one lives to the end of the test, so it still exists at the last write. Commit itself
  // must therefore end the update, not only the destructor.
  TIniUpdate update(ini);
  ini.WriteString("S", "A", "2");
  ini.WriteString("T", "B", "3");
  update.Commit();
  EXPECT_EQ(folder.Read("x.ini"), "; kept\r\n[S]\r\nA=2\r\n\r\n[T]\r\nB=3\r\n");
  // Done: writes go straight to the file again.
  ini.WriteString("S", "A", "4");
  // A second object shares no memory with the first, so the 4 it reads must have come from the
  // file.
  EXPECT_EQ(TIniFile(folder / "x.ini").ReadString("S", "A", ""), "4");
}

TEST(IniFile, NamesThatWouldNotReadBackAreRefused) {
  TTempFolder folder;
  TIniFile ini(folder / "test.ini");
  // Each of these names would be read back as something else: " Key" loses its blank, "a=b"
  // becomes the key a with the value "b=x", ";Key" turns into a comment. The error is
  // std::invalid_argument, which a handler for std::runtime_error, the type thrown for a failed
  // save, does not catch.
  for (const char* key : {"", " Key", "Key ", "a=b", ";Key", "#Key", "[Key", "a\nb"})
    EXPECT_THROW(ini.WriteString("S", key, "x"), std::invalid_argument) << key;
  for (const char* section : {"", " S", "a]b", "a\rb"})
    EXPECT_THROW(ini.WriteString(section, "Key", "x"), std::invalid_argument) << section;
  // Names are checked before anything is written, so not even an empty file appears.
  EXPECT_FALSE(std::filesystem::exists(folder / "test.ini"));
}

}  // namespace
}  // namespace quillmar
