// SPDX-License-Identifier: MIT
#include "highlight/languages.h"

#include <gtest/gtest.h>

#include <string>

#include "base/ascii.h"

namespace quillmar {
namespace {

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// Each row's names, extensions and settings integer lead back to it, in any
// letter case: two rows that claim one name, or a row out of its place,
// would send a source to the other language.
TEST(Languages, EachRowsNamesExtensionsAndIntegerLeadBackToIt) {
  for (const TLanguageInfo& info : kOwnLanguages) {
    SCOPED_TRACE(std::string(info.Caption));
    EXPECT_EQ(LanguageOfIndex(ChoiceIndex(info.Language)), info.Language);
    EXPECT_EQ(&LanguageInfo(info.Language), &info);
    ASSERT_FALSE(info.Names.empty());
    for (const std::string_view name : info.Names) {
      EXPECT_EQ(LanguageNamed(name), info.Language) << name;
      EXPECT_EQ(LanguageNamed(UpperAscii(name)), info.Language) << name;
    }
    for (const std::string_view extension : info.Extensions) {
      EXPECT_EQ(extension, LowerAscii(extension));
      EXPECT_EQ(LanguageOfExtension(extension), info.Language) << extension;
      EXPECT_EQ(LanguageOfExtension(UpperAscii(extension)), info.Language) << extension;
    }
  }
}

TEST(Languages, WhatNamesNoLanguage) {
  for (const std::string_view name : {"", "cobol", "pas", "object", "c ", "delphi7"})
    EXPECT_EQ(LanguageNamed(name), std::nullopt) << name;
  for (const std::string_view extension : {"", ".", ".txt", "c", ".pa", ".cpp~", ".c.bak"})
    EXPECT_EQ(LanguageOfExtension(extension), std::nullopt) << extension;
}

// An integer of no row, no choice among them, is the last language, as it
// always converted as Delphi.
TEST(Languages, AnIntegerOfNoRowIsTheLast) {
  EXPECT_EQ(LanguageOfIndex(0), TLanguage::C);
  EXPECT_EQ(LanguageOfIndex(1), TLanguage::Delphi);
  for (const int index : {-1, -5, static_cast<int>(kLanguageCount), 1000})
    EXPECT_EQ(LanguageOfIndex(index), TLanguage::Delphi) << index;
}

}  // namespace
}  // namespace quillmar
