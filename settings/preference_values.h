// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace quillmar {

// The preference values, in the order the settings file keeps them: the
// twenty of old, then the looks of the categories marked on request, the
// page background, the line numbers' colour, and the looks of the kinds that
// only the languages of the desktop's language definitions mark.
enum class TPreference : int {
  CCodeColor,
  CCodeBGColor,
  KeywordColor,
  KeywordItalic,
  KeywordBold,
  CommentColor,
  CommentItalic,
  CommentBold,
  DelphiCodeColor,
  DelphiCodeBGColor,
  ReservedWordsColor,
  ReservedWordsItalic,
  ReservedWordsBold,
  DirectivesColor,
  DirectivesItalic,
  DirectivesBold,
  CommentsColor,
  CommentsItalic,
  CommentsBold,
  TabLength,
  StringColor,
  StringItalic,
  StringBold,
  NumberColor,
  NumberItalic,
  NumberBold,
  PreprocessorColor,
  PreprocessorItalic,
  PreprocessorBold,
  StringsColor,
  StringsItalic,
  StringsBold,
  NumbersColor,
  NumbersItalic,
  NumbersBold,
  CompilerDirectivesColor,
  CompilerDirectivesItalic,
  CompilerDirectivesBold,
  PageBGColor,
  LineNumberColor,
  TypeColor,
  TypeItalic,
  TypeBold,
  FunctionColor,
  FunctionItalic,
  FunctionBold,
  IdentifierColor,
  IdentifierItalic,
  IdentifierBold,
  ConstantColor,
  ConstantItalic,
  ConstantBold,
  SpecialCharColor,
  SpecialCharItalic,
  SpecialCharBold,
  ErrorColor,
  ErrorItalic,
  ErrorBold,
  NoteColor,
  NoteItalic,
  NoteBold,
  LinkColor,
  LinkItalic,
  LinkBold,
  MarkupColor,
  MarkupItalic,
  MarkupBold,
  InsertionColor,
  InsertionItalic,
  InsertionBold,
  DeletionColor,
  DeletionItalic,
  DeletionBold,
};
inline constexpr std::size_t kPreferenceCount = 73;

enum class TPreferenceKind { Colour, Flag, Text };

struct TPreferenceInfo {
  TPreference Value;
  std::string_view Name;  // also the settings key
  TPreferenceKind Kind;
  // Empty or unticked unless set: an absent key means "not marked" (no
  // page colour), and the settings file gets the key only once it is set.
  bool Optional = false;
};

// All of them, in settings-file order.
const std::array<TPreferenceInfo, kPreferenceCount>& PreferenceTable();

// The colours, emphasis flags and tab length of the output: the contents of
// the preferences window's boxes. The window edits this record in place, so a
// read always sees what the window shows. The read accessors of the colours
// apply the fallbacks; nothing is ever validated, and a fallback is never
// stored.
class TPreferenceValues {
 public:
  TPreferenceValues();  // the contents of a newly created preferences window

  // The box's text as it stands (colours and tab length), no fallback.
  const std::string& BoxText(TPreference value) const;
  void SetBoxText(TPreference value, std::string text);
  // The ticked state of a flag's box.
  bool Flag(TPreference value) const;
  void SetFlag(TPreference value, bool ticked);
  // A colour or the tab length as its read accessor returns it.
  std::string Read(TPreference value) const;

  std::string CCodeColor() const { return Read(TPreference::CCodeColor); }
  std::string CCodeBGColor() const { return Read(TPreference::CCodeBGColor); }
  std::string KeywordColor() const { return Read(TPreference::KeywordColor); }
  bool KeywordItalic() const { return Flag(TPreference::KeywordItalic); }
  bool KeywordBold() const { return Flag(TPreference::KeywordBold); }
  std::string CommentColor() const { return Read(TPreference::CommentColor); }
  bool CommentItalic() const { return Flag(TPreference::CommentItalic); }
  bool CommentBold() const { return Flag(TPreference::CommentBold); }
  std::string DelphiCodeColor() const { return Read(TPreference::DelphiCodeColor); }
  std::string DelphiCodeBGColor() const { return Read(TPreference::DelphiCodeBGColor); }
  std::string ReservedWordsColor() const { return Read(TPreference::ReservedWordsColor); }
  bool ReservedWordsItalic() const { return Flag(TPreference::ReservedWordsItalic); }
  bool ReservedWordsBold() const { return Flag(TPreference::ReservedWordsBold); }
  std::string DirectivesColor() const { return Read(TPreference::DirectivesColor); }
  bool DirectivesItalic() const { return Flag(TPreference::DirectivesItalic); }
  bool DirectivesBold() const { return Flag(TPreference::DirectivesBold); }
  std::string CommentsColor() const { return Read(TPreference::CommentsColor); }
  bool CommentsItalic() const { return Flag(TPreference::CommentsItalic); }
  bool CommentsBold() const { return Flag(TPreference::CommentsBold); }
  std::string TabLength() const { return Read(TPreference::TabLength); }

  void SetCCodeColor(std::string v) { SetBoxText(TPreference::CCodeColor, std::move(v)); }
  void SetCCodeBGColor(std::string v) { SetBoxText(TPreference::CCodeBGColor, std::move(v)); }
  void SetKeywordColor(std::string v) { SetBoxText(TPreference::KeywordColor, std::move(v)); }
  void SetKeywordItalic(bool v) { SetFlag(TPreference::KeywordItalic, v); }
  void SetKeywordBold(bool v) { SetFlag(TPreference::KeywordBold, v); }
  void SetCommentColor(std::string v) { SetBoxText(TPreference::CommentColor, std::move(v)); }
  void SetCommentItalic(bool v) { SetFlag(TPreference::CommentItalic, v); }
  void SetCommentBold(bool v) { SetFlag(TPreference::CommentBold, v); }
  void SetDelphiCodeColor(std::string v) { SetBoxText(TPreference::DelphiCodeColor, std::move(v)); }
  void SetDelphiCodeBGColor(std::string v) {
    SetBoxText(TPreference::DelphiCodeBGColor, std::move(v));
  }
  void SetReservedWordsColor(std::string v) {
    SetBoxText(TPreference::ReservedWordsColor, std::move(v));
  }
  void SetReservedWordsItalic(bool v) { SetFlag(TPreference::ReservedWordsItalic, v); }
  void SetReservedWordsBold(bool v) { SetFlag(TPreference::ReservedWordsBold, v); }
  void SetDirectivesColor(std::string v) { SetBoxText(TPreference::DirectivesColor, std::move(v)); }
  void SetDirectivesItalic(bool v) { SetFlag(TPreference::DirectivesItalic, v); }
  void SetDirectivesBold(bool v) { SetFlag(TPreference::DirectivesBold, v); }
  void SetCommentsColor(std::string v) { SetBoxText(TPreference::CommentsColor, std::move(v)); }
  void SetCommentsItalic(bool v) { SetFlag(TPreference::CommentsItalic, v); }
  void SetCommentsBold(bool v) { SetFlag(TPreference::CommentsBold, v); }
  void SetTabLength(std::string v) { SetBoxText(TPreference::TabLength, std::move(v)); }

 private:
  std::array<std::string, kPreferenceCount> FTexts;
  std::array<bool, kPreferenceCount> FFlags{};
};

}  // namespace quillmar
