// SPDX-License-Identifier: MIT
#include "convert/markup.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <span>
#include <utility>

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

// The other languages take C/C++'s looks for the kinds it has, and their own
// for the rest. Every kind is marked, more categories or not: there is no
// output of old to keep.
constexpr std::array kDefinedKinds{
    TMarkedKind{TTokenKind::Keyword, "strong", "keyword", TPreference::KeywordColor,
                TPreference::KeywordItalic, TPreference::KeywordBold},
    TMarkedKind{TTokenKind::Comment, "em", "comment", TPreference::CommentColor,
                TPreference::CommentItalic, TPreference::CommentBold},
    TMarkedKind{TTokenKind::String, "span", "string", TPreference::StringColor,
                TPreference::StringItalic, TPreference::StringBold},
    TMarkedKind{TTokenKind::Number, "span", "number", TPreference::NumberColor,
                TPreference::NumberItalic, TPreference::NumberBold},
    TMarkedKind{TTokenKind::Preprocessor, "span", "preprocessor", TPreference::PreprocessorColor,
                TPreference::PreprocessorItalic, TPreference::PreprocessorBold},
    TMarkedKind{TTokenKind::Type, "span", "type", TPreference::TypeColor, TPreference::TypeItalic,
                TPreference::TypeBold},
    TMarkedKind{TTokenKind::Function, "span", "function", TPreference::FunctionColor, TPreference::FunctionItalic,
                TPreference::FunctionBold},
    TMarkedKind{TTokenKind::Identifier, "span", "identifier", TPreference::IdentifierColor, TPreference::IdentifierItalic,
                TPreference::IdentifierBold},
    TMarkedKind{TTokenKind::Constant, "span", "constant", TPreference::ConstantColor, TPreference::ConstantItalic,
                TPreference::ConstantBold},
    TMarkedKind{TTokenKind::SpecialChar, "span", "escape", TPreference::SpecialCharColor, TPreference::SpecialCharItalic,
                TPreference::SpecialCharBold},
    TMarkedKind{TTokenKind::Error, "span", "error", TPreference::ErrorColor, TPreference::ErrorItalic,
                TPreference::ErrorBold},
    TMarkedKind{TTokenKind::Note, "span", "note", TPreference::NoteColor, TPreference::NoteItalic,
                TPreference::NoteBold},
    TMarkedKind{TTokenKind::Link, "span", "link", TPreference::LinkColor, TPreference::LinkItalic,
                TPreference::LinkBold},
    TMarkedKind{TTokenKind::Markup, "span", "markup", TPreference::MarkupColor, TPreference::MarkupItalic,
                TPreference::MarkupBold},
    TMarkedKind{TTokenKind::Insertion, "span", "insertion", TPreference::InsertionColor, TPreference::InsertionItalic,
                TPreference::InsertionBold},
    TMarkedKind{TTokenKind::Deletion, "span", "deletion", TPreference::DeletionColor, TPreference::DeletionItalic,
                TPreference::DeletionBold},
};

// What a language's code looks like, and which kinds it marks, in the order
// its style sheet takes their values.
struct TLanguageLook {
  TPreference CodeColour, CodeBackground;
  // A view of one of the two constant arrays above, whose lengths differ. They live as long as the
  // program, so a look can be returned and copied freely.
  std::span<const TMarkedKind> Kinds;
};

// One look per language, in the order of TLanguage.
constexpr std::array<TLanguageLook, kLanguageCount> kLooks{{
    {TPreference::CCodeColor, TPreference::CCodeBGColor, kCKinds},
    {TPreference::DelphiCodeColor, TPreference::DelphiCodeBGColor, kPascalKinds},
    {TPreference::CCodeColor, TPreference::CCodeBGColor, kDefinedKinds},
}};
// A language without a look would be left with no kinds at the end.
static_assert(kLooks.back().Kinds.data() != nullptr, "kLooks holds a look for every language");

