// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quillmar {

// A group of choices of which at most one is chosen, as the main window shows
// it. The index is -1 for no choice. Setting it from code clamps it (below -1
// gives -1, at or past the count gives the last choice), and a change to a real
// choice runs OnClick, as a click on that choice would. A single choice can be
// unavailable while the group is not: a user cannot pick it, though code can.
class TRadioChoice {
 public:
  TRadioChoice(std::vector<std::string> items, int index, bool enabled = true);

  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int index);
  int Count() const { return static_cast<int>(FItems.size()); }
  const std::vector<std::string>& Items() const { return FItems; }

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);
  bool ItemEnabled(int index) const;
  void SetItemEnabled(int index, bool enabled);

  std::function<void()> OnClick;   // the group's click handler
  std::function<void()> OnChange;  // any change of index or availability, for a view

 private:
  std::vector<std::string> FItems;
  std::vector<bool> FItemsEnabled;
  int FItemIndex;
  bool FEnabled;
};

// The five choices of the main window, its "Line numbers" menu item, and the
// availability of the output choice and of the "&OK" button that the input
// choice decides. The model takes the groups' OnClick and OnChange for
// itself: a view listens to TMainChoices::OnChange, which reports a change of
// any group too.
class TMainChoices {
 public:
  TMainChoices();  // the designed state of a new window
  TMainChoices(const TMainChoices&) = delete;
  TMainChoices& operator=(const TMainChoices&) = delete;

  TRadioChoice Input{{"Clipboard", "D&&D"}, 0};
  TRadioChoice Output{{"Clipboard", "File"}, 0, false};
  // The captions of the output formats and the languages, in the order of
  // their tables (kOutputFormats, kLanguages), whose integers the settings keep.
  TRadioChoice Html{{"HTML3.2", "HTML4.01", "xhtml1.0", "xhtml1.1", "HTML5"}, 0};
  TRadioChoice Language{{"C/C++", "Delphi", "Other"}, 0};
  // The index of "Other" in Language.
  static constexpr int kOtherLanguage = 2;

  // With "Other", the id of the desktop's language definition that converts
  // (python3); empty: each source's language is picked by its file name or
  // its first line.
  const std::string& OtherLanguage() const { return FOtherLanguage; }
  void SetOtherLanguage(std::string id);

  bool CodeOnly() const { return FCodeOnly; }
  void SetCodeOnly(bool ticked);
  bool LineNumbers() const { return FLineNumbers; }
  void SetLineNumbers(bool checked);
  // Strings, numbers, preprocessor lines and compiler directives marked too.
  bool MoreCategories() const { return FMoreCategories; }
  void SetMoreCategories(bool on);
  // Each of several dropped files converted in turn, rather than the first.
  bool ConvertAllDropped() const { return FConvertAllDropped; }
  void SetConvertAllDropped(bool on);
  bool ExecEnabled() const { return FExecEnabled; }
  void SetExecEnabled(bool enabled);

  // The input group's click handler: "Clipboard" greys the output choice, sets
  // it to "Clipboard" and makes the button available; "D&&D" does the reverse.
  void InputRadioGroupClick();

  std::function<void()> OnChange;  // any change at all, for a view

  // The index of Html that a settings file's HTML value chooses. Files of old
  // knew four versions, where a value past them chose the last, xhtml1.1: it
  // still does, and HTML5 is chosen by its own index alone. No version (-1 or
  // below) would make every conversion empty and report it done: it reads as
  // the version of a first start.
  int HtmlIndexOfStored(int stored) const;
  // The index of Language that a settings file's Language value chooses. A
  // value past the languages was Delphi when Delphi was the last of them,
  // and still is; no choice (-1 or below) stays none.
  int LanguageIndexOfStored(int stored) const;

 private:
  void Changed();

  bool FCodeOnly = true;
  bool FLineNumbers = false;
  bool FMoreCategories = false;
  bool FConvertAllDropped = false;
  bool FExecEnabled = true;
  std::string FOtherLanguage;
};

}  // namespace quillmar
