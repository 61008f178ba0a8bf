// SPDX-License-Identifier: MIT
#include "convert/text_formats.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "convert/markup.h"

namespace quillmar {

namespace {

struct TNamedColour {
  std::string_view Name;
  TRgb Colour;
};

constexpr std::array kNamedColours{
    TNamedColour{"black", {0, 0, 0}},       TNamedColour{"silver", {192, 192, 192}},
    TNamedColour{"gray", {128, 128, 128}},  TNamedColour{"grey", {128, 128, 128}},
    TNamedColour{"white", {255, 255, 255}}, TNamedColour{"maroon", {128, 0, 0}},
    TNamedColour{"red", {255, 0, 0}},       TNamedColour{"purple", {128, 0, 128}},
    TNamedColour{"fuchsia", {255, 0, 255}}, TNamedColour{"magenta", {255, 0, 255}},
    TNamedColour{"green", {0, 128, 0}},     TNamedColour{"lime", {0, 255, 0}},
    TNamedColour{"olive", {128, 128, 0}},   TNamedColour{"yellow", {255, 255, 0}},
    TNamedColour{"navy", {0, 0, 128}},      TNamedColour{"blue", {0, 0, 255}},
    TNamedColour{"teal", {0, 128, 128}},    TNamedColour{"aqua", {0, 255, 255}},
    TNamedColour{"cyan", {0, 255, 255}},    TNamedColour{"orange", {255, 165, 0}},
};

std::optional<TRgb> HexColour(std::string_view digits) {
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return HexDigitValue(c) >= 0; }))
    return std::nullopt;
  const auto at = [&](std::size_t i) { return HexDigitValue(digits[i]); };
  if (digits.size() == 3 || digits.size() == 4)
    return TRgb{static_cast<std::uint8_t>(at(0) * 17), static_cast<std::uint8_t>(at(1) * 17),
                static_cast<std::uint8_t>(at(2) * 17)};
  if (digits.size() == 6 || digits.size() == 8)
    return TRgb{static_cast<std::uint8_t>(at(0) * 16 + at(1)),
                static_cast<std::uint8_t>(at(2) * 16 + at(3)),
                static_cast<std::uint8_t>(at(4) * 16 + at(5))};
  return std::nullopt;
}

// "rgb(" or "rgba(" of three numbers (and an alpha, left out), parted by
// commas or blanks; a number from 0 to 255, or a percentage.
std::optional<TRgb> FunctionColour(std::string_view arguments) {
  std::array<double, 3> parts{};
  std::size_t count = 0;
  std::size_t at = 0;
  while (at < arguments.size()) {
    while (at < arguments.size() &&
           (arguments[at] == ' ' || arguments[at] == ',' || arguments[at] == '/'))
      ++at;
    if (at == arguments.size())
      break;
    double value = 0;
    const auto [end, error] =
        std::from_chars(arguments.data() + at, arguments.data() + arguments.size(), value);
    if (error != std::errc())
      return std::nullopt;
    at = static_cast<std::size_t>(end - arguments.data());
    if (at < arguments.size() && arguments[at] == '%') {
      value = value * 255 / 100;
      ++at;
    }
    if (count < parts.size())
      parts[count] = value;
    ++count;
  }
  if (count != 3 && count != 4)
    return std::nullopt;
  const auto byte = [](double value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0) + 0.5);
  };
  return TRgb{byte(parts[0]), byte(parts[1]), byte(parts[2])};
}

std::string Decimal(unsigned value) {
  return std::to_string(value);
}

// --- A terminal's colours -------------------------------------------------

// The parameters of a select-graphic-rendition sequence that set a colour:
// 38 for the text, 48 for the background; none for no colour.
std::string SgrColour(std::optional<TRgb> colour, bool palette, int which) {
  if (!colour)
    return {};
  if (palette)
    return Decimal(static_cast<unsigned>(which)) + ";5;" +
           Decimal(static_cast<unsigned>(NearestOf256(*colour)));
  return Decimal(static_cast<unsigned>(which)) + ";2;" + Decimal(colour->Red) + ";" +
         Decimal(colour->Green) + ";" + Decimal(colour->Blue);
}

std::string Sgr(const std::vector<std::string>& parameters) {
  std::string text;
  for (const std::string& parameter : parameters) {
    if (parameter.empty())
      continue;
    text += text.empty() ? "\x1b[" : ";";
    text += parameter;
  }
  return text.empty() ? text : text + "m";
}

