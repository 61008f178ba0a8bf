// SPDX-License-Identifier: MIT
#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "tests/support/file_system_faults.h"
#include "tests/support/temp_folder.h"

namespace quillmar {
namespace {

using test::TTempFolder;
using P = TPreference;

// Tests where the settings file lies and what loading and saving make of it, using real files in
// temporary folders. Most tests take one path: write an ini text, open it as a TIniFile, load it
// into a TWindow, change some state, save, and compare the text on disk. Loading takes the
// window's present state as its defaults, so it matters whether a test sets a value before or
// after Load. Tests that need a full or unwritable place skip where the machine cannot provide
// one.
TEST(SettingsFilePath, LowerCasesTheFileNameAndReplacesItsExtension) {
  // Only the last path component changes: Tools keeps its capital, and the dot in My.Tools is not
  // taken for an extension. Of several extensions just the last is replaced, so a.b.c becomes
  // a.b.ini, and a name without one gains .ini.
  struct {
    const char* Executable;
    const char* Expected;
  } cases[] = {
      {"/opt/Tools/Viewer.EXE", "/opt/Tools/viewer.ini"},
      {"/usr/bin/quillmar", "/usr/bin/quillmar.ini"},
      {"/opt/My.Tools/Quillmar", "/opt/My.Tools/quillmar.ini"},
      {"/opt/x/a.b.c", "/opt/x/a.b.ini"},
      {"Quillmar", "quillmar.ini"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SettingsFilePath(c.Executable), std::filesystem::path(c.Expected)) << c.Executable;
}

// A copy of the program laid out as a build or a portable copy (data/ beside
// the executable), or as installed (share/quillmar/ of the prefix), or both,
// or neither: which decides where its settings go.
struct TLayout {
  bool DataBeside = false;
  bool SharedData = false;
  bool SettingsBeside = false;
};

void LayOut(const TTempFolder& prefix, const TLayout& layout) {
  std::filesystem::create_directories(prefix / "bin");
  if (layout.DataBeside)
    prefix.Write("bin/data/keyword.txt", "int\n");
  if (layout.SharedData)
    prefix.Write("share/quillmar/data/keyword.txt", "int\n");
  if (layout.SettingsBeside)
    prefix.Write("bin/quillmar.ini", "");
}

TEST(SettingsFileLocation, BesideABuildOrPortableCopyAndNeverBesideAnInstalledOne) {
  const TUserFolders user{"/home/u/.config", "/home/u/.local/share"};
  const std::filesystem::path config = "/home/u/.config/quillmar/quillmar.ini";
  struct {
    const char* Name;
    TLayout Layout;
    TUserFolders User;
    const char* Expected;  // null: beside the executable; "": nowhere
  } cases[] = {
      {"build", {.DataBeside = true}, user, nullptr},
      {"build with settings", {.DataBeside = true, .SettingsBeside = true}, user, nullptr},
      {"build, no home folder", {.DataBeside = true}, TUserFolders{}, nullptr},
      // The folder is writable here, as /usr/bin is to root.
      {"installed", {.SharedData = true}, user, config.c_str()},
      {"installed, settings left beside",
       {.SharedData = true, .SettingsBeside = true},
       user,
       config.c_str()},
      {"installed with a data folder beside",
       {.DataBeside = true, .SharedData = true},
       user,
       config.c_str()},
      {"executable alone", {}, user, config.c_str()},
      {"installed, no home folder", {.SharedData = true}, TUserFolders{}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempFolder prefix;
    LayOut(prefix, c.Layout);
    const std::filesystem::path executable = prefix / "bin" / "Quillmar";
    const std::filesystem::path expected =
        c.Expected ? std::filesystem::path(c.Expected) : prefix / "bin" / "quillmar.ini";
    EXPECT_EQ(SettingsFileLocation(executable, c.User), expected);
  }
}

// A build's or a portable copy's folder that this user cannot write into,
// with or without a settings file: permission bits for an ordinary user, a
// read-only file system for root, whom the bits do not stop. Made is false
// when the machine allows neither.
class TClosedFolder {
 public:
  explicit TClosedFolder(bool with_settings) : FPath(FTemp / "bin") {
    Fill(with_settings);
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    if (::access(FPath.c_str(), W_OK) != 0) {
      FMade = true;
      return;
    }
    FMount = std::make_unique<test::TSmallFileSystem>(FPath);
    if (FMount->Mounted())
      Fill(with_settings);
    FMade = FMount->Mounted() && FMount->MakeReadOnly();
  }

  ~TClosedFolder() {
    // Writable again, or the temporary folder could not be removed.
    FMount.reset();
    // With an error_code a failure here is dropped; the throwing overload would end the program
    // from within a destructor.
    std::error_code error;
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
  }
  TClosedFolder(const TClosedFolder&) = delete;
  TClosedFolder& operator=(const TClosedFolder&) = delete;

  bool Made() const { return FMade; }
  // Just a path: no file of this name is made in the folder.
  std::filesystem::path Executable() const { return FPath / "quillmar"; }

 private:
  void Fill(bool with_settings) const {
    FTemp.Write("bin/data/keyword.txt", "int\n");
    if (with_settings)
      FTemp.Write("bin/quillmar.ini", "");
  }

  // Declared first because FPath is built from it. It is therefore destroyed last, and the folder
  // is removed only after the mount inside it is gone.
  TTempFolder FTemp;
  std::filesystem::path FPath;
  // Stays null when the permission bits were enough.
  std::unique_ptr<test::TSmallFileSystem> FMount;
  bool FMade = false;
};

TEST(SettingsFileLocation, APortableCopyThatCannotKeepThemUsesTheUsersConfigFolder) {
  const TUserFolders user{"/home/u/.config", "/home/u/.local/share"};
  struct {
    const char* Name;
    bool WithSettings;
    TUserFolders User;
    const char* Expected;  // null: beside the executable
  } cases[] = {
      {"read-only", false, user, "/home/u/.config/quillmar/quillmar.ini"},
      {"file there already", true, user, nullptr},
      {"no home folder", false, TUserFolders{}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TClosedFolder folder(c.WithSettings);
    if (!folder.Made())
      GTEST_SKIP() << "no folder this user cannot write into";
    const std::filesystem::path expected =
        c.Expected ? std::filesystem::path(c.Expected) : SettingsFilePath(folder.Executable());
    EXPECT_EQ(SettingsFileLocation(folder.Executable(), c.User), expected);
  }
}

TEST(Settings, NoPlaceForSettingsIsAFirstStartAndNothingSaved) {
  TMainChoices choices;
  TPreferenceValues preferences;
  TIniFile nowhere{std::filesystem::path()};
  LoadSettings(nowhere, choices, preferences);
  EXPECT_EQ(choices.Html.ItemIndex(), TMainChoices().Html.ItemIndex());
  EXPECT_NO_THROW(SaveSettings(nowhere, choices, preferences));
}

TEST(Settings, FirstSaveMakesTheSettingsFolderForTheUserAlone) {
  TTempFolder folder;
  // Neither config nor quillmar exists yet, so the save has to make two levels of folders. The
  // permissions are checked on the inner one, which holds the file.
  TIniFile ini(folder / "config/quillmar/quillmar.ini");
  TMainChoices choices;
  TPreferenceValues preferences;
  SaveSettings(ini, choices, preferences);
  EXPECT_TRUE(folder.Read("config/quillmar/quillmar.ini").starts_with("[Main]\r\n"));
  EXPECT_EQ(std::filesystem::status(folder / "config/quillmar").permissions(),
            std::filesystem::perms::owner_all);

  // Something that is no folder in the way is reported, naming the file.
  folder.Write("blocked", "");
  TIniFile blocked(folder / "blocked/quillmar/quillmar.ini");
  try {
    SaveSettings(blocked, choices, preferences);
    // Reached only when SaveSettings returns normally; without it a swallowed error would let the
    // test pass.
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("blocked"), std::string::npos) << error.what();
  }
}

// A main window's state: the choices and the preference values of a new
// window, then whatever loading the settings makes of them.
struct TWindow {
  TMainChoices Choices;
  TPreferenceValues Preferences;

  // Takes the file as const: fallbacks filled in while loading reach the disk only through a later
  // Save.
  void Load(const TIniFile& ini) { LoadSettings(ini, Choices, Preferences); }
  void Save(TIniFile& ini) const { SaveSettings(ini, Choices, Preferences); }
};

// Matches whole lines only, since a line end is required on both sides: HTML=4 does not match
// HTML=41, and StringColor= matches only an empty value. The line end put before the file lets its
// first line match as well. A line argument with \r\n inside asks for neighbouring lines in that
// order.
bool HasLine(const std::string& file, const std::string& line) {
  return ("\r\n" + file).find("\r\n" + line + "\r\n") != std::string::npos;
}

TEST(Settings, FirstStartWithoutAFileWritesAllKeys) {
  TTempFolder folder;
  TIniFile ini(folder / "quillmar.ini");
  TWindow window;
  window.Load(ini);

  EXPECT_EQ(window.Choices.Input.ItemIndex(), 0);
  EXPECT_FALSE(window.Choices.Output.Enabled());
  EXPECT_TRUE(window.Choices.ExecEnabled());
  // The empty category colours are filled in with their fallbacks.
  for (P value : {P::KeywordColor, P::ReservedWordsColor, P::DirectivesColor})
    EXPECT_EQ(window.Preferences.BoxText(value), "#000000");
  EXPECT_EQ(window.Preferences.BoxText(P::CommentColor), "#000077");
  EXPECT_FALSE(std::filesystem::exists(folder / "quillmar.ini"));

  window.Save(ini);
  EXPECT_EQ(folder.Read("quillmar.ini"),
            "[Main]\r\n"
            "Input=0\r\n"
            "Output=0\r\n"
            "HTML=0\r\n"
            "Language=0\r\n"
            "CodeOnly=1\r\n"
            "\r\n"
            "[Preference]\r\n"
            "CCodeColor=#000000\r\n"
            "CCodeBGColor=#ffffff\r\n"
            "KeywordColor=#000000\r\n"
            "KeywordItalic=0\r\n"
            "KeywordBold=1\r\n"
            "CommentColor=#000077\r\n"
            "CommentItalic=0\r\n"
            "CommentBold=0\r\n"
            "DelphiCodeColor=#000000\r\n"
            "DelphiCodeBGColor=#ffffff\r\n"
            "ReservedWordsColor=#000000\r\n"
            "ReservedWordsItalic=0\r\n"
            "ReservedWordsBold=1\r\n"
            "DirectivesColor=#000000\r\n"
            "DirectivesItalic=0\r\n"
            "DirectivesBold=1\r\n"
            "CommentsColor=#000077\r\n"
            "CommentsItalic=0\r\n"
            "CommentsBold=0\r\n"
            "TabLength=4\r\n"
            // The kinds more categories mark, in the light theme's colours.
            "StringColor=#a31515\r\n"
            "NumberColor=#098658\r\n"
            "PreprocessorColor=#795e26\r\n"
            "StringsColor=#a31515\r\n"
            "NumbersColor=#098658\r\n"
            "CompilerDirectivesColor=#795e26\r\n"
            // The kinds of the other languages, in the light theme's looks.
            "TypeColor=#267f99\r\n"
            "FunctionColor=#6f42c1\r\n"
            "IdentifierColor=#001080\r\n"
            "ConstantColor=#0070c1\r\n"
            "SpecialCharColor=#b5200d\r\n"
            "ErrorColor=#cd3131\r\n"
            "ErrorBold=1\r\n"
            "NoteColor=#9a5b00\r\n"
            "NoteBold=1\r\n"
            "LinkColor=#0451a5\r\n"
            "MarkupColor=#800000\r\n"
            "MarkupBold=1\r\n"
            "InsertionColor=#116329\r\n"
            "DeletionColor=#82071e\r\n");
}

// The more-categories switch and the looks of the categories it adds: at a
// first start off, with the light theme's colours; absent from a file of an
// earlier start, off and not marked, and such a file is written as before;
// set, they go out and read back; once there, they stay, also when cleared.
TEST(Settings, KeysAddedLaterAppearOnceSet) {
  TTempFolder folder;
  TIniFile ini(folder / "quillmar.ini");
  {
    TWindow first;
    first.Load(ini);
    EXPECT_FALSE(first.Choices.MoreCategories());
    EXPECT_EQ(first.Preferences.Read(P::StringColor), "#a31515");
    EXPECT_EQ(first.Preferences.Read(P::CompilerDirectivesColor), "#795e26");
    EXPECT_EQ(first.Preferences.Read(P::PageBGColor), "");
    EXPECT_EQ(first.Preferences.Read(P::TypeColor), "#267f99");
    EXPECT_TRUE(first.Preferences.Flag(P::ErrorBold));
    // The file of an earlier version's first start: none of them in it.
    for (const TPreferenceInfo& info : PreferenceTable()) {
      if (info.Optional) {
        first.Preferences.SetBoxText(info.Value, "");
        first.Preferences.SetFlag(info.Value, false);
      }
    }
    first.Save(ini);
    ASSERT_FALSE(HasLine(folder.Read("quillmar.ini"), "StringColor="));
    ASSERT_FALSE(HasLine(folder.Read("quillmar.ini"), "ErrorBold="));
  }
  TWindow window;
  window.Load(ini);
  EXPECT_FALSE(window.Choices.MoreCategories());
  for (P value :
       {P::StringColor, P::CompilerDirectivesColor, P::PageBGColor, P::TypeColor, P::DeletionColor})
    EXPECT_EQ(window.Preferences.Read(value), "");
  for (P value : {P::NumberBold, P::ErrorBold, P::NoteBold})
    EXPECT_FALSE(window.Preferences.Flag(value));

  window.Choices.SetMoreCategories(true);
  window.Preferences.SetBoxText(P::StringColor, "#a31515");
  window.Preferences.SetFlag(P::NumbersItalic, true);
  window.Save(ini);
  std::string file = folder.Read("quillmar.ini");
  EXPECT_TRUE(HasLine(file, "CodeOnly=1\r\nMoreCategories=1"));
  EXPECT_TRUE(HasLine(file, "TabLength=4\r\nStringColor=#a31515\r\nNumbersItalic=1"));
  EXPECT_FALSE(HasLine(file, "NumberColor="));
  EXPECT_FALSE(HasLine(file, "PageBGColor="));

  TWindow again;
  again.Load(ini);
  EXPECT_TRUE(again.Choices.MoreCategories());
  EXPECT_EQ(again.Preferences.BoxText(P::StringColor), "#a31515");
  EXPECT_TRUE(again.Preferences.Flag(P::NumbersItalic));

  again.Choices.SetMoreCategories(false);
  again.Preferences.SetBoxText(P::StringColor, "");
  again.Save(ini);
  file = folder.Read("quillmar.ini");
  EXPECT_TRUE(HasLine(file, "MoreCategories=0"));
  EXPECT_TRUE(HasLine(file, "StringColor="));  // cleared: not marked, not the code's colour
  TWindow third;
  third.Load(ini);
  EXPECT_EQ(third.Preferences.Read(P::StringColor), "");
}

// Take CCodeColor=#123456 as the only line. KeywordColor is missing from the file and empty in a
// new window, so it is filled with #123456, while ReservedWordsColor follows the Delphi code
// colour, still #000000. The comment colours start as #000077, are not empty and so keep that
// value. This works only if a code colour is loaded before the categories that fall back on it.
TEST(Settings, MissingCategoryColoursTakeTheCodeColourJustLoaded) {
  struct {
    const char* Line;
    const char* Keyword;
    const char* Comment;
    const char* ReservedWords;
    const char* Comments;
  } cases[] = {
      {"CCodeColor=#123456", "#123456", "#000077", "#000000", "#000077"},
      {"DelphiCodeColor=#abcdef", "#000000", "#000077", "#abcdef", "#000077"},
  };
  for (const auto& c : cases) {
    TTempFolder folder;
    folder.Write("quillmar.ini", std::string("[Preference]\n") + c.Line + "\n");
    TIniFile ini(folder / "quillmar.ini");
    TWindow window;
    window.Load(ini);
    EXPECT_EQ(window.Preferences.BoxText(P::KeywordColor), c.Keyword) << c.Line;
    EXPECT_EQ(window.Preferences.BoxText(P::CommentColor), c.Comment) << c.Line;
    EXPECT_EQ(window.Preferences.BoxText(P::ReservedWordsColor), c.ReservedWords) << c.Line;
    // Shares the column with ReservedWordsColor, since both fall back on DelphiCodeColor.
    EXPECT_EQ(window.Preferences.BoxText(P::DirectivesColor), c.ReservedWords) << c.Line;
    EXPECT_EQ(window.Preferences.BoxText(P::CommentsColor), c.Comments) << c.Line;

    window.Save(ini);
    // The filled-in colour is saved as a value of its own, so at the next start the key is present
    // and no longer follows the code colour.
    EXPECT_TRUE(HasLine(folder.Read("quillmar.ini"), std::string("KeywordColor=") + c.Keyword));
  }
}

TEST(Settings, PresentEmptyValuesStayEmptyUntilSaved) {
  TTempFolder folder;
  folder.Write("quillmar.ini",
               "[Preference]\nCCodeColor=#123456\nKeywordColor=\nCCodeBGColor=\nTabLength=\n");
  TIniFile ini(folder / "quillmar.ini");
  TWindow window;
  window.Load(ini);
  // A key that is present but empty leaves the box empty, whereas a missing key has its fallback
  // filled in on loading. Reading the colour gives the fallback in both cases, here the #123456 of
  // CCodeColor.
  EXPECT_EQ(window.Preferences.BoxText(P::KeywordColor), "");
  EXPECT_EQ(window.Preferences.KeywordColor(), "#123456");
  EXPECT_EQ(window.Preferences.BoxText(P::CCodeBGColor), "");
  EXPECT_EQ(window.Preferences.TabLength(), "");

  // An empty colour goes out as its fallback, an empty tab length as it is.
  window.Save(ini);
  std::string file = folder.Read("quillmar.ini");
  EXPECT_TRUE(HasLine(file, "KeywordColor=#123456"));
  // Upper case marks this as the fixed fallback; the value of a new window would be #ffffff.
  EXPECT_TRUE(HasLine(file, "CCodeBGColor=#FFFFFF"));
  EXPECT_TRUE(HasLine(file, "TabLength="));
}

TEST(Settings, MainChoicesLoadAndSaveBack) {
  struct TCase {
    const char* Main;
    int Input, Output, Html, Language;
    bool CodeOnly, OutputEnabled, ExecEnabled;
    const char* Saved;
  } cases[] = {
      // Past the last version of old is xhtml1.1, as it always was; HTML5 has
      // its own index alone. No version is the first start's: it converts.
      {"HTML=7", 0, 0, 3, 0, true, false, true, "HTML=3"},
      {"HTML=5", 0, 0, 3, 0, true, false, true, "HTML=3"},
      {"HTML=4", 0, 0, 4, 0, true, false, true, "HTML=4"},
      {"HTML=-1", 0, 0, 0, 0, true, false, true, "HTML=0"},
      {"HTML=-5", 0, 0, 0, 0, true, false, true, "HTML=0"},
      {"HTML=2", 0, 0, 2, 0, true, false, true, "HTML=2"},
      // A language past the last is Delphi, the last of old, not Other;
      // below no choice is none.
      {"Language=-1", 0, 0, 0, -1, true, false, true, "Language=-1"},
      {"Language=-5", 0, 0, 0, -1, true, false, true, "Language=-1"},
      {"Language=7", 0, 0, 0, 1, true, false, true, "Language=1"},
      {"Language=3", 0, 0, 0, 1, true, false, true, "Language=1"},
      {"Language=2", 0, 0, 0, 2, true, false, true, "Language=2"},
      {"Language=0x1", 0, 0, 0, 1, true, false, true, "Language=1"},
      {"CodeOnly=yes", 0, 0, 0, 0, true, false, true, "CodeOnly=1"},
      {"CodeOnly=2", 0, 0, 0, 0, true, false, true, "CodeOnly=1"},
      {"CodeOnly=0", 0, 0, 0, 0, false, false, true, "CodeOnly=0"},
      {"Input=1", 1, 0, 0, 0, true, true, false, "Input=1"},
      {"Input=1\nOutput=1", 1, 1, 0, 0, true, true, false, "Output=1"},
      // No click ran: the output is set on a group that stays greyed.
      {"Output=1", 0, 1, 0, 0, true, false, true, "Output=1"},
      {"Input=nonsense\nOutput=", 0, 0, 0, 0, true, false, true, "Input=0"},
  };
  for (const TCase& c : cases) {
    TTempFolder folder;
    folder.Write("quillmar.ini", std::string("[Main]\n") + c.Main + "\n");
    TIniFile ini(folder / "quillmar.ini");
    TWindow window;
    window.Load(ini);
    const TMainChoices& m = window.Choices;
    EXPECT_EQ(m.Input.ItemIndex(), c.Input) << c.Main;
    EXPECT_EQ(m.Output.ItemIndex(), c.Output) << c.Main;
    EXPECT_EQ(m.Html.ItemIndex(), c.Html) << c.Main;
    EXPECT_EQ(m.Language.ItemIndex(), c.Language) << c.Main;
    EXPECT_EQ(m.CodeOnly(), c.CodeOnly) << c.Main;
    EXPECT_EQ(m.Output.Enabled(), c.OutputEnabled) << c.Main;
    EXPECT_EQ(m.ExecEnabled(), c.ExecEnabled) << c.Main;

    window.Save(ini);
    EXPECT_TRUE(HasLine(folder.Read("quillmar.ini"), c.Saved)) << c.Main;
  }
}

// Absent is off, and a file of a user who never turns them on gains no key.
TEST(Settings, LineNumbersAreKeptOnceTurnedOn) {
  // The key is written if the user turned the option on or if the file has it already, so
  // switching off turns 1 into 0 and does not drop the line. The value yes loads as off, and
  // because it is left off the save keeps the text yes and does not rewrite it as 0.
  struct {
    const char* main;  // the [Main] section's lines before the run
    bool loaded;
    bool set;           // by the user during the run
    const char* saved;  // the LineNumbers line afterwards, or nullptr for none
  } cases[] = {
      {"", false, false, nullptr},
      {"", false, true, "LineNumbers=1"},
      {"LineNumbers=1", true, true, "LineNumbers=1"},
      {"LineNumbers=1", true, false, "LineNumbers=0"},
      {"LineNumbers=0", false, false, "LineNumbers=0"},
      {"LineNumbers=yes", false, false, "LineNumbers=yes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.main);
    TTempFolder folder;
    folder.Write("quillmar.ini", std::string("[Main]\r\n") + c.main + "\r\n");
    TIniFile ini(folder / "quillmar.ini");
    TWindow window;
    window.Load(ini);
    EXPECT_EQ(window.Choices.LineNumbers(), c.loaded);
    window.Choices.SetLineNumbers(c.set);
    window.Save(ini);
    const std::string file = folder.Read("quillmar.ini");
    // Without an expected line the bare name is searched for, so the key is caught whatever value
    // it was written with.
    if (c.saved)
      EXPECT_TRUE(HasLine(file, c.saved)) << file;
    else
      EXPECT_EQ(file.find("LineNumbers"), std::string::npos) << file;
  }
}

// The definition of "Other": absent or empty is by file name, and a file of
// a user who never picks one gains no key.
TEST(Settings, OtherLanguageIsKeptOnceSet) {
  struct {
    const char* main;  // the [Main] section's lines before the run
    const char* loaded;
    const char* set;    // by the user during the run
    const char* saved;  // the OtherLanguage line afterwards, or nullptr for none
  } cases[] = {
      {"Language=2", "", "", nullptr},
      {"Language=2", "", "python3", "OtherLanguage=python3"},
      {"OtherLanguage=sh", "sh", "sh", "OtherLanguage=sh"},
      {"OtherLanguage=sh", "sh", "", "OtherLanguage="},
      {"OtherLanguage=", "", "", "OtherLanguage="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.main) + " then " + c.set);
    TTempFolder folder;
    folder.Write("quillmar.ini", std::string("[Main]\r\n") + c.main + "\r\n");
    TIniFile ini(folder / "quillmar.ini");
    TWindow window;
    window.Load(ini);
    EXPECT_EQ(window.Choices.OtherLanguage(), c.loaded);
    window.Choices.SetOtherLanguage(c.set);
    window.Save(ini);
    const std::string file = folder.Read("quillmar.ini");
    if (c.saved)
      EXPECT_TRUE(HasLine(file, c.saved)) << file;
    else
      EXPECT_EQ(file.find("OtherLanguage"), std::string::npos) << file;
    TWindow again;
    again.Load(ini);
    EXPECT_EQ(again.Choices.OtherLanguage(), c.set);
  }
}

TEST(Settings, DefaultsAreTheCurrentState) {
  TTempFolder folder;
  folder.Write("quillmar.ini", "[Main]\nCodeOnly=yes\n[Preference]\nKeywordBold=maybe\n");
  TIniFile ini(folder / "quillmar.ini");
  TWindow window;
  // These four values are set before Load and differ from those of a new window. HTML and
  // CommentColor are missing from the file, CodeOnly=yes and KeywordBold=maybe cannot be read as
  // switches; in each case the window's own value has to survive, not a built-in default.
  window.Choices.SetCodeOnly(false);
  window.Choices.Html.SetItemIndex(2);
  window.Preferences.SetKeywordBold(false);
  window.Preferences.SetCommentColor("#abcdef");
  window.Load(ini);
  EXPECT_FALSE(window.Choices.CodeOnly());
  EXPECT_EQ(window.Choices.Html.ItemIndex(), 2);
  EXPECT_FALSE(window.Preferences.KeywordBold());
  EXPECT_EQ(window.Preferences.BoxText(P::CommentColor), "#abcdef");
}

TEST(Settings, SaveKeepsCommentsAndUnknownEntries) {
  TTempFolder folder;
  folder.Write("quillmar.ini",
               "; written by hand\n"
               "[Main]\n"
               "Input=1\n"
               "WindowLeft=20\n"
               "\n"
               "[Plugins]\n"
               "Spell=on\n");
  TIniFile ini(folder / "quillmar.ini");
  TWindow window;
  window.Load(ini);
  window.Choices.Language.SetItemIndex(1);
  window.Save(ini);

  std::string file = folder.Read("quillmar.ini");
  // Known keys that are missing go to the end of their section, after the unknown WindowLeft,
  // while Input stays where it was. The file was written with bare \n, so the comment and the
  // foreign section show that untouched lines get \r\n too. The cut leaves Spell=on its line end
  // only if a blank line stands before [Preference], so that is checked as well.
  EXPECT_EQ(file.substr(0, file.find("\r\n[Preference]")),
            "; written by hand\r\n"
            "[Main]\r\n"
            "Input=1\r\n"
            "WindowLeft=20\r\n"
            "Output=0\r\n"
            "HTML=0\r\n"
            "Language=1\r\n"
            "CodeOnly=1\r\n"
            "\r\n"
            "[Plugins]\r\n"
            "Spell=on\r\n");
  EXPECT_TRUE(HasLine(file, "TabLength=4"));
  // Fails for a file without any line end, which the loop below would pass: the left side is then
  // npos, the right side npos + 1, which is 0.
  EXPECT_EQ(file.find('\n'), file.find("\r\n") + 1);
  for (std::size_t at = file.find('\n'); at != std::string::npos; at = file.find('\n', at + 1))
    EXPECT_EQ(file[at - 1], '\r') << "at " << at;
}

// How many files were renamed into the folder since the watch began.
int RenamesInto(int watch) {
  int renames = 0;
  // The records are read in place through an inotify_event pointer, so the buffer needs the
  // alignment of that type.
  alignas(inotify_event) char events[4096];
  // The watch is non-blocking, so once the queue is empty read returns -1 and ends the loop; on a
  // blocking one the test would hang here.
  for (ssize_t size; (size = ::read(watch, events, sizeof events)) > 0;)
    for (char* at = events; at < events + size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      renames += (event->mask & IN_MOVED_TO) != 0;
      // Records vary in size: the header is followed by len bytes that hold the file name and its
      // padding.
      at += sizeof(inotify_event) + event->len;
    }
  return renames;
}

// The save is one write of the file: the file is replaced once, and a value
// that cannot be stored, even the last one, leaves the file as it was.
TEST(Settings, SaveReplacesTheFileOnceOrNotAtAll) {
  TTempFolder folder;
  const std::string old_file = "; mine\r\n[Main]\r\nInput=1\r\n";
  folder.Write("quillmar.ini", old_file);
  TIniFile ini(folder / "quillmar.ini");
  TWindow window;
  window.Load(ini);

  // Opened after the file has been written and loaded, so that only the save is counted. A save
  // that makes a new file and renames it over the old one gives one event; saving key by key in
  // that way would give one for each key.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, folder.Path().c_str(), IN_MOVED_TO), 0);
  window.Save(ini);
  EXPECT_EQ(RenamesInto(watch), 1);
  ::close(watch);
  const std::string saved = folder.Read("quillmar.ini");
  EXPECT_TRUE(saved.starts_with("; mine\r\n[Main]\r\nInput=1\r\nOutput=0\r\n")) << saved;

  // A value that cannot be stored costs its own key alone, and is named.
  window.Choices.Html.SetItemIndex(3);
  // An ini value ends with its line, so a text with a line break in it cannot be stored.
  window.Preferences.SetBoxText(P::KeywordColor, "red\nblue");
  window.Preferences.SetBoxText(P::TabLength, "4");  // the last key
  try {
    window.Save(ini);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("\"KeywordColor\""), std::string::npos)
        << error.what();
  }
  // HTML=3 was set after the first save, so finding it here shows that the file was written
  // although Save threw.
  const std::string partly = folder.Read("quillmar.ini");
  EXPECT_TRUE(HasLine(partly, "HTML=3")) << partly;
  EXPECT_TRUE(HasLine(partly, "TabLength=4")) << partly;
  // Both files hold the colour of a new window, #000000 from the empty box's fallback: the refused
  // key keeps the line it had before.
  EXPECT_TRUE(HasLine(saved, "KeywordColor=" + TPreferenceValues().Read(P::KeywordColor)));
  EXPECT_TRUE(HasLine(partly, "KeywordColor=" + TPreferenceValues().Read(P::KeywordColor)));
  // A later save is a whole one again.
  window.Preferences.SetBoxText(P::KeywordColor, "blue");
  window.Preferences.SetBoxText(P::TabLength, "8");
  window.Save(ini);
  EXPECT_TRUE(HasLine(folder.Read("quillmar.ini"), "HTML=3"));
  EXPECT_TRUE(HasLine(folder.Read("quillmar.ini"), "TabLength=8"));
}

// How many times the file of that name was opened since the watch began.
int OpensOf(int watch, std::string_view name) {
  int opens = 0;
  alignas(inotify_event) char events[4096];
  for (ssize_t size; (size = ::read(watch, events, sizeof events)) > 0;)
    for (char* at = events; at < events + size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      opens += (event->mask & IN_OPEN) != 0 && event->len > 0 && name == event->name;
      at += sizeof(inotify_event) + event->len;
    }
  return opens;
}

// Every key is looked up in one reading of the file, not a reading each.
TEST(Settings, LoadReadsTheFileOnce) {
  TTempFolder folder;
  folder.Write("quillmar.ini", "[Main]\r\nInput=1\r\n[Preference]\r\nKeywordColor=red\r\n");
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // Closes watched too: inotify merges an event into the same one just before it.
  ASSERT_GE(::inotify_add_watch(watch, folder.Path().c_str(), IN_OPEN | IN_CLOSE), 0);
  TWindow window;
  window.Load(TIniFile(folder / "quillmar.ini"));
  EXPECT_EQ(OpensOf(watch, "quillmar.ini"), 1);
  ::close(watch);
  EXPECT_EQ(window.Choices.Input.ItemIndex(), 1);
  EXPECT_EQ(window.Preferences.BoxText(P::KeywordColor), "red");
}

// Two windows closing at once: each save is made whole from the file as the
// other left it, never from bytes of both. A file with a second hard link is
// written in place, where two writers at once would otherwise mix.
TEST(Settings, SavesAtOnceLeaveOneWholeFile) {
  const std::string start = "; mine\r\n[Main]\r\nInput=1\r\n";
  TWindow windows[2];
  windows[0].Preferences.SetBoxText(P::KeywordColor, std::string(3000, 'a'));
  windows[1].Preferences.SetBoxText(P::KeywordColor, "b");
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "hard-linked" : "replaced");
    TTempFolder folder;
    std::string alone[2];  // each save on its own
    for (int i = 0; i < 2; ++i) {
      folder.Write("quillmar.ini", start);
      TIniFile ini(folder / "quillmar.ini");
      windows[i].Save(ini);
      alone[i] = folder.Read("quillmar.ini");
    }
    if (linked)
      std::filesystem::create_hard_link(folder / "quillmar.ini", folder / "link.ini");

    for (int round = 0; round < 200; ++round) {
      std::ofstream(folder / "quillmar.ini", std::ios::binary | std::ios::trunc) << start;
      std::atomic<int> ready{0};
      auto save = [&](int i) {
        TIniFile ini(folder / "quillmar.ini");
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        windows[i].Save(ini);
      };
      std::thread first(save, 0), second(save, 1);
      first.join();
      second.join();
      const std::string saved = folder.Read("quillmar.ini");
      ASSERT_TRUE(saved == alone[0] || saved == alone[1]) << "round " << round << ":\n" << saved;
    }
  }
}

TEST(Settings, WritableFileInAReadOnlyFolderIsWrittenInPlace) {
  TTempFolder folder;
  folder.Write("quillmar.ini", "; mine\r\n[Main]\r\nInput=1\r\n");
  // Without write permission on the folder no second file can be made beside the settings file, so
  // renaming a new one over it is out. The file keeps its own write permission and can still be
  // opened and rewritten. The folder's destructor gives the permission back, also after a skip.
  std::filesystem::permissions(
      folder.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (folder.Writable())
    GTEST_SKIP() << "permission bits do not stop this user from writing";

  TIniFile ini(folder / "quillmar.ini");
  TWindow window;
  window.Load(ini);
  window.Choices.Html.SetItemIndex(2);
  window.Save(ini);
  const std::string saved = folder.Read("quillmar.ini");
  EXPECT_TRUE(saved.starts_with("; mine\r\n[Main]\r\nInput=1\r\n")) << saved;
  EXPECT_TRUE(HasLine(saved, "HTML=2")) << saved;
  // The empty braces stand for the end iterator, so this counts the folder's entries: the settings
  // file and nothing left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

// A settings file on a disk that is full, or on one that cannot be written at
// all (which stops root too, unlike permission bits): saving fails at the
// first key with an error naming the file, and the old file is kept whole.
TEST(Settings, SaveOnAFullOrReadOnlyDiskKeepsTheOldFile) {
  for (const bool read_only : {false, true}) {
    SCOPED_TRACE(read_only ? "read-only" : "full");
    TTempFolder folder;
    // Declared after folder and so destroyed before it: the disk is unmounted before the temporary
    // folder is removed.
    test::TSmallFileSystem disk(folder / "disk");
    if (!disk.Mounted())
      GTEST_SKIP() << "cannot mount a small file system here";
    const std::string old_file = "[Main]\r\nInput=1\r\n; kept\r\n";
    const std::filesystem::path path = disk.Path() / "quillmar.ini";
    // The path goes through the temporary folder but lands on the mounted disk. It has to be
    // written before the disk is filled or made read-only.
    folder.Write("disk/quillmar.ini", old_file);
    ASSERT_TRUE(read_only ? disk.MakeReadOnly() : disk.Fill());

    TIniFile ini(path);
    TWindow window;
    window.Load(ini);
    window.Choices.Html.SetItemIndex(2);
    try {
      window.Save(ini);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
      // These are the system's own messages for EROFS and ENOSPC, so the error must carry the real
      // cause as well as the path.
      EXPECT_NE(std::string(error.what())
                    .find(read_only ? "Read-only file system" : "No space left on device"),
                std::string::npos)
          << error.what();
    }
    // On the full disk a new file can be made but takes no bytes, so a save that emptied the old
    // file before writing would lose it; the comparison of the whole text would show that.
    EXPECT_EQ(ReadTextFile(path), old_file);
  }
}

}  // namespace
}  // namespace quillmar