const TLanguageLook& LookOf(TLanguage language) {
  return kLooks[static_cast<std::size_t>(language)];
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether the text is a colour's, in characters that end nothing: no quote,
// "&", "<" or ">" (the attribute, the style element, a CDATA section), no
// ";", "{", "}" or "!" (the declaration and its rule), no "*" or "\" (a CSS
// comment after "/", an escape), and brackets only around a function's
// arguments, so that none is left open to swallow the rules after it.
bool IsColourText(std::string_view colour) {
  if (colour.size() > 1 && colour[0] == '#') {
    const std::size_t digits = colour.size() - 1;
    return (digits == 3 || digits == 4 || digits == 6 || digits == 8) &&
           std::all_of(colour.begin() + 1, colour.end(), IsHexDigit);
  }
  std::size_t name = 0;  // a colour's name, or a function's (color-mix)
  while (name < colour.size() && (IsLetter(colour[name]) || (name > 0 && colour[name] == '-')))
    ++name;
  if (name == 0 || name > 32)
    return false;
  if (name == colour.size())
    return colour.find('-') == std::string_view::npos;
  if (colour[name] != '(' || colour.back() != ')')
    return false;
  constexpr std::string_view kArgumentSigns = "#.,%+-/ ";
  return std::all_of(colour.begin() + name + 1, colour.end() - 1, [&](char c) {
    return IsLetter(c) || IsDigit(c) || kArgumentSigns.find(c) != std::string_view::npos;
  });
}

std::string FontStartTag(const std::string& colour) {
  const std::string shown = ColourText(colour, TColourContext::FontColor);
  return shown.empty() ? std::string() : "<font color=\"" + shown + "\">";
}

std::string FontEndTag(const std::string& colour) {
  return ColourText(colour, TColourContext::FontColor).empty() ? std::string() : "</font>";
}

}  // namespace

