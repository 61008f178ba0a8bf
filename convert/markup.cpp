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
};

constexpr std::array kCKinds{
    TMarkedKind{TTokenKind::Keyword, "strong", "keyword", TPreference::KeywordColor,
                TPreference::KeywordItalic, TPreference::KeywordBold},
    TMarkedKind{TTokenKind::Comment, "em", "comment", TPreference::CommentColor,
                TPreference::CommentItalic, TPreference::CommentBold},
};

constexpr std::array kPascalKinds{
    TMarkedKind{TTokenKind::ReservedWord, "strong", "reserved", TPreference::ReservedWordsColor,
                TPreference::ReservedWordsItalic, TPreference::ReservedWordsBold},
    TMarkedKind{TTokenKind::Directive, "strong", "directives", TPreference::DirectivesColor,
                TPreference::DirectivesItalic, TPreference::DirectivesBold},
    TMarkedKind{TTokenKind::Comment, "em", "comments", TPreference::CommentsColor,
                TPreference::CommentsItalic, TPreference::CommentsBold},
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
  if (colour.empty())
    return std::string();
  std::string tag = "<font color=\"";
  tag += EscapedColour(colour, TColourContext::Attribute);
  tag += "\">";
  return tag;
}

std::string FontEndTag(const std::string& colour) {
  return colour.empty() ? std::string() : "</font>";
}

}  // namespace

std::string EscapedColour(std::string_view colour, TColourContext context) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(colour.size());
  for (const char ch : colour) {
    const auto byte = static_cast<unsigned char>(ch);
    const bool control = byte < 0x20 || byte == 0x7F;
    if (context == TColourContext::StyleSheet) {
      if (control || ch == '<' || ch == '>' || ch == '&') {
        // "\3c " is "<" to CSS; the space ends the escape.
        escaped += '\\';
        if (byte >= 0x10)
          escaped += kHex[byte >> 4];
        escaped += kHex[byte & 15];
        escaped += ' ';
      } else {
        escaped += ch;
      }
      continue;
    }
    switch (ch) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        if (byte == 0x7F) {
          escaped += "\xE2\x90\xA1";
        } else if (byte < 0x20) {
          escaped += "\xE2\x90";
          escaped += static_cast<char>(0x80 + byte);
        } else {
          escaped += ch;
        }
    }
  }
  return escaped;
}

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

TRenderStyle RenderStyleFor(TLanguage language, int html_flavour, const TPreferenceValues& p) {
  const TLanguageLook look = LookOf(language);
  TRenderStyle style;
  // Every flavour's DTD, HTML 3.2's too, forbids the control characters.
  style.ControlStandIns = true;
  if (html_flavour != 0) {
    style.CodeStart = "<pre class=\"code\">";
    style.CodeEnd = "</pre>";
    for (const TMarkedKind& kind : look.Kinds)
      style[kind.Kind] = {std::string("<") + kind.Element + " class=\"" + kind.Class + "\">",
                          std::string("</") + kind.Element + ">"};
    return style;
  }
  style.CodeStart = CodeStartTags(p.Read(look.CodeColour));
  style.CodeEnd = CodeEndTags(p.Read(look.CodeColour));
  for (const TMarkedKind& kind : look.Kinds) {
    const std::string colour = p.Read(kind.Colour);
    const bool italic = p.Flag(kind.Italic), bold = p.Flag(kind.Bold);
    style[kind.Kind] = {WordStartTags(colour, italic, bold), WordEndTags(colour, italic, bold)};
  }
  return style;
}

std::vector<std::string> StyleSheetArguments(TLanguage language, const TPreferenceValues& p) {
  const TLanguageLook look = LookOf(language);
  const auto colour = [&](TPreference value) {
    return EscapedColour(p.Read(value), TColourContext::StyleSheet);
  };
  std::vector<std::string> arguments{colour(look.CodeColour), colour(look.CodeBackground)};
  for (const TMarkedKind& kind : look.Kinds) {
    arguments.push_back(colour(kind.Colour));
    arguments.push_back(FontWeightText(p.Flag(kind.Bold)));
    arguments.push_back(FontStyleText(p.Flag(kind.Italic)));
  }
  return arguments;
}

}  // namespace quillmar
