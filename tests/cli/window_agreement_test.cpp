// SPDX-License-Identifier: MIT
// The command line gives what the window gives, byte for byte: the same calls
// the window makes (LoadSettings, LoadSourceFile, ConvertChoicesOf, Convert,
// SaveBeside) run here in the test for comparison.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_test_support.h"

namespace quillmar::cli_test {
namespace {

// Settings a user might have left: another flavour and language, pages, own
// colours, an emptied category colour, emphasis and a tab length.
constexpr std::string_view kSettings =
    "[Main]\r\nInput=1\r\nOutput=1\r\nHTML=1\r\nLanguage=1\r\nCodeOnly=0\r\n"
    "[Preference]\r\nDelphiCodeColor=#102030\r\nDelphiCodeBGColor=#fefefe\r\n"
    "ReservedWordsColor=\r\nReservedWordsItalic=1\r\nDirectivesBold=0\r\n"
    "CommentsColor=#00aa00\r\nTabLength=3\r\n";

constexpr std::string_view kDelphi =
    "unit U;\ninterface\r\ntype T = class\r\n\tproperty P: Integer read F write F;\r\n"
    "end; { a \"comment\" }\n(* <b> & *)\rconst S = 'it''s';\r\n";

struct TWindowResult {
  std::string Clipboard;  // the result as it stands
  std::string File;       // what a drop with output "File" saves
};

// A drop of the file on the window, both ways it can route the result.
TWindowResult WindowDrop(const std::filesystem::path& source,
                         const std::filesystem::path& settings) {
  TMainChoices choices;
  TPreferenceValues preferences;
  LoadSettings(TIniFile(settings), choices, preferences);
  std::string text = LoadSourceFile(source);
  TRecordingHost host;
  Convert(text, ConvertChoicesOf(choices, BuiltDataFolder(), '.'), preferences, host);
  EXPECT_TRUE(host.Messages.empty());

  TTempFolder elsewhere;
  const std::filesystem::path copy = elsewhere / source.filename();
  std::filesystem::copy_file(source, copy);
  SaveBeside(copy, text);
  return {text, ReadTextFile(HtmlPathBeside(copy))};
}

TEST(CliWindowAgreement, EveryOutputMatchesTheWindow) {
  TTempFolder folder;
  const std::filesystem::path settings = folder.Write("quillmar.ini", kSettings);
  const std::filesystem::path source = folder.Write("u.pas", kDelphi);
  const TWindowResult window = WindowDrop(source, settings);
  ASSERT_NE(window.Clipboard.find("#102030"), std::string::npos);  // the settings took effect
  ASSERT_NE(window.Clipboard.find("<strong class=\"reserved\">"), std::string::npos);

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

TEST(CliWindowAgreement, WithoutSettingsItIsAFirstStart) {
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

}  // namespace
}  // namespace quillmar::cli_test