constexpr std::string_view kSgrReset = "\x1b[0m";
// A marked line's background: gold over the code's background (white where
// it has none), three tenths of it.
TRgb MarkedBackground(const std::string& background) {
  const TRgb under = ParseColour(background).value_or(TRgb{255, 255, 255});
  const auto mix = [](std::uint8_t a, int b) {
    return static_cast<std::uint8_t>((a * 7 + b * 3 + 5) / 10);
  };
  return {mix(under.Red, 255), mix(under.Green, 215), mix(under.Blue, 0)};
}

// The line numbers' colour as numbers; the preferences' grey where it is
// none that can be read.
TRgb LineNumberRgb(const std::string& colour) {
  return ParseColour(colour).value_or(TRgb{0x73, 0x73, 0x73});
}

// A terminal's text: each line in the code's colours from its start, and
// back to the terminal's own at its end, so that a pager showing any line
// alone shows it as it is; each kind's colour, bold and italic over them.
// Every character is checked, and the control characters shown as their
// pictures, so that no escape of the source's own reaches the terminal.
TRenderStyle TerminalStyle(const TBlockLook& look, bool palette) {
  TRenderStyle style;
  style.Escapes.clear();
  style.ControlStandIns = true;
  style.DecodeAll = true;
  style.BlockBreaks = TBlockBreaks::SourceLines;
  const std::string code_colour = SgrColour(ParseColour(look.CodeColour), palette, 38);
  style.LineOpen = Sgr({"0", code_colour, SgrColour(ParseColour(look.Background), palette, 48)});
  style.LineEnd = kSgrReset;
  for (const TKindLook& kind : look.Kinds) {
    const std::string colour = SgrColour(ParseColour(kind.Colour), palette, 38);
    const std::string start = Sgr({colour, kind.Bold ? "1" : "", kind.Italic ? "3" : ""});
    if (start.empty())
      continue;
    style[kind.Kind] = {start, Sgr({colour.empty()        ? ""
                                    : code_colour.empty() ? "39"
                                                          : code_colour,
                                    kind.Bold ? "22" : "", kind.Italic ? "23" : ""})};
  }
  return style;
}

// --- LaTeX ------------------------------------------------------------------

// A colour for \color[rgb]: each part from 0 to 1, in three decimals.
std::string LatexRgb(TRgb colour) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g,%.3g,%.3g", colour.Red / 255.0, colour.Green / 255.0,
                colour.Blue / 255.0);
  return text;
}

std::string LatexColour(std::optional<TRgb> colour) {
  return colour ? "\\color[rgb]{" + LatexRgb(*colour) + "}" : std::string();
}

// How the letters of Latin-1 (U+00C0 to U+00FF) are made in the typewriter
// font, from its accents; empty for one it has no way to make.
constexpr std::array<std::string_view, 64> kLatinLetters{
    "\\`A",  "\\'A", "\\^A", "\\~A",  "\\\"A",    "\\AA{}",   "\\AE{}",   "\\c C",
    "\\`E",  "\\'E", "\\^E", "\\\"E", "\\`I",     "\\'I",     "\\^I",     "\\\"I",
    "",      "\\~N", "\\`O", "\\'O",  "\\^O",     "\\~O",     "\\\"O",    "$\\times$",
    "\\O{}", "\\`U", "\\'U", "\\^U",  "\\\"U",    "\\'Y",     "",         "\\ss{}",
    "\\`a",  "\\'a", "\\^a", "\\~a",  "\\\"a",    "\\aa{}",   "\\ae{}",   "\\c c",
    "\\`e",  "\\'e", "\\^e", "\\\"e", "\\`\\i{}", "\\'\\i{}", "\\^\\i{}", "\\\"\\i{}",
    "",      "\\~n", "\\`o", "\\'o",  "\\^o",     "\\~o",     "\\\"o",    "$\\div$",
    "\\o{}", "\\`u", "\\'u", "\\^u",  "\\\"u",    "\\'y",     "",         "\\\"y",
};

