// SPDX-License-Identifier: MIT
#include "convert/markup.h"

namespace quillmar {

namespace {

std::string FontStartTag(const std::string& colour) {
  return colour.empty() ? std::string() : "<font color=\"" + colour + "\">";
}

std::string FontEndTag(const std::string& colour) {
  return colour.empty() ? std::string() : "</font>";
}

const char* const kCodeStart = "<pre class=\"code\">";
const char* const kCodeEnd = "</pre>";
const char* const kStrongEnd = "</strong>";
const char* const kEmEnd = "</em>";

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

TCCodeStyle CCodeStyleFor(int html_flavour, const TPreferenceValues& p) {
  TCCodeStyle style;
  if (html_flavour != 0) {
    style.CodeStart = kCodeStart;
    style.CodeEnd = kCodeEnd;
    style.KeywordStart = "<strong class=\"keyword\">";
    style.KeywordEnd = kStrongEnd;
    style.CommentStart = "<em class=\"comment\">";
    style.CommentEnd = kEmEnd;
    return style;
  }
  style.CodeStart = CodeStartTags(p.CCodeColor());
  style.CodeEnd = CodeEndTags(p.CCodeColor());
  style.KeywordStart = WordStartTags(p.KeywordColor(), p.KeywordItalic(), p.KeywordBold());
  style.KeywordEnd = WordEndTags(p.KeywordColor(), p.KeywordItalic(), p.KeywordBold());
  style.CommentStart = WordStartTags(p.CommentColor(), p.CommentItalic(), p.CommentBold());
  style.CommentEnd = WordEndTags(p.CommentColor(), p.CommentItalic(), p.CommentBold());
  return style;
}

TPascalCodeStyle PascalCodeStyleFor(int html_flavour, const TPreferenceValues& p) {
  TPascalCodeStyle style;
  if (html_flavour != 0) {
    style.CodeStart = kCodeStart;
    style.CodeEnd = kCodeEnd;
    style.ReservedWordsStart = "<strong class=\"reserved\">";
    style.ReservedWordsEnd = kStrongEnd;
    style.DirectivesStart = "<strong class=\"directives\">";
    style.DirectivesEnd = kStrongEnd;
    style.CommentsStart = "<em class=\"comments\">";
    style.CommentsEnd = kEmEnd;
    return style;
  }
  style.CodeStart = CodeStartTags(p.DelphiCodeColor());
  style.CodeEnd = CodeEndTags(p.DelphiCodeColor());
  style.ReservedWordsStart =
      WordStartTags(p.ReservedWordsColor(), p.ReservedWordsItalic(), p.ReservedWordsBold());
  style.ReservedWordsEnd =
      WordEndTags(p.ReservedWordsColor(), p.ReservedWordsItalic(), p.ReservedWordsBold());
  style.DirectivesStart =
      WordStartTags(p.DirectivesColor(), p.DirectivesItalic(), p.DirectivesBold());
  style.DirectivesEnd = WordEndTags(p.DirectivesColor(), p.DirectivesItalic(), p.DirectivesBold());
  style.CommentsStart = WordStartTags(p.CommentsColor(), p.CommentsItalic(), p.CommentsBold());
  style.CommentsEnd = WordEndTags(p.CommentsColor(), p.CommentsItalic(), p.CommentsBold());
  return style;
}

}  // namespace quillmar
