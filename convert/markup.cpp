// SPDX-License-Identifier: MIT
#include "convert/markup.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <span>

namespace quillmar {

namespace {

// One marked kind of a language: the element and class the style-sheet
// flavours put it in, and the preference values of its look.
struct TMarkedKind {
  // Also the index of the kind's start and end tags in TRenderStyle, so each row fills the slot
  // style[kind.Kind].
  TTokenKind Kind;
  // Read only by the fixed style-sheet flavours. HTML5 wraps each kind in a span and takes just
  // Class, while HTML 3.2 and the inline style use neither.
  const char* Element;
  const char* Class;
  // Colour is read as text with Read, the other two as booleans with Flag. The rows fill these by
  // position, so Italic stays before Bold here although a style sheet takes weight before style.
  TPreference Colour, Italic, Bold;
  // Rows that leave this out are marked in every mode.
  bool More = false;  // marked only when more categories are asked for
};

// The row order is a contract: StyleSheetArguments pushes three values for each row in this order,
// and a template takes them by position. Rows with More set stay last, so that asking for them
// only appends values. For C that makes 2 + 2 * 3 = 8 values without them and 17 with them.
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

// The same rule of order holds here. Three kinds are always marked, which gives 11 style-sheet
// values, or 20 with the three added ones.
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
  // A view of one of the two constant arrays above, whose lengths differ. They live as long as the
  // program, so a look can be returned and copied freely.
  std::span<const TMarkedKind> Kinds;
};

// Any language other than C gets the Delphi look.
TLanguageLook LookOf(TLanguage language) {
  if (language == TLanguage::C)
    return {TPreference::CCodeColor, TPreference::CCodeBGColor, kCKinds};
  return {TPreference::DelphiCodeColor, TPreference::DelphiCodeBGColor, kPascalKinds};
}

std::string FontStartTag(const std::string& colour) {
  // An unset colour writes no tag at all. FontEndTag makes the same test, so a pair stays balanced
  // as long as both get the same colour.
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

// Works byte by byte. Bytes from 0x80 up match none of the special cases in either context, so
// UTF-8 text passes through unchanged.
std::string EscapedColour(std::string_view colour, TColourContext context) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(colour.size());
  for (const char ch : colour) {
    // Plain char may be signed. Without the cast a byte such as 0xC3 could be negative and would
    // count as below 0x20.
    const auto byte = static_cast<unsigned char>(ch);
    const bool control = byte < 0x20 || byte == 0x7F;
    if (context == TColourContext::StyleSheet) {
      if (control || ch == '<' || ch == '>' || ch == '&') {
        // "\3c " is "<" to CSS; the space ends the escape.
        escaped += '\\';
        // A leading zero digit is left out: a line feed, 0x0A, becomes a backslash, "a" and a
        // space, while "<", 0x3C, needs both digits.
        if (byte >= 0x10)
          escaped += kHex[byte >> 4];
        escaped += kHex[byte & 15];
        // CSS reads up to six hexadecimal digits after the backslash. Without the space, "<b"
        // would become \3cb, a single other character, instead of \3c followed by "b".
        escaped += ' ';
      } else {
        escaped += ch;
      }
      // Keeps style-sheet text away from the entities below, which belong to attributes.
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
        // Delete needs a case of its own: the sum used for the lower control bytes would give
        // 0xFF, which UTF-8 never contains.
        if (byte == 0x7F) {
          escaped += "\xE2\x90\xA1";
        } else if (byte < 0x20) {
          escaped += "\xE2\x90";
          // The pictures stand in the order of the control codes, so the byte itself selects the
          // last UTF-8 byte: a tab, 0x09, gives E2 90 89.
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

// Needs the colour that CodeStartTags was given, since an empty one opened no font tag. The font
// closes before the block that holds it.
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

// Closes in the reverse order of WordStartTags and must get the same three values, or the tags
// would not nest. With no colour and both flags off, both functions return empty text.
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

std::string StyleColour(const std::string& colour) {
  // Explicit ranges keep the test independent of the locale and valid for negative char values,
  // which the standard isxdigit does not accept.
  auto hex = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  };
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  const std::size_t size = colour.size();
  // The sizes include the hash sign, so 4, 5, 7 and 9 stand for 3, 4, 6 and 8 digits. "#12345" has
  // size 6 and ends as "inherit".
  if (!colour.empty() && colour[0] == '#' && (size == 4 || size == 5 || size == 7 || size == 9) &&
      std::all_of(colour.begin() + 1, colour.end(), hex))
    return colour;
  // Only the form of a name is checked, not whether CSS knows it. The test for empty text is
  // needed because all_of is true for an empty range.
  if (!colour.empty() && size <= 32 && std::all_of(colour.begin(), colour.end(), letter))
    return colour;
  return "inherit";
}

TRenderStyle RenderStyleFor(TLanguage language, int html_flavour, const TPreferenceValues& p,
                            bool more) {
  const TLanguageLook look = LookOf(language);
  TRenderStyle style;
  style.MarkMore = more;
  // Every flavour's DTD, HTML 3.2's too, forbids the control characters.
  style.ControlStandIns = true;
  // Without more, the kinds it adds keep the empty markup: the scanner does
  // not tell them apart then, and the output is what it always was.
  auto marked = [more](const TMarkedKind& kind) { return more || !kind.More; };
  // This branch and the next never read the preferences: they write class names only, and the
  // colours reach the page through the values from StyleSheetArguments.
  if (html_flavour == kHtml5) {
    style.CodeStart = "<pre class=\"code\">";
    style.CodeOpen = "<code>";
    style.CodeEnd = "</code></pre>";
    for (const TMarkedKind& kind : look.Kinds)
      if (marked(kind))
        style[kind.Kind] = {std::string("<span class=\"") + kind.Class + "\">", "</span>"};
    return style;
  }
  // Takes every number other than 0 and 4, so a value outside the list gets the fixed classes as
  // well.
  if (html_flavour != kHtml32) {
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
    // Read once and handed to both builders, so that the start and end tags agree on whether there
    // is a font tag.
    const std::string colour = p.Read(kind.Colour);
    const bool italic = p.Flag(kind.Italic), bold = p.Flag(kind.Bold);
    style[kind.Kind] = {WordStartTags(colour, italic, bold), WordEndTags(colour, italic, bold)};
  }
  return style;
}

TRenderStyle InlineRenderStyle(TLanguage language, const TPreferenceValues& p,
                               std::int32_t tab_length, bool more) {
  const TLanguageLook look = LookOf(language);
  TRenderStyle style;
  style.MarkMore = more;
  // StyleColour lets through only a hash sign, digits and letters, so its results need no escaping
  // inside the quoted attribute. The text stops after the closing quote with the tag still open,
  // and CodeOpen supplies the bracket that ends it. A negative tab length is written as 0.
  style.CodeStart = "<pre style=\"color:" + StyleColour(p.Read(look.CodeColour)) +
                    ";background-color:" + StyleColour(p.Read(look.CodeBackground)) +
                    ";font-family:monospace;tab-size:" + std::to_string(std::max(tab_length, 0)) +
                    "\"";
  // The block's first line break goes inside the tag: not every rich-text
  // target drops a break after <pre> as browsers do, and would start the code
  // with an empty line.
  style.CodeOpen = "><code>";
  style.CodeEnd = "</code></pre>";
  for (const TMarkedKind& kind : look.Kinds) {
    if (kind.More && !more)
      continue;
    // The colour is always written, as "inherit" when unset, so the declarations never start with
    // a semicolon. Colour #f00 with bold alone gives color:#f00;font-weight:bold.
    std::string declarations = "color:" + StyleColour(p.Read(kind.Colour));
    if (p.Flag(kind.Bold))
      declarations += ";font-weight:bold";
    if (p.Flag(kind.Italic))
      declarations += ";font-style:italic";
    style[kind.Kind] = {"<span style=\"" + declarations + "\">", "</span>"};
  }
  return style;
}

// Sets the style's LineStart callback, replacing one set before. The tags and the width are worked
// out once here, and the callback only formats the number.
void AddLineNumbers(TRenderStyle& style, TLineNumbers form, std::uint64_t last_line) {
  if (form == TLineNumbers::Counter) {
    // The number is ignored, because the style sheet does the counting.
    style.LineStart = [](TByteSink& out, std::uint64_t) {
      out.Write("<span class=\"line-number\"></span>");
    };
    return;
  }
  // Grey, upright and plain even inside a comment that spans lines.
  std::string start, end;
  if (form == TLineNumbers::FontTag) {
    start = "<font color=\"#808080\">";
    end = " </font>";
  } else {
    start =
        "<span style=\"color:#808080;font-style:normal;font-weight:normal;user-select:none;"
        "-webkit-user-select:none\">";
    end = " </span>";
  }
  const std::size_t width = std::to_string(std::max<std::uint64_t>(last_line, 1)).size();
  // Captured by value, because the callback runs after these locals are gone.
  style.LineStart = [start, end, width](TByteSink& out, std::uint64_t line) {
    // A 64-bit number has at most 20 decimal digits, so to_chars always has room. It writes no
    // terminating NUL, hence the explicit length below.
    char digits[24];
    const std::size_t length =
        static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, line).ptr - digits);
    out.Write(start);
    // A number wider than expected is written whole, without padding.
    for (std::size_t pad = length; pad < width; ++pad)
      out.WriteChar(' ');
    out.Write(std::string_view(digits, length));
    out.Write(end);
  };
}

namespace {

// A kind's colour, weight and style for a sheet. A category without a colour
// of its own takes the code's.
void AddKindArguments(std::vector<std::string>& arguments, const TMarkedKind& kind,
                      const TPreferenceValues& p, int html_flavour) {
  const std::string colour = p.Read(kind.Colour);
  // The first case matters for the sheets before HTML5, where EscapedColour would return empty
  // text for an unset colour. A kind that is always marked keeps that empty value there, while in
  // HTML5 StyleColour turns it into "inherit".
  arguments.push_back(colour.empty() && kind.More ? std::string("inherit")
                      : html_flavour == kHtml5 ? StyleColour(colour)
                                               : EscapedColour(colour, TColourContext::StyleSheet));
  // Weight goes before style, as the templates take them by position.
  arguments.push_back(FontWeightText(p.Flag(kind.Bold)));
  arguments.push_back(FontStyleText(p.Flag(kind.Italic)));
}

}  // namespace

std::vector<std::string> StyleSheetArguments(TLanguage language, const TPreferenceValues& p,
                                             int html_flavour, bool more) {
  const TLanguageLook look = LookOf(language);
  // HTML5 replaces a colour of unknown form with "inherit"; the other flavours keep its text and
  // escape only what could end the style element.
  auto colour = [&](TPreference value) {
    return html_flavour == kHtml5 ? StyleColour(p.Read(value))
                                  : EscapedColour(p.Read(value), TColourContext::StyleSheet);
  };
  // The two code colours come first and are always present, so every kind's values start at a
  // fixed position.
  std::vector<std::string> arguments{colour(look.CodeColour), colour(look.CodeBackground)};
  for (const TMarkedKind& kind : look.Kinds)
    if (more || !kind.More)
      AddKindArguments(arguments, kind, p, html_flavour);
  return arguments;
}

// Gives nine values for either language, without the code colours. They equal the last nine of
// StyleSheetArguments with more set, because both use AddKindArguments and the added rows stand
// last in the tables.
std::vector<std::string> MoreStyleSheetArguments(TLanguage language, const TPreferenceValues& p,
                                                 int html_flavour) {
  std::vector<std::string> arguments;
  for (const TMarkedKind& kind : LookOf(language).Kinds)
    if (kind.More)
      AddKindArguments(arguments, kind, p, html_flavour);
  return arguments;
}

}  // namespace quillmar