// A character from U+0080 on as LaTeX gets it: \QmU with the character in
// UTF-16 for the PDF's text (what a reader copies and a search finds), and
// what is shown: the letter made from the font's accents where it can be,
// else the character's number in a small frame.
std::size_t LatexCodePoint(char32_t code, char* out) {
  char units[16];
  if (code >= 0x10000) {
    const char32_t v = code - 0x10000;
    std::snprintf(units, sizeof units, "%04X%04X", static_cast<unsigned>(0xD800 + (v >> 10)),
                  static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
  } else {
    std::snprintf(units, sizeof units, "%04X", static_cast<unsigned>(code));
  }
  std::string_view shown;
  char frame[24];
  if (code >= 0xC0 && code <= 0xFF && !kLatinLetters[code - 0xC0].empty()) {
    shown = kLatinLetters[code - 0xC0];
  } else if (code == 0xA0) {
    shown = "~";
  } else {
    const int size =
        std::snprintf(frame, sizeof frame, "\\QmBox{%04X}", static_cast<unsigned>(code));
    shown = std::string_view(frame, static_cast<std::size_t>(size));
  }
  const int size = std::snprintf(out, kCodePointRoom, "\\QmU{%s}{%.*s}", units,
                                 static_cast<int>(shown.size()), shown.data());
  return static_cast<std::size_t>(size);
}

// The block's own definitions, in a group of its own so that it may stand in
// any document that loads the color package: the typewriter font of OT1,
// whose glyphs stand where ASCII has them (\char92 is the backslash), with
// no ligature of quotes or dashes (but its dollar sign is a pound sign in
// italics, which \textdollar knows); a line of the source per paragraph,
// each space a space of its own (none runs into another), where a line
// longer than the page goes on below rather than past its edge; \QmU marks
// a character's text for a PDF's readers where pdfTeX makes it.
constexpr std::string_view kLatexBlockStart =
    "\\par\\begingroup\r\n"
    "\\providecommand\\QmU[2]{\\ifx\\pdfliteral\\undefined#2\\else"
    "\\pdfliteral page{/Span<</ActualText<FEFF#1>>>BDC}#2\\pdfliteral page{EMC}\\fi}%\r\n"
    "\\providecommand\\QmBox[1]{{\\fboxsep=0.5pt\\fbox{\\tiny#1}}}%\r\n"
    "\\fontencoding{OT1}\\fontfamily{cmtt}\\selectfont\\frenchspacing"
    "\\parindent=0pt\\parskip=0pt\\rightskip=0pt plus 1fil";

TRenderStyle LatexStyle(const TBlockLook& look) {
  TRenderStyle style;
  style.Escapes = {{' ', "\\ "},        {'\\', "\\char92 "},    {'{', "\\char123 "},
                   {'}', "\\char125 "}, {'$', "\\textdollar "}, {'&', "\\char38 "},
                   {'#', "\\char35 "},  {'^', "\\char94 "},     {'_', "\\char95 "},
                   {'%', "\\char37 "},  {'~', "\\char126 "},    {'\'', "\\char13 "},
                   {'`', "\\char18 "}};
  style.Space = "\\ ";
  style.ControlStandIns = true;
  style.CodePoints = LatexCodePoint;
  style.BlockBreaks = TBlockBreaks::SourceLines;
  style.CodeStart =
      std::string(kLatexBlockStart) + LatexColour(ParseColour(look.CodeColour)) + "%\r\n";
  style.CodeEnd = "\\endgroup\\par\r\n";
  style.LineOpen = "\\leavevmode ";
  style.LineEnd = "\\par";
  for (const TKindLook& kind : look.Kinds) {
    const std::string start = LatexColour(ParseColour(kind.Colour)) +
                              (kind.Bold ? "\\bfseries" : "") + (kind.Italic ? "\\itshape" : "");
    if (!start.empty())
      style[kind.Kind] = {"{" + start + "\\relax ", "}"};
  }
  return style;
}

// --- RTF --------------------------------------------------------------------

// A character from U+0080 on as RTF writes it: \u and its UTF-16 unit as a
// signed number, each followed by the question mark a reader of no Unicode
// shows (\uc1 says one character follows).
std::size_t RtfCodePoint(char32_t code, char* out) {
  const auto unit = [](unsigned value) {
    return static_cast<int>(value > 0x7FFF ? static_cast<int>(value) - 0x10000
                                           : static_cast<int>(value));
  };
  if (code >= 0x10000) {
    const char32_t v = code - 0x10000;
    return static_cast<std::size_t>(std::snprintf(
        out, kCodePointRoom, "\\u%d?\\u%d?", unit(0xD800 + (v >> 10)), unit(0xDC00 + (v & 0x3FF))));
  }
  return static_cast<std::size_t>(
      std::snprintf(out, kCodePointRoom, "\\u%d?", unit(static_cast<unsigned>(code))));
}

std::string RtfColourEntry(TRgb colour) {
  return "\\red" + Decimal(colour.Red) + "\\green" + Decimal(colour.Green) + "\\blue" +
         Decimal(colour.Blue) + ";";
}

// An RTF document of the block: a colour table of the code's colour (1), its
// background (2), the line numbers' colour (3) and each kind's colour after
// them; a paragraph per line of the source, in Courier New of 10 points.
TRenderStyle RtfStyle(const TBlockLook& look, const std::string& numbers) {
  TRenderStyle style;
  style.Escapes = {{'\\', "\\\\"}, {'{', "\\{"}, {'}', "\\}"}};
  style.ControlStandIns = true;
  style.CodePoints = RtfCodePoint;
  style.BlockBreaks = TBlockBreaks::SourceLines;
  const std::optional<TRgb> code = ParseColour(look.CodeColour);
  const std::optional<TRgb> background = ParseColour(look.Background);
  std::string table = "{\\colortbl;" + RtfColourEntry(code.value_or(TRgb{})) +
                      RtfColourEntry(background.value_or(TRgb{255, 255, 255})) +
                      RtfColourEntry(LineNumberRgb(numbers));
  unsigned next = 4;
  for (const TKindLook& kind : look.Kinds) {
    std::string start;
    if (const std::optional<TRgb> colour = ParseColour(kind.Colour)) {
      table += RtfColourEntry(*colour);
      start += "\\cf" + Decimal(next++);
    }
    start += std::string(kind.Bold ? "\\b" : "") + (kind.Italic ? "\\i" : "");
    if (!start.empty())
      style[kind.Kind] = {"{" + start + " ", "}"};
  }
  // The last: a marked line's shading (AddTextLineMarks).
  table += RtfColourEntry(MarkedBackground(look.Background));
  style.MarkOpen = "{\\chcbpat" + Decimal(next) + " ";
  style.MarkEnd = "}";
  table += "}";
  style.CodeStart =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1"
      "{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}" +
      table + "\r\n\\pard\\plain\\f0\\fs20" + (code ? "\\cf1" : "") +
      (background ? "\\cbpat2" : "") + " ";
  style.CodeEnd = "}\r\n";
  style.LineEnd = "\\par";
  return style;
}

}  // namespace