std::string ColourText(std::string_view colour, TColourContext context) {
  if (IsColourText(colour))
    return std::string(colour);
  if (context == TColourContext::Style)
    return "inherit";
  // An attribute's value ends only at its quotation mark: any other text
  // stays, with its markup characters as entities and its control
  // characters as their pictures, as HTML 3.2 pages have always had it
  // ("ff0000" without its hash sign is read by browsers all the same).
  std::string escaped;
  for (const char ch : colour) {
    const auto byte = static_cast<unsigned char>(ch);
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

TRenderStyle RenderStyleFor(TLanguage language, TOutputFormat flavour, const TPreferenceValues& p,
                            bool more) {
  const TLanguageLook& look = LookOf(language);
  const TBlockMarkup markup = FormatInfo(flavour).Markup;
  TRenderStyle style;
  style.MarkMore = more;
  // Every flavour's DTD, HTML 3.2's too, forbids the control characters.
  style.ControlStandIns = true;
  // Without more, the kinds it adds keep the empty markup: the scanner does
  // not tell them apart then, and the output is what it always was.
  auto marked = [more](const TMarkedKind& kind) { return more || !kind.More; };
  if (markup == TBlockMarkup::Html5Spans) {
    style.CodeStart = "<pre class=\"code\">";
    style.CodeOpen = "<code>";
    style.CodeEnd = "</code></pre>";
    for (const TMarkedKind& kind : look.Kinds)
      if (marked(kind))
        style[kind.Kind] = {std::string("<span class=\"") + kind.Class + "\">", "</span>"};
    return style;
  }
  if (markup == TBlockMarkup::Classes) {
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

// Real monospace families first: a word processor takes the first name as
// a font's and has no font named "monospace", which browsers alone know.
constexpr std::string_view kMonospaceFamilies =
    "'DejaVu Sans Mono','Liberation Mono',Consolas,'Courier New',monospace";

TRenderStyle InlineRenderStyle(TLanguage language, const TPreferenceValues& p,
                               std::int32_t tab_length, bool more) {
  const TLanguageLook& look = LookOf(language);
  TRenderStyle style;
  style.MarkMore = more;
  // Mail, blog engines and word processors take it as HTML too.
  style.ControlStandIns = true;
  style.CodeStart =
      "<pre style=\"color:" + ColourText(p.Read(look.CodeColour), TColourContext::Style) +
      ";background-color:" + ColourText(p.Read(look.CodeBackground), TColourContext::Style) +
      ";font-family:" + std::string(kMonospaceFamilies) +
      ";tab-size:" + std::to_string(std::max(tab_length, 0)) + "\"";
  // The block's first line break goes inside the tag: not every rich-text
  // target drops a break after <pre> as browsers do, and would start the code
  // with an empty line.
  style.CodeOpen = "><code>";
  style.CodeEnd = "</code></pre>";
  for (const TMarkedKind& kind : look.Kinds) {
    if (kind.More && !more)
      continue;
    std::string declarations = "color:" + ColourText(p.Read(kind.Colour), TColourContext::Style);
    if (p.Flag(kind.Bold))
      declarations += ";font-weight:bold";
    if (p.Flag(kind.Italic))
      declarations += ";font-style:italic";
    style[kind.Kind] = {"<span style=\"" + declarations + "\">", "</span>"};
  }
  return style;
}

TBlockLook BlockLookOf(TLanguage language, const TPreferenceValues& p, bool more) {
  const TLanguageLook& look = LookOf(language);
  TBlockLook block{p.Read(look.CodeColour), p.Read(look.CodeBackground), {}};
  for (const TMarkedKind& kind : look.Kinds)
    if (more || !kind.More)
      block.Kinds.push_back(
          {kind.Kind, p.Read(kind.Colour), p.Flag(kind.Italic), p.Flag(kind.Bold)});
  return block;
}

void AddLineMarks(TRenderStyle& style, TOutputFormat flavour, bool inline_styles,
                  std::function<bool(std::uint64_t line)> marked) {
  if (inline_styles) {
    style.MarkOpen = "<span style=\"background-color:" + std::string(kMarkedLineBackground) + "\">";
  } else if (FormatInfo(flavour).Markup != TBlockMarkup::FontTags) {
    style.MarkOpen = "<span class=\"marked\">";
  } else {
    return;  // HTML 3.2 has no background but the page's
  }
  style.MarkEnd = "</span>";
  style.MarkLine = std::move(marked);
}

std::string LineNumberColour(const TPreferenceValues& p) {
  const std::string colour = p.Read(TPreference::LineNumberColor);
  return colour.empty() ? "#737373" : colour;
}

void AddLineNumbers(TRenderStyle& style, TLineNumbers form, std::uint64_t last_line,
                    const std::string& colour, bool anchors) {
  if (form == TLineNumbers::Counter) {
    if (anchors)
      style.LineStart = [](TByteSink& out, std::uint64_t line) {
        out.Write("<span class=\"line-number\" id=\"L" + std::to_string(line) + "\"></span>");
      };
    else
      style.LineStart = [](TByteSink& out, std::uint64_t) {
        out.Write("<span class=\"line-number\"></span>");
      };
    return;
  }
  anchors = anchors && form == TLineNumbers::FontTag;
  // Upright and plain even inside a comment that spans lines.
  const std::string& grey = colour;
  const bool font = form == TLineNumbers::FontTag;
  const std::string start = font
                                ? FontStartTag(grey)
                                : "<span style=\"color:" + ColourText(grey, TColourContext::Style) +
                                      ";font-style:normal;font-weight:normal;user-select:none;-"
                                      "webkit-user-select:none\">";
  // A blank between the number and the line.
  std::string end(1, ' ');
  end += font ? FontEndTag(grey) : "</span>";
  const std::size_t width = std::to_string(std::max<std::uint64_t>(last_line, 1)).size();
  style.LineStart = [start, end, width, anchors](TByteSink& out, std::uint64_t line) {
    char digits[24];
    const std::size_t length =
        static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, line).ptr - digits);
    if (anchors) {
      out.Write("<a name=\"L");
      out.Write(std::string_view(digits, length));
      out.Write("\"></a>");
    }
    out.Write(start);
    for (std::size_t pad = length; pad < width; ++pad)
      out.WriteChar(' ');
    out.Write(std::string_view(digits, length));
    out.Write(end);
  };
}

namespace {

// A kind's colour, weight and style for a sheet. A category without a colour
// of its own takes the code's; one of those marked on request has none then.
void AddKindArguments(std::vector<std::string>& arguments, const TMarkedKind& kind,
                      const TPreferenceValues& p) {
  arguments.push_back(ColourText(p.Read(kind.Colour), TColourContext::Style));
  arguments.push_back(FontWeightText(p.Flag(kind.Bold)));
  arguments.push_back(FontStyleText(p.Flag(kind.Italic)));
}

}  // namespace

std::vector<std::string> StyleSheetArguments(TLanguage language, const TPreferenceValues& p,
                                             bool more) {
  const TLanguageLook& look = LookOf(language);
  std::vector<std::string> arguments{
      ColourText(p.Read(look.CodeColour), TColourContext::Style),
      ColourText(p.Read(look.CodeBackground), TColourContext::Style)};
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
