// SPDX-License-Identifier: MIT
#include "settings/preference_values.h"

#include <optional>

namespace quillmar {

namespace {

// Stores preference texts and ticks in two arrays indexed by the enum's numeric value, and
// describes each value's settings key and kind in a constant table. The constructor fills in the
// contents of a first start; LoadSettings then walks the table and overwrites them key by key.
// Setters write one slot and nothing else. BoxText and Flag give a slot back as it stands, whereas
// Read replaces an empty colour by its fallback, and it is Read's result that SaveSettings writes.
constexpr std::size_t Index(TPreference value) {
  // CCodeColor gives 0 and DeletionBold 72, the last slot for a count of 73. Nothing checks the
  // range, so a number cast to TPreference must already lie within it.
  return static_cast<std::size_t>(value);
}

using K = TPreferenceKind;
using P = TPreference;

// Rows follow the enum, and their order matters: LoadSettings takes Read as the default of a
// missing key, so the code colours must precede the colours that fall back on them. With new
// preferences and a file holding only CCodeColor=#102030, KeywordColor then loads as #102030. A
// new enumerator needs a row here and a higher kPreferenceCount; a row left out still compiles, as
// a zeroed entry with an empty name. Rows without a fourth value are not optional.
constexpr std::array<TPreferenceInfo, kPreferenceCount> kTable{{
    {P::CCodeColor, "CCodeColor", K::Colour},
    {P::CCodeBGColor, "CCodeBGColor", K::Colour},
    {P::KeywordColor, "KeywordColor", K::Colour},
    {P::KeywordItalic, "KeywordItalic", K::Flag},
    {P::KeywordBold, "KeywordBold", K::Flag},
    {P::CommentColor, "CommentColor", K::Colour},
    {P::CommentItalic, "CommentItalic", K::Flag},
    {P::CommentBold, "CommentBold", K::Flag},
    {P::DelphiCodeColor, "DelphiCodeColor", K::Colour},
    {P::DelphiCodeBGColor, "DelphiCodeBGColor", K::Colour},
    {P::ReservedWordsColor, "ReservedWordsColor", K::Colour},
    {P::ReservedWordsItalic, "ReservedWordsItalic", K::Flag},
    {P::ReservedWordsBold, "ReservedWordsBold", K::Flag},
    {P::DirectivesColor, "DirectivesColor", K::Colour},
    {P::DirectivesItalic, "DirectivesItalic", K::Flag},
    {P::DirectivesBold, "DirectivesBold", K::Flag},
    {P::CommentsColor, "CommentsColor", K::Colour},
    {P::CommentsItalic, "CommentsItalic", K::Flag},
    {P::CommentsBold, "CommentsBold", K::Flag},
    {P::TabLength, "TabLength", K::Text},
    {P::StringColor, "StringColor", K::Colour, true},
    {P::StringItalic, "StringItalic", K::Flag, true},
    {P::StringBold, "StringBold", K::Flag, true},
    {P::NumberColor, "NumberColor", K::Colour, true},
    {P::NumberItalic, "NumberItalic", K::Flag, true},
    {P::NumberBold, "NumberBold", K::Flag, true},
    {P::PreprocessorColor, "PreprocessorColor", K::Colour, true},
    {P::PreprocessorItalic, "PreprocessorItalic", K::Flag, true},
    {P::PreprocessorBold, "PreprocessorBold", K::Flag, true},
    {P::StringsColor, "StringsColor", K::Colour, true},
    {P::StringsItalic, "StringsItalic", K::Flag, true},
    {P::StringsBold, "StringsBold", K::Flag, true},
    {P::NumbersColor, "NumbersColor", K::Colour, true},
    {P::NumbersItalic, "NumbersItalic", K::Flag, true},
    {P::NumbersBold, "NumbersBold", K::Flag, true},
    {P::CompilerDirectivesColor, "CompilerDirectivesColor", K::Colour, true},
    {P::CompilerDirectivesItalic, "CompilerDirectivesItalic", K::Flag, true},
    {P::CompilerDirectivesBold, "CompilerDirectivesBold", K::Flag, true},
    {P::PageBGColor, "PageBGColor", K::Colour, true},
    {P::LineNumberColor, "LineNumberColor", K::Colour, true},
    {P::TypeColor, "TypeColor", K::Colour, true},
    {P::TypeItalic, "TypeItalic", K::Flag, true},
    {P::TypeBold, "TypeBold", K::Flag, true},
    {P::FunctionColor, "FunctionColor", K::Colour, true},
    {P::FunctionItalic, "FunctionItalic", K::Flag, true},
    {P::FunctionBold, "FunctionBold", K::Flag, true},
    {P::IdentifierColor, "IdentifierColor", K::Colour, true},
    {P::IdentifierItalic, "IdentifierItalic", K::Flag, true},
    {P::IdentifierBold, "IdentifierBold", K::Flag, true},
    {P::ConstantColor, "ConstantColor", K::Colour, true},
    {P::ConstantItalic, "ConstantItalic", K::Flag, true},
    {P::ConstantBold, "ConstantBold", K::Flag, true},
    {P::SpecialCharColor, "SpecialCharColor", K::Colour, true},
    {P::SpecialCharItalic, "SpecialCharItalic", K::Flag, true},
    {P::SpecialCharBold, "SpecialCharBold", K::Flag, true},
    {P::ErrorColor, "ErrorColor", K::Colour, true},
    {P::ErrorItalic, "ErrorItalic", K::Flag, true},
    {P::ErrorBold, "ErrorBold", K::Flag, true},
    {P::NoteColor, "NoteColor", K::Colour, true},
    {P::NoteItalic, "NoteItalic", K::Flag, true},
    {P::NoteBold, "NoteBold", K::Flag, true},
    {P::LinkColor, "LinkColor", K::Colour, true},
    {P::LinkItalic, "LinkItalic", K::Flag, true},
    {P::LinkBold, "LinkBold", K::Flag, true},
    {P::MarkupColor, "MarkupColor", K::Colour, true},
    {P::MarkupItalic, "MarkupItalic", K::Flag, true},
    {P::MarkupBold, "MarkupBold", K::Flag, true},
    {P::InsertionColor, "InsertionColor", K::Colour, true},
    {P::InsertionItalic, "InsertionItalic", K::Flag, true},
    {P::InsertionBold, "InsertionBold", K::Flag, true},
    {P::DeletionColor, "DeletionColor", K::Colour, true},
    {P::DeletionItalic, "DeletionItalic", K::Flag, true},
    {P::DeletionBold, "DeletionBold", K::Flag, true},
}};

// What an empty colour box reads as: a fixed text, or what another colour reads.
struct TFallback {
  P Value;
  std::string_view Text;           // when not empty
  // An optional, because no enumerator is free to mean "none": the zero value is CCodeColor,
  // itself a colour to fall back on.
  std::optional<P> ColourOf = {};  // otherwise
};

// Read follows ColourOf by calling itself, so these links must never form a circle; here each
// leads to a row with a fixed text, one step away. Optional colours have no row: they must read
// empty when unset, or SaveSettings would write keys for them that the user never set.
constexpr std::array<TFallback, 9> kFallbacks{{
    {P::CCodeColor, "#000000"},
    {P::CCodeBGColor, "#FFFFFF"},
    {P::KeywordColor, "", P::CCodeColor},
    {P::CommentColor, "", P::CCodeColor},
    {P::DelphiCodeColor, "#000000"},
    {P::DelphiCodeBGColor, "#FFFFFF"},
    {P::ReservedWordsColor, "", P::DelphiCodeColor},
    {P::DirectivesColor, "", P::DelphiCodeColor},
    {P::CommentsColor, "", P::DelphiCodeColor},
}};

}  // namespace

// The table is a compile-time constant, so the reference stays valid for the whole run and can be
// used even while other statics are being initialised.
const std::array<TPreferenceInfo, kPreferenceCount>& PreferenceTable() {
  return kTable;
}

// KeywordColor, ReservedWordsColor and DirectivesColor stay empty and so follow their code colour.
// PageBGColor and LineNumberColor stay empty too, and read as empty. When LoadSettings finds a
// file from an earlier start, it passes over the values set here for optional entries and takes
// empty or unticked for missing keys.
TPreferenceValues::TPreferenceValues() {
  SetCCodeColor("#000000");
  SetCCodeBGColor("#ffffff");
  SetKeywordBold(true);
  SetCommentColor("#000077");
  SetDelphiCodeColor("#000000");
  SetDelphiCodeBGColor("#ffffff");
  SetReservedWordsBold(true);
  SetDirectivesBold(true);
  SetCommentsColor("#000077");
  // The kinds that more categories mark, in the light theme's colours, so
  // that marking them at a first start shows them.
  SetBoxText(TPreference::StringColor, "#a31515");
  SetBoxText(TPreference::NumberColor, "#098658");
  SetBoxText(TPreference::PreprocessorColor, "#795e26");
  SetBoxText(TPreference::StringsColor, "#a31515");
  SetBoxText(TPreference::NumbersColor, "#098658");
  SetBoxText(TPreference::CompilerDirectivesColor, "#795e26");
  // The kinds of the other languages, in the light theme's looks too.
  SetBoxText(TPreference::TypeColor, "#267f99");
  SetBoxText(TPreference::FunctionColor, "#6f42c1");
  SetBoxText(TPreference::IdentifierColor, "#001080");
  SetBoxText(TPreference::ConstantColor, "#0070c1");
  SetBoxText(TPreference::SpecialCharColor, "#b5200d");
  SetBoxText(TPreference::ErrorColor, "#cd3131");
  SetBoxText(TPreference::NoteColor, "#9a5b00");
  SetBoxText(TPreference::LinkColor, "#0451a5");
  SetBoxText(TPreference::MarkupColor, "#800000");
  SetBoxText(TPreference::InsertionColor, "#116329");
  SetBoxText(TPreference::DeletionColor, "#82071e");
  // Flags not set in this constructor start unticked, since FFlags is value-initialised.
  SetFlag(TPreference::ErrorBold, true);
  SetFlag(TPreference::NoteBold, true);
  SetFlag(TPreference::MarkupBold, true);
  SetTabLength("4");
}

// The reference points into this object: a later SetBoxText for the same value changes what it
// shows, so copy the text if the old one is still needed.
const std::string& TPreferenceValues::BoxText(TPreference value) const {
  return FTexts[Index(value)];
}

// Any text is accepted. An empty one is no error: it hands a colour back to its fallback.
void TPreferenceValues::SetBoxText(TPreference value, std::string text) {
  FTexts[Index(value)] = std::move(text);
}

bool TPreferenceValues::Flag(TPreference value) const {
  return FFlags[Index(value)];
}

void TPreferenceValues::SetFlag(TPreference value, bool ticked) {
  FFlags[Index(value)] = ticked;
}

// The fallback is worked out at each call, so it follows later changes. With an empty KeywordColor
// box and CCodeColor at "#000000" it returns "#000000"; after SetCCodeColor("#333333") the same
// call returns "#333333".
std::string TPreferenceValues::Read(TPreference value) const {
  const std::string& text = BoxText(value);
  // Only a text of no characters counts as unset; a single space is returned as it is.
  if (!text.empty())
    return text;
  for (const auto& fallback : kFallbacks) {
    if (fallback.Value != value)
      continue;
    // Goes through Read rather than BoxText so that the other colour's own fallback applies: with
    // KeywordColor and CCodeColor both empty, the second call finds "#000000".
    if (fallback.ColourOf)
      return Read(*fallback.ColourOf);
    return std::string(fallback.Text);
  }
  // Optional colours without a text end here as well, and the empty result is what callers take as
  // "not set".
  return text;  // the tab length has no fallback
}

}  // namespace quillmar