std::optional<TRgb> ParseColour(std::string_view colour) {
  if (colour.size() > 1 && colour[0] == '#')
    return HexColour(colour.substr(1));
  for (const std::string_view function : {std::string_view("rgb("), std::string_view("rgba(")})
    if (colour.size() > function.size() &&
        EqualsNoCase(colour.substr(0, function.size()), function) && colour.back() == ')')
      return FunctionColour(colour.substr(function.size(), colour.size() - function.size() - 1));
  for (const TNamedColour& named : kNamedColours)
    if (EqualsNoCase(colour, named.Name))
      return named.Colour;
  return std::nullopt;
}

int NearestOf256(TRgb colour) {
  constexpr std::array<int, 6> kLevels{0, 95, 135, 175, 215, 255};
  const auto nearest_level = [&](int value) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < kLevels.size(); ++i)
      if (std::abs(kLevels[i] - value) < std::abs(kLevels[best] - value))
        best = i;
    return best;
  };
  const auto distance = [&](int r, int g, int b) {
    return (r - colour.Red) * (r - colour.Red) + (g - colour.Green) * (g - colour.Green) +
           (b - colour.Blue) * (b - colour.Blue);
  };
  const std::size_t r = nearest_level(colour.Red), g = nearest_level(colour.Green),
                    b = nearest_level(colour.Blue);
  const int cube = static_cast<int>(16 + 36 * r + 6 * g + b);
  const int cube_distance = distance(kLevels[r], kLevels[g], kLevels[b]);
  // The greys run from 8 to 238 in steps of ten.
  const int average = (colour.Red + colour.Green + colour.Blue) / 3;
  const int step = std::clamp((average - 8 + 5) / 10, 0, 23);
  const int grey = 8 + 10 * step;
  return distance(grey, grey, grey) < cube_distance ? 232 + step : cube;
}

