// SPDX-License-Identifier: MIT
#include "convert/markup.h"

#include <array>
#include <span>

namespace quillmar {

namespace {

// One marked kind of a language: the element and class the style-sheet
// flavours put it in, and the preference values of its look.
struct TMarkedKind {
  TTokenKind Kind;
  const char* Element;
  const char* Class;
  TPreference Colour, Italic, Bold;
  bool More = false;  // marked only when more categories are asked for
};

constexpr std::array kCKinds{
    TMarkedKind{TTokenKind::Keyword, "strong", "keyword", TPreference::KeywordColor,
                TPreference::KeywordItalic, TPreference::KeywordBold},
    TMarkedKind{TTokenKind::Comment, "em", "comment", TPreference::CommentColor,
                TPreference::CommentItalic, TPreference::CommentBold},
    TMarkedKind{TTokenKind::String, "span", "string", TPreference::StringColor,
                TPreference::StringItalic, TPreference::StringBold, true},
    TMarkedKind{TTokenKind::Number, "span", "number", TPreference::NumberColor,
                TPreference::NumberItalic, TPreference::NumberBold, true},
    TMarkedKind{TTokenKind::Preprocessor, "span", "preprocessor", TPreference::PreprocessorColor,
                TPreference::PreprocessorItalic, TPreference::PreprocessorBold, true},
};

constexpr std::array kPascalKinds{
    TMarkedKind{TTokenKind::ReservedWord, "strong", "reserved", TPreference::ReservedWordsColor,
                TPreference::ReservedWordsItalic, TPreference::ReservedWordsBold},
    TMarkedKind{TTokenKind::Directive, "strong", "directives", TPreference::DirectivesColor,
                TPreference::DirectivesItalic, TPreference::DirectivesBold},
    TMarkedKind{TTokenKind::Comment, "em", "comments", TPreference::CommentsColor,
                TPreference::CommentsItalic, TPreference::CommentsBold},
    TMarkedKind{TTokenKind::String, "span", "strings", TPreference::StringsColor,
                TPreference::StringsItalic, TPreference::StringsBold, true},
    TMarkedKind{TTokenKind::Number, "span", "numbers", TPreference::NumbersColor,
                TPreference::NumbersItalic, TPreference::NumbersBold, true},
    TMarkedKind{TTokenKind::CompilerDirective, "span", "compilerdirectives",
                TPreference::CompilerDirectivesColor, TPreference::CompilerDirectivesItalic,
                TPreference::CompilerDirectivesBold, true},
};

// What a language's code looks like, and which kinds it marks, in the order
// its style sheet takes their values.
struct TLanguageLook {
  TPreference CodeColour, CodeBackground;
  std::span<const TMarkedKind> Kinds;
};

TLanguageLook LookOf(TLanguage language) {
  if (language == TLanguage::C)
    return {TPreference::CCodeColor, TPreference::CCodeBGColor, kCKinds};
  return {TPreference::DelphiCodeColor, TPreference::DelphiCodeBGColor, kPascalKinds};
}

std::string FontStartTag(const std::string& colour) {
  return colour.empty() ? std::string() : "<font color=\"" + colour + "\">";
}

std::string FontEndTag(const std::string& colour) {
  return colour.empty() ? std::string() : "</font>";
}

}  // namespace

std::string CodeStartTags(const std::string& colour) {
  return "<pre>" + FontStartTag(colour);
}

std::string CodeEndTags(const std::string& colour) {
  return FontEndTag(colour) + "</pre>";
}

std::string WordStartTags(const std::string& colour, bool italic, bool bold) {
  std::string tags = FontStartTag(colour);
  if (italic)
    tags += "<i>";
  if (bold)
    tags += "<b>";
  return tags;
}

std::string WordEndTags(const std::string& colour, bool italic, bool bold) {
  std::string tags;
  if (bold)
    tags += "</b>";
  if (italic)
    tags += "</i>";
  return tags + FontEndTag(colour);
}

std::string FontWeightText(bool bold) {
  return bold ? "bold" : "normal";
}

std::string FontStyleText(bool italic) {
  return italic ? "italic" : "normal";
}

TRenderStyle RenderStyleFor(TLanguage language, int html_flavour, const TPreferenceValues& p,
                            bool more) {
  const TLanguageLook look = LookOf(language);
  TRenderStyle style;
  style.MarkMore = more;
  // Without more, the kinds it adds keep the empty markup: the scanner does
  // not tell them apart then, and the output is what it always was.
  auto marked = [more](const TMarkedKind& kind) { return more || !kind.More; };
  if (html_flavour != 0) {
    style.CodeStart = "<pre class=\"code\">";
    style.CodeEnd = "</pre>";
    for (const TMarkedKind& kind : look.Kinds)
      if (marked(kind))
        style[kind.Kind] = {std::string("<") + kind.Element + " class=\"" + kind.Class + "\">",
                            std::string("</") + kind.Element + ">"};
    return style;
  }
  style.CodeStart = CodeStartTags(p.Read(look.CodeColour));
  style.CodeEnd = CodeEndTags(p.Read(look.CodeColour));
  for (const TMarkedKind& kind : look.Kinds) {
    if (!marked(kind))
      continue;
    const std::string colour = p.Read(kind.Colour);
    const bool italic = p.Flag(kind.Italic), bold = p.Flag(kind.Bold);
    style[kind.Kind] = {WordStartTags(colour, italic, bold), WordEndTags(colour, italic, bold)};
  }
  return style;
}

namespace {

void AddKindArguments(std::vector<std::string>& arguments, const TMarkedKind& kind,
                      const TPreferenceValues& p) {
  // A category without a colour of its own takes the code's.
  const std::string colour = p.Read(kind.Colour);
  arguments.push_back(colour.empty() ? "inherit" : colour);
  arguments.push_back(FontWeightText(p.Flag(kind.Bold)));
  arguments.push_back(FontStyleText(p.Flag(kind.Italic)));
}

}  // namespace

std::vector<std::string> StyleSheetArguments(TLanguage language, const TPreferenceValues& p,
                                             bool more) {
  const TLanguageLook look = LookOf(language);
  std::vector<std::string> arguments{p.Read(look.CodeColour), p.Read(look.CodeBackground)};
  for (const TMarkedKind& kind : look.Kinds)
    if (more || !kind.More)
      AddKindArguments(arguments, kind, p);
  return arguments;
}

std::vector<std::string> MoreStyleSheetArguments(TLanguage language, const TPreferenceValues& p) {
  std::vector<std::string> arguments;
  for (const TMarkedKind& kind : LookOf(language).Kinds)
    if (kind.More)
      AddKindArguments(arguments, kind, p);
  return arguments;
}

}  // namespace quillmar
