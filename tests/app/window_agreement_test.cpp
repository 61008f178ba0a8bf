// SPDX-License-Identifier: MIT
// The command line gives what the window gives, byte for byte: the real main
// window converts a dropped file, and quillmar-convert the same file with the
// same settings.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QRadioButton>
#include <string>
#include <vector>

#include "app/radio_group.h"
#include "app_test_support.h"
#include "tests/cli/cli_test_support.h"

namespace quillmar::test {
namespace {

using cli_test::BuiltDataFolder;
using cli_test::RunConvert;
using cli_test::TRunResult;

// Settings a user might have left: another flavour and language, pages, own
// colours, an emptied category colour, emphasis and a tab length; output to a
// file.
constexpr std::string_view kSettings =
    "[Main]\r\nInput=1\r\nOutput=1\r\nHTML=1\r\nLanguage=1\r\nCodeOnly=0\r\n"
    "[Preference]\r\nDelphiCodeColor=#102030\r\nDelphiCodeBGColor=#fefefe\r\n"
    "ReservedWordsColor=\r\nReservedWordsItalic=1\r\nDirectivesBold=0\r\n"
    "CommentsColor=#00aa00\r\nTabLength=3\r\n";

constexpr std::string_view kDelphi =
    "unit U;\ninterface\r\ntype T = class\r\n\tproperty P: Integer read F write F;\r\n"
    "end; { a \"comment\" }\n(* <b> & *)\rconst S = 'it''s';\r\n";

std::string ClipboardBytes() {
  const QByteArray bytes = ClipboardText().toLocal8Bit();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

struct TWindowResult {
  std::string File;       // what the drop saved beside the file, with output "File"
  std::string Clipboard;  // the drop's result with output "Clipboard"
};

// The window, started with a copy of the settings (it saves them when it
// closes) and the data folder the built programs use, takes a drop of a copy
// of the source in a folder of its own.
TWindowResult WindowDrop(const std::filesystem::path& source,
                         const std::filesystem::path& settings) {
  const TTempFolder own;
  const std::filesystem::path copy = own / source.filename();
  std::filesystem::copy_file(source, copy);
  if (std::filesystem::exists(settings))
    std::filesystem::copy_file(settings, own / "quillmar.ini");
  TModalCloser closer;
  TMainForm form(own / "quillmar.ini", BuiltDataFolder());
  form.show();

  TWindowResult result;
  if (form.Choices().Output.ItemIndex() == 1) {
    EXPECT_TRUE(DropFiles(form, {copy}));
    result.File = ReadTextFile(PathBeside(copy));
    form.findChild<TRadioGroup*>("OutputRadioGroup")->Button(0)->click();
  }
  SetClipboardText("");
  EXPECT_TRUE(DropFiles(form, {copy}));
  result.Clipboard = ClipboardBytes();
  EXPECT_TRUE(closer.Boxes().empty());
  return result;
}

TEST(WindowAgreement, EveryOutputOfTheCommandLineMatchesTheWindow) {
  TTempFolder folder;
  const std::filesystem::path settings = folder.Write("quillmar.ini", kSettings);
  const std::filesystem::path source = folder.Write("u.pas", kDelphi);
  const TWindowResult window = WindowDrop(source, settings);
  ASSERT_NE(window.File.find("#102030"), std::string::npos);  // the settings took effect
  ASSERT_NE(window.File.find("<strong class=\"reserved\">"), std::string::npos);

  const std::string settings_option = "--settings=" + settings.string();
  TRunResult to_stdout = RunConvert({settings_option, source.string()});
  TRunResult from_stdin = RunConvert({settings_option}, {.Stdin = std::string(kDelphi)});
  TRunResult to_file =
      RunConvert({settings_option, "-o", (folder / "o.html").string(), source.string()});
  TRunResult beside = RunConvert({settings_option, "-b", source.string()});

  for (const TRunResult* run : {&to_stdout, &from_stdin, &to_file, &beside}) {
    EXPECT_EQ(run->Status, 0) << run->Err;
    EXPECT_EQ(run->Err, "");
  }
  EXPECT_EQ(to_stdout.Out, window.Clipboard);
  EXPECT_EQ(from_stdin.Out, window.Clipboard);
  EXPECT_EQ(folder.Read("o.html"), window.Clipboard);
  EXPECT_EQ(folder.Read("u.html"), window.File);
}

TEST(WindowAgreement, WithoutSettingsTheCommandLineIsAFirstStart) {
  // A first start fills the empty category colours from the code colour; a
  // settings file that holds only a code colour shows that this happens.
  TTempFolder folder;
  const std::filesystem::path source = folder.Write("a.c", "int a; /* b */\r\n");
  const std::filesystem::path settings =
      folder.Write("q.ini", "[Preference]\r\nCCodeColor=#abcdef\r\n");

  TRunResult plain = RunConvert({source.string()});
  TRunResult coloured = RunConvert({"--settings", settings.string(), source.string()});

  EXPECT_EQ(plain.Status, 0) << plain.Err;
  EXPECT_EQ(plain.Out, WindowDrop(source, folder / "none.ini").Clipboard);
  EXPECT_EQ(coloured.Out, WindowDrop(source, settings).Clipboard);
  EXPECT_NE(coloured.Out.find("<font color=\"#abcdef\"><b>int</b>"), std::string::npos)
      << coloured.Out;
}

// With "Other" by file name the window picks a dropped file's language as
// the command line does: by its name, then its first line, else C/C++.
TEST(WindowAgreement, ByFileNameTheWindowPicksAsTheCommandLineDoes) {
  if (!DefinitionsSupported() || TDefinitionFiles::System().Empty())
    GTEST_SKIP() << "the desktop's definitions are not installed";
  TTempFolder folder;
  const std::filesystem::path settings = folder.Write("quillmar.ini", "[Main]\r\nLanguage=2\r\n");
  const std::string text = "# note\r\ndef f(): pass\r\nint x; // done\r\n";
  const std::pair<const char*, std::string> sources[] = {
      {"tally.py", text}, {"a.cpp", "#!/bin/sh\r\n" + text}, {"u.pas", text},
      {"Makefile", text}, {"build", "#!/bin/sh\r\n" + text}, {"notes.quillmar-none", text},
  };
  for (const auto& [name, bytes] : sources) {
    SCOPED_TRACE(name);
    const std::filesystem::path source = folder.Write(name, bytes);
    const TRunResult run = RunConvert({"--settings=" + settings.string(), source.string()});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, WindowDrop(source, settings).Clipboard);
  }
}

}  // namespace
}  // namespace quillmar::test