TRenderStyle TextFormatStyle(TOutputFormat format, TLanguage language,
                             const TPreferenceValues& preferences, bool more) {
  const TBlockLook look = BlockLookOf(language, preferences, more);
  TRenderStyle style;
  switch (FormatInfo(format).Kind) {
    case TFormatKind::Terminal:
      style = TerminalStyle(look, format == TOutputFormat::Ansi256);
      break;
    case TFormatKind::Latex:
      style = LatexStyle(look);
      break;
    case TFormatKind::Rtf:
      style = RtfStyle(look, LineNumberColour(preferences));
      break;
    case TFormatKind::Html:
      break;
  }
  style.MarkMore = more;
  return style;
}

void AddTextLineNumbers(TRenderStyle& style, TOutputFormat format, std::uint64_t last_line,
                        const std::string& colour) {
  std::string start, pad, end;
  switch (FormatInfo(format).Kind) {
    case TFormatKind::Terminal: {
      const bool palette = format == TOutputFormat::Ansi256;
      start = Sgr({SgrColour(LineNumberRgb(colour), palette, 38), "22", "23"});
      pad = " ";
      // Back to the line's own colours, which LineOpen set.
      end = " " + style.LineOpen;
      break;
    }
    case TFormatKind::Latex:
      start = "{" + LatexColour(LineNumberRgb(colour)) + "\\mdseries\\upshape ";
      pad = "~";
      end = "~}";
      break;
    case TFormatKind::Rtf:
      start = "{\\cf3\\b0\\i0 ";
      pad = " ";
      end = " }";
      break;
    case TFormatKind::Html:
      return;
  }
  const std::size_t width = std::to_string(std::max<std::uint64_t>(last_line, 1)).size();
  style.LineStart = [start, pad, end, width](TByteSink& out, std::uint64_t line) {
    char digits[24];
    const std::size_t length =
        static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, line).ptr - digits);
    out.Write(start);
    for (std::size_t i = length; i < width; ++i)
      out.Write(pad);
    out.Write(std::string_view(digits, length));
    out.Write(end);
  };
}

void AddTextLineMarks(TRenderStyle& style, TOutputFormat format,
                      const TPreferenceValues& preferences, TLanguage language,
                      std::function<bool(std::uint64_t line)> marked) {
  const TBlockLook look = BlockLookOf(language, preferences, false);
  const TRgb mark = MarkedBackground(look.Background);
  switch (FormatInfo(format).Kind) {
    case TFormatKind::Terminal: {
      const bool palette = format == TOutputFormat::Ansi256;
      style.MarkOpen = Sgr({SgrColour(mark, palette, 48)});
      const std::string under = SgrColour(ParseColour(look.Background), palette, 48);
      style.MarkEnd = Sgr({under.empty() ? "49" : under});
      break;
    }
    case TFormatKind::Latex:
      style.MarkOpen = "{\\fboxsep=0pt\\colorbox[rgb]{" + LatexRgb(mark) + "}{\\strut ";
      style.MarkEnd = "}}";
      break;
    case TFormatKind::Rtf:
      break;  // its colour table has the shading, and RtfStyle its markup
    case TFormatKind::Html:
      return;
  }
  style.MarkLine = std::move(marked);
}

TTextAround TextDocument(TOutputFormat format, TLanguage language,
                         const TPreferenceValues& preferences) {
  if (FormatInfo(format).Kind != TFormatKind::Latex)
    return {};
  const TBlockLook look = BlockLookOf(language, preferences, false);
  std::string head =
      "\\documentclass{article}\r\n"
      "\\usepackage{color}\r\n"
      // Room for lines of a hundred characters, with margins of 1.5 cm.
      "\\setlength\\textwidth{\\dimexpr\\paperwidth-3cm}\r\n"
      "\\setlength\\oddsidemargin{\\dimexpr1.5cm-1in}\r\n"
      "\\setlength\\textheight{\\dimexpr\\paperheight-4cm}\r\n"
      "\\setlength\\topmargin{\\dimexpr2cm-1in-\\headheight-\\headsep}\r\n"
      "\\pagestyle{empty}\r\n"
      "\\begin{document}\r\n";
  if (const std::optional<TRgb> background = ParseColour(look.Background))
    head += "\\pagecolor[rgb]{" + LatexRgb(*background) + "}\r\n";
  return {head, "\\end{document}\r\n"};
}

}  // namespace quillmar
