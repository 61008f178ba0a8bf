// SPDX-License-Identifier: MIT
#include "settings/main_choices.h"

#include <algorithm>
#include <utility>

namespace quillmar {

// Holds the state behind a window's choices and tells a view when it changes. Each setter stores
// the new value before running callbacks, and returns early on an equal one, so a repeated set is
// silent. A group's OnChange leads through Changed to TMainChoices::OnChange, while choosing an
// Input item also runs InputRadioGroupClick, which adjusts Output and the button's availability.
TRadioChoice::TRadioChoice(std::vector<std::string> items, int index, bool enabled)
    : FItems(std::move(items)),
      FItemsEnabled(FItems.size(), true),
      FItemIndex(index),
      FEnabled(enabled) {}

void TRadioChoice::SetItemIndex(int index) {
  // With no items there is nothing to choose, so every index means none.
  index = std::clamp(index, -1, Count() - 1);
  if (index == FItemIndex)
    return;
  FItemIndex = index;
  if (OnChange)
    OnChange();
  // Runs after OnChange: from the initial state, moving Input from 0 to 1 reports once with Output
  // still disabled, then twice more as the click handler enables Output and disables the button. A
  // change to -1 skips the handler, so both stay as they were.
  if (index != -1 && OnClick)
    OnClick();
}

void TRadioChoice::SetEnabled(bool enabled) {
  if (enabled == FEnabled)
    return;
  FEnabled = enabled;
  if (OnChange)
    OnChange();
}

bool TRadioChoice::ItemEnabled(int index) const {
  return index >= 0 && index < Count() && FItemsEnabled[static_cast<std::size_t>(index)];
}

void TRadioChoice::SetItemEnabled(int index, bool enabled) {
  if (!(index >= 0 && index < Count()) || FItemsEnabled[static_cast<std::size_t>(index)] == enabled)
    return;
  FItemsEnabled[static_cast<std::size_t>(index)] = enabled;
  if (OnChange)
    OnChange();
}

TMainChoices::TMainChoices() {
  // The handlers capture this, so the object must keep its address while they can run.
  Input.OnClick = [this] { InputRadioGroupClick(); };
  for (TRadioChoice* group : {&Input, &Output, &Html, &Language})
    group->OnChange = [this] { Changed(); };
}

int TMainChoices::HtmlIndexOfStored(int stored) const {
  constexpr int kFirstStart = 0;  // HTML3.2
  constexpr int kLastOfOld = 3;   // xhtml1.1
  if (stored < 0)
    return kFirstStart;
  // With five formats, 4 stays 4 but 5 gives 3.
  return stored >= Html.Count() ? kLastOfOld : stored;
}

int TMainChoices::LanguageIndexOfStored(int stored) const {
  constexpr int kLastOfOld = 1;  // Delphi
  if (stored < 0)
    return -1;
  // With three languages, 2 stays 2 but 3 gives 1.
  return stored >= Language.Count() ? kLastOfOld : stored;
}

void TMainChoices::SetOtherLanguage(std::string id) {
  if (id == FOtherLanguage)
    return;
  FOtherLanguage = std::move(id);
  Changed();
}

void TMainChoices::SetCodeOnly(bool ticked) {
  if (ticked == FCodeOnly)
    return;
  FCodeOnly = ticked;
  Changed();
}

void TMainChoices::SetLineNumbers(bool checked) {
  if (checked == FLineNumbers)
    return;
  FLineNumbers = checked;
  Changed();
}

void TMainChoices::SetConvertAllDropped(bool on) {
  if (on == FConvertAllDropped)
    return;
  FConvertAllDropped = on;
  Changed();
}

void TMainChoices::SetMoreCategories(bool on) {
  if (on == FMoreCategories)
    return;
  FMoreCategories = on;
  Changed();
}

void TMainChoices::SetExecEnabled(bool enabled) {
  if (enabled == FExecEnabled)
    return;
  FExecEnabled = enabled;
  Changed();
}

void TMainChoices::InputRadioGroupClick() {
  if (Input.ItemIndex() == 0) {
    Output.SetEnabled(false);
    // Takes effect although the group was just disabled, since SetItemIndex does not check
    // FEnabled.
    Output.SetItemIndex(0);
    SetExecEnabled(true);
  } else {
    Output.SetEnabled(true);
    SetExecEnabled(false);
  }
}

void TMainChoices::Changed() {
  if (OnChange)
    OnChange();
}

}  // namespace quillmar
