// SPDX-License-Identifier: MIT
// Finding the desktop's language definitions: the folders, the files that
// are definitions, and the language a name, a file name or a "#!" line picks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "highlight/definitions.h"
#include "tests/support/temp_folder.h"

namespace quillmar {
namespace {

using test::TTempFolder;

const std::filesystem::path kDesktop = std::filesystem::path(QUILLMAR_FIXTURES_DIR) / "desktop";
const std::filesystem::path kDefinitionsFolder = kDesktop / "gtksourceview-5" / "language-specs";

const TDefinitionFiles& Fixtures() {
  static const TDefinitionFiles files({kDefinitionsFolder});
  return files;
}

std::string IdOf(const TDefinitionFile* file) {
  return file ? file->Id : "(none)";
}

// A definition of the id and name with nothing to highlight.
std::string Definition(const std::string& id, const std::string& name) {
  return "<?xml version=\"1.0\"?>\n<language id=\"" + id + "\" name=\"" + name +
         "\" version=\"2.0\" _section=\"Other\">\n"
         "<definitions><context id=\"" +
         id + "\"/></definitions>\n</language>\n";
}

// Every definition once, by id; what is no definition of format 2 (plain
// text, version 1.0, a definition in a file not named .lang) is left out.
TEST(DefinitionFiles, AreTheFolderDefinitionsInTheOrderOfTheirIds) {
  std::vector<std::string> ids;
  for (const TDefinitionFile& file : Fixtures().All())
    ids.push_back(file.Id);
  EXPECT_EQ(ids, (std::vector<std::string>{"dup", "helper", "lang", "lang3", "make-any", "mk",
                                           "page", "python3", "sh", "tpl"}));
}

TEST(DefinitionFiles, TellWhatEachSaysOfItself) {
  const TDefinitionFile* lang3 = Fixtures().WithId("lang3");
  ASSERT_NE(lang3, nullptr);
  EXPECT_EQ(lang3->Path, kDefinitionsFolder / "lang3.lang");
  EXPECT_EQ(lang3->Name, "Lang 3");
  EXPECT_EQ(lang3->Section, "Source");
  EXPECT_FALSE(lang3->Hidden);
  EXPECT_EQ(lang3->Globs, (std::vector<std::string>{"*.lng", "*.lng3"}));
  const TDefinitionFile* helper = Fixtures().WithId("helper");
  ASSERT_NE(helper, nullptr);
  EXPECT_TRUE(helper->Hidden);
  EXPECT_EQ(helper->Section, "Other");
  EXPECT_TRUE(helper->Globs.empty());
}

// Of two files of one id in a folder, the first by its name; of two
// folders, the first folder's.
TEST(DefinitionFiles, TheFirstOfAnIdWins) {
  ASSERT_NE(Fixtures().WithId("dup"), nullptr);
  EXPECT_EQ(Fixtures().WithId("dup")->Name, "Dup A");

  TTempFolder mine;
  mine.Write("mine.lang", Definition("lang", "Mine"));
  EXPECT_EQ(TDefinitionFiles({mine.Path(), kDefinitionsFolder}).WithId("lang")->Name, "Mine");
  EXPECT_EQ(TDefinitionFiles({kDefinitionsFolder, mine.Path()}).WithId("lang")->Name, "Lang");
}

// What a definition says of itself is read from its first bytes, and from
// the rest where a long comment puts the language after them.
TEST(DefinitionFiles, AreReadPastALongCommentBeforeTheLanguage) {
  TTempFolder folder;
  const std::string definition = Definition("long", "Long");
  const std::size_t declaration = definition.find('\n') + 1;
  folder.Write("long.lang", definition.substr(0, declaration) + "<!-- " +
                                std::string(40000, 'x') + " -->\n" +
                                definition.substr(declaration));
  const TDefinitionFiles files({folder.Path()});
  ASSERT_NE(files.WithId("long"), nullptr);
  EXPECT_EQ(files.WithId("long")->Name, "Long");
}

TEST(DefinitionFiles, AFolderThatIsNotThereHasNone) {
  TTempFolder folder;
  EXPECT_TRUE(TDefinitionFiles({folder / "none"}).Empty());
  EXPECT_TRUE(TDefinitionFiles({folder.Path()}).Empty());
  EXPECT_FALSE(Fixtures().Empty());
}

TEST(DefinitionFiles, AreNamedByIdOrNameInAnyCase) {
  const struct {
    const char* Name;
    const char* Id;
  } cases[] = {
      {"lang", "lang"},
      {"LANG", "lang"},
      {"Lang 3", "lang3"},
      {"lang 3", "lang3"},
      {"TEMPLATE", "tpl"},
      {"tpl", "tpl"},
      // A hidden one by its id alone.
      {"helper", "helper"},
      {"HELPER", "helper"},
      {"Support Rules", "(none)"},
      // What is not a definition is not there.
      {"old", "(none)"},
      {"notes", "(none)"},
      {"text-def", "(none)"},
      {"", "(none)"},
      {"lang*", "(none)"},
  };
  for (const auto& test : cases)
    EXPECT_EQ(IdOf(Fixtures().Named(test.Name)), test.Id) << test.Name;
  EXPECT_EQ(IdOf(Fixtures().WithId("LANG")), "(none)") << "WithId is exact";
}

TEST(DefinitionFiles, AFileNamePicksByTheGlobs) {
  const struct {
    const char* FileName;
    const char* Id;
  } cases[] = {
      {"script.py", "python3"},
      {"run.bash", "sh"},
      // A name of its own before a pattern that also takes it.
      {"Mkfile", "mk"},
      {"Mkother", "make-any"},
      {"rules.mk", "mk"},
      // A longer pattern before a shorter.
      {"index.tpl.html", "tpl"},
      {"index.html", "page"},
      // Of two that take one name by one glob, the later version.
      {"a.lng", "lang3"},
      {"a.lng3", "lang3"},
      {"a.lngx", "(none)"},
      {"mkfile", "(none)"},
      {"notes.txt", "(none)"},
      {"", "(none)"},
  };
  for (const auto& test : cases)
    EXPECT_EQ(IdOf(Fixtures().OfFileName(test.FileName)), test.Id) << test.FileName;
}

TEST(DefinitionFiles, AFirstLinePicksByItsInterpreter) {
  const struct {
    const char* Line;
    const char* Id;
  } cases[] = {
      {"#!/usr/bin/python3", "python3"},
      {"#!/usr/bin/env python3", "python3"},
      {"#!/usr/bin/env -S python3 -u", "python3"},
      // A version the definitions' ids do not have.
      {"#!/usr/bin/python3.11", "python3"},
      {"#!/usr/local/bin/lang3.2", "lang3"},
      // An interpreter whose language goes by another id.
      {"#!/usr/bin/python", "python3"},
      {"#!/bin/bash", "sh"},
      {"#!/usr/bin/env -i bash -e", "sh"},
      {"#! /bin/sh", "sh"},
      {"#!/bin/sh\r", "sh"},
      {"#!sh", "sh"},
      {"#!/bin/zsh -f", "sh"},
      // What picks no definition.
      {"#!/usr/bin/perl", "(none)"},
      {"#!/usr/bin/env", "(none)"},
      {"#!", "(none)"},
      {"# /bin/sh", "(none)"},
      {"/bin/sh", "(none)"},
      {" #!/bin/sh", "(none)"},
      {"", "(none)"},
  };
  for (const auto& test : cases)
    EXPECT_EQ(IdOf(Fixtures().OfFirstLine(test.Line)), test.Id) << test.Line;
}

// $XDG_DATA_HOME's folder first, then $XDG_DATA_DIRS' absolute folders in
// their order; where that is unset or empty, the usual two.
TEST(DefinitionFolders, AreTheUsersThenTheSystems) {
  const std::filesystem::path below = std::filesystem::path("gtksourceview-5") / "language-specs";
  const TUserFolders user = TUserFolders::Of("/home/me", nullptr, "/data/me");
  const struct {
    const char* DataDirs;
    std::vector<std::filesystem::path> Folders;
  } cases[] = {
      {"/a:/b", {"/data/me" / below, "/a" / below, "/b" / below}},
      {"/b:/a", {"/data/me" / below, "/b" / below, "/a" / below}},
      {"relative:/b::./c:/a/", {"/data/me" / below, "/b" / below, "/a/" / below}},
      {nullptr, {"/data/me" / below, "/usr/local/share" / below, "/usr/share" / below}},
      {"", {"/data/me" / below, "/usr/local/share" / below, "/usr/share" / below}},
  };
  for (const auto& test : cases)
    EXPECT_EQ(DefinitionFolders(user, test.DataDirs), test.Folders)
        << (test.DataDirs ? test.DataDirs : "(unset)");
  // Without XDG_DATA_HOME, the data folder under the home folder.
  EXPECT_EQ(DefinitionFolders(TUserFolders::Of("/home/me", nullptr, nullptr), "/a"),
            (std::vector<std::filesystem::path>{"/home/me/.local/share" / below, "/a" / below}));
  EXPECT_EQ(DefinitionFolders(TUserFolders{}, "/a"), (std::vector<std::filesystem::path>{"/a" / below}));
}

}  // namespace
}  // namespace quillmar
