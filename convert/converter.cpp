// SPDX-License-Identifier: MIT
#include "convert/converter.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/data_file.h"
#include "base/encoding.h"
#include "base/line_breaks.h"
#include "base/text_file.h"
#include "convert/formatter.h"
#include "convert/language_choice.h"
#include "convert/markup.h"
#include "convert/strict_int.h"
#include "convert/text_formats.h"
#include "highlight/highlighter.h"
#include "highlight/string_writer.h"

namespace quillmar {

namespace {

// A millisecond tick counter that wraps at 32 bits; differences of two ticks
// are taken modulo 2^32, so a wrap between them does no harm.
std::uint32_t TickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// A template as a string list gives it back: its lines, each followed by CR LF.
std::string LoadTemplate(const std::filesystem::path& path) {
  return LinesText(ReadDataFile(path));
}

// A template from the first data folder that holds it.
std::filesystem::path TemplatePath(const TDataFolders& folders, const std::string& name) {
  std::optional<std::filesystem::path> path = folders.Find(name);
  if (!path)
    throw std::runtime_error(MissingDataFileMessage(name, folders));
  return *path;
}

// The formatter's message quotes the template's text; adding the file's name
// tells the user which one to mend.
std::string FillTemplate(const std::string& pattern, std::span<const std::string_view> arguments,
                         const std::filesystem::path& path) {
  try {
    return Format(pattern, arguments);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(std::string(error.what()) + ", in \"" + path.string() + "\"");
  }
}

// No layout wants more spaces for a tab than this, and a tab length of two
// thousand million, typed into a settings file, would take gigabytes for each
// tab of the source. A tab of no spaces would delete the tabs of the code and
// join the words they part ("int\tx" to "intx").
constexpr std::int32_t kMaxTabLength = 1024;

std::int32_t TabLengthOf(const TPreferenceValues& preferences) {
  const std::string text = preferences.TabLength();
  const std::int32_t length = StrToInt(text);
  if (length < 1 || length > kMaxTabLength)
    throw std::runtime_error("'" + text + "' is no tab length; from 1 to " +
                             std::to_string(kMaxTabLength) + " spaces make a tab");
  return length;
}

// The template of that name filled with the values.
std::string FillNamed(const TDataFolders& folders, const std::string& name,
                      const std::vector<std::string>& values) {
  const std::filesystem::path path = TemplatePath(folders, name);
  const std::vector<std::string_view> views(values.begin(), values.end());
  return FillTemplate(LoadTemplate(path), views, path);
}

// A rule of the program's own for a sheet, in the templates' layout: its
// declarations one to a line.
std::string CssRule(std::string_view selector, const std::string& declarations) {
  return std::string(selector) + " {\r\n  " + declarations + "\r\n}\r\n";
}

// A page's sheet has the rule of the page's background too; the sheet alone,
// for a site of one's own, holds the code block's rules only.
// With last_line, the numbers' column is as wide as its number when that
// has more digits than the sheet's four.
std::string LanguageSheet(TLanguage language, const TConvertChoices& choices,
                          const TPreferenceValues& preferences, bool page_rule = true,
                          std::uint64_t last_line = 0) {
  // The numbers a page shows, its first line's FirstLine.
  if (last_line != 0)
    last_line += choices.FirstLine - 1;
  const std::string prefix(LanguageInfo(language).SheetPrefix);
  const std::filesystem::path sheet_path = TemplatePath(
      choices.DataFolders, prefix + std::string(FormatInfo(choices.Format).SheetSuffix));
  const std::vector<std::string> values =
      StyleSheetArguments(language, preferences, choices.MoreCategories);
  const std::vector<std::string_view> views(values.begin(), values.end());
  std::string sheet = FillTemplate(LoadTemplate(sheet_path), views, sheet_path);
  // The rules of what more marks, of the page's background and of line
  // numbers come after the language's own, so a sheet template of old goes on
  // working.
  if (choices.MoreCategories && language != TLanguage::Other)
    sheet += FillNamed(choices.DataFolders, prefix + "_more_css.txt",
                       MoreStyleSheetArguments(language, preferences));
  if (!choices.MarkedLines.empty())
    sheet += CssRule("pre.code span.marked",
                     "background-color: " + std::string(kMarkedLineBackground) + ";");
  if (const std::string page = preferences.Read(TPreference::PageBGColor);
      page_rule && !page.empty())
    sheet +=
        FillNamed(choices.DataFolders, "page_css.txt", {ColourText(page, TColourContext::Style)});
  if (choices.LineNumbers) {
    const std::filesystem::path numbers_path = TemplatePath(choices.DataFolders, "numbers_css.txt");
    sheet += FillTemplate(LoadTemplate(numbers_path), {}, numbers_path);
    // Their colour (and a column wider than the template's four digits)
    // after the template's rules, so that one of old still takes them.
    std::string numbers =
        "color: " + ColourText(LineNumberColour(preferences), TColourContext::Style) + ";";
    if (const std::size_t digits = std::to_string(last_line).size(); digits > 4)
      numbers += "\r\n  min-width: " + std::to_string(digits) + "ch;";
    sheet += CssRule("pre.code span.line-number:before", numbers);
    if (choices.FirstLine != 1)
      sheet += CssRule("pre.code",
                       "counter-reset: line-number " + std::to_string(choices.FirstLine - 1) + ";");
  }
  return sheet;
}

// The number of the block's last line, as the renderer counts them: a line
// break (CR LF, CR or LF) that ends the text starts no line.
std::uint64_t LastLine(std::string_view source) {
  if (source.empty())
    return 0;
  const char last = source.back();
  return CountLineBreaks(source) + (last == '\n' || last == '\r' ? 0 : 1);
}

// A page's templates, read and filled up to the code block, which is made
// after them.
struct TPagePlan {
  std::filesystem::path Path;  // of the page template, for its errors
  std::string Pattern;
  std::vector<std::string> Arguments;  // the style sheet, for the sheet flavours
  std::optional<TTextAround> Around;   // the page's text before and after the block
};

TPagePlan PlanPage(TLanguage language, const TConvertChoices& choices,
                   const TPreferenceValues& preferences, std::uint64_t last_line) {
  TPagePlan plan;
  const TOutputFormatInfo& flavour = FormatInfo(choices.Format);
  plan.Path = TemplatePath(choices.DataFolders, std::string(flavour.PageTemplate));
  plan.Pattern = LoadTemplate(plan.Path);
  // HTML5's template alone takes the title, first.
  if (flavour.TitledPage)
    plan.Arguments.push_back(PageTitle(choices.Title.empty() ? choices.SourceName : choices.Title));
  // The other flavours' templates name their title themselves.
  if (!flavour.TitledPage && !choices.Title.empty())
    if (const std::size_t title = plan.Pattern.find("<title>Source code</title>");
        title != std::string::npos)
      plan.Pattern.replace(title, std::string_view("<title>Source code</title>").size(),
                           "<title>" + PageTitle(choices.Title) + "</title>");
  if (HasStyleSheet(choices.Format))
    plan.Arguments.push_back(LanguageSheet(language, choices, preferences, true, last_line));
  // HTML 3.2 has no sheet for the page's background: its body takes it, and
  // the code's colour for its text, where the template's body has no
  // attributes of its own.
  if (flavour.Markup == TBlockMarkup::FontTags)
    if (const std::string page = preferences.Read(TPreference::PageBGColor); !page.empty())
      if (const std::size_t body = plan.Pattern.find("<body>"); body != std::string::npos)
        plan.Pattern.replace(body, 6,
                             "<body bgcolor=\"" + ColourText(page, TColourContext::FontColor) +
                                 "\" text=\"" +
                                 ColourText(BlockLookOf(language, preferences, false).CodeColour,
                                            TColourContext::FontColor) +
                                 "\">");
  const std::vector<std::string_view> views(plan.Arguments.begin(), plan.Arguments.end());
  try {
    plan.Around = FormatAround(plan.Pattern, views);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(std::string(error.what()) + ", in \"" + plan.Path.string() + "\"");
  }
  return plan;
}

// Everything a conversion does, into out. With page_error, a page at fault
// is kept there and the code block alone is written, with no finish text (the
// window keeps the block); without, its error is thrown before anything is
// written.
void Run(std::string_view source, const TSourceOptions& options, const TConvertChoices& choices,
         const TPreferenceValues& preferences, TConvertHost& host, TByteSink& out,
         std::exception_ptr* page_error, std::optional<std::uint64_t> last_line = std::nullopt) {
  const std::uint32_t start = TickCount();
  const TLanguage language = choices.Language;
  const std::int32_t tab_length = TabLengthOf(preferences);
  const bool html = IsHtml(choices.Format);
  TRenderStyle style =
      !html ? TextFormatStyle(choices.Format, language, preferences, choices.MoreCategories)
      : choices.InlineStyles
          ? InlineRenderStyle(language, preferences, tab_length, choices.MoreCategories)
          : RenderStyleFor(language, choices.Format, preferences, choices.MoreCategories);
  style.TabLength = tab_length;
  // Numbers from FirstLine on: as wide as the last one shown.
  const std::uint64_t shift = choices.FirstLine - 1;
  if (choices.LineNumbers && !html) {
    AddTextLineNumbers(style, choices.Format, (last_line ? *last_line : LastLine(source)) + shift,
                       LineNumberColour(preferences));
  } else if (choices.LineNumbers) {
    const TLineNumbers form = choices.InlineStyles ? TLineNumbers::Inline
                              : FormatInfo(choices.Format).Markup == TBlockMarkup::FontTags
                                  ? TLineNumbers::FontTag
                                  : TLineNumbers::Counter;
    // Only numbers written out need the last one's width: the counter's are
    // the browser's. A mapped source's lines were counted as it was looked
    // through: a look through it for them would read all of it once more.
    const std::uint64_t last = form == TLineNumbers::Counter ? 0
                               : last_line                   ? *last_line
                                                             : LastLine(source);
    // A page's lines are links' targets, #L12; a block's would clash with
    // another block's on the page it goes into.
    const bool anchors = !choices.CodeOnly && !choices.InlineStyles;
    AddLineNumbers(style, form, last + shift, LineNumberColour(preferences), anchors);
  }
  if (!choices.MarkedLines.empty()) {
    // By the numbers shown: the renderer counts from 1.
    auto marked = [ranges = choices.MarkedLines, shift](std::uint64_t line) {
      return std::any_of(ranges.begin(), ranges.end(), [line = line + shift](const auto& range) {
        return line >= range.first && line <= range.second;
      });
    };
    if (html)
      AddLineMarks(style, choices.Format, choices.InlineStyles, std::move(marked));
    else
      AddTextLineMarks(style, choices.Format, preferences, language, std::move(marked));
  }
  if (style.LineStart && shift != 0)
    style.LineStart = [numbers = std::move(style.LineStart), shift](
                          TByteSink& sink, std::uint64_t line) { numbers(sink, line + shift); };
  // A definition at fault is told before anything is written, as a template is.
  std::shared_ptr<const TDefinedLanguage> defined;
  if (language == TLanguage::Other) {
    try {
      defined = SystemDefinition(choices.DefinedLanguage);
    } catch (const TDefinitionError& error) {
      throw std::runtime_error(error.what());
    }
  }
  const std::string caption(defined ? DefinedLanguageName(*defined)
                                    : LanguageInfo(language).Caption);
  host.ShowStatus("Convert Start (" + caption + " Source)");
  host.ProcessPendingMessages();

  std::optional<TPagePlan> page;
  if (!choices.CodeOnly && !html) {
    page.emplace();
    page->Around = TextDocument(choices.Format, language, preferences);
  } else if (!choices.CodeOnly && !choices.InlineStyles) {
    // A page's numbers column is as wide as its last number.
    const std::uint64_t last = !choices.LineNumbers || !HasStyleSheet(choices.Format) ? 0
                               : last_line                                            ? *last_line
                                           : LastLine(source);
    try {
      page = PlanPage(language, choices, preferences, last);
    } catch (const std::runtime_error&) {
      if (!page_error)
        throw;
      *page_error = std::current_exception();
    }
  }

  const THighlightContext context{
      choices.DataFolders, [&host](const std::string& message) { host.ShowMessage(message); }};
  // A missing list leaves the block empty; the page is still made around it.
  const std::optional<TWordTable> words = LoadLanguageWords(language, context);
  TSourceOptions source_options = options;
  source_options.Threads = choices.Threads;
  auto block = [&](TByteSink& sink) {
    if (defined)
      RenderDefinedCode(*defined, source, style, sink, source_options);
    else if (words)
      RenderCode(language, source, *words, style, sink, source_options);
  };

  const std::uint64_t before = out.Size();
  if (!page) {
    block(out);
    if (page_error && *page_error)
      return;
  } else if (page->Around) {
    out.Write(page->Around->Head);
    block(out);
    out.Write(page->Around->Tail);
  } else {
    // A template that puts the block in twice, cut or padded: made whole first.
    TStringWriter code(BlockRoom(source.size()));
    block(code);
    const std::string text = code.GetText();
    std::vector<std::string_view> arguments(page->Arguments.begin(), page->Arguments.end());
    arguments.push_back(text);
    out.Write(FillTemplate(page->Pattern, arguments, page->Path));
  }

  const std::uint32_t elapsed = TickCount() - start;
  host.ShowStatus("Convert Finish (" + std::to_string(elapsed) + " ms, " +
                  SizeText(out.Size() - before, choices.DecimalSeparator) + "KB)");
}

}  // namespace

TConvertChoices ConvertChoicesOf(const TMainChoices& choices, TDataFolders data_folders,
                                 char decimal_separator) {
  TConvertChoices result;
  result.Language = LanguageOfIndex(choices.Language.ItemIndex());
  if (result.Language == TLanguage::Other) {
    // No definition chosen: a source's language is picked by its name or its
    // first line where there is one to go by (the front end's part), else C/C++.
    const std::string& id = choices.OtherLanguage();
    if (const std::optional<TLanguage> own = OwnLanguageOfDefinition(id))
      result.Language = *own;
    else if (id.empty())
      result.Language = TLanguage::C;
    else
      result.DefinedLanguage = id;
  }
  result.Format = FlavourOfIndex(choices.Html.ItemIndex());
  result.CodeOnly = choices.CodeOnly();
  result.LineNumbers = choices.LineNumbers();
  result.MoreCategories = choices.MoreCategories();
  result.DataFolders = std::move(data_folders);
  result.DecimalSeparator = decimal_separator;
  return result;
}

std::string StyleSheet(const TConvertChoices& choices, const TPreferenceValues& preferences) {
  if (!HasStyleSheet(choices.Format))
    throw std::runtime_error("HTML 3.2 has no style sheet: its colours stand in its tags");
  return LanguageSheet(choices.Language, choices, preferences, false);
}

std::string PageTitle(std::string_view source_name) {
  if (source_name.empty())
    return "Source code";
  // A file's name is bytes, as its text is, and is read as its text would be:
  // UTF-8 where it is, else Windows-1252.
  const std::string name = DecodeSource(std::string(source_name), TSourceEncoding::Detect);
  std::string title;
  for (std::size_t i = 0; i < name.size();) {
    const char c = name[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      // No page may hold a C1 control or a noncharacter either.
      const TDecoded decoded = DecodeAt(name, i, TByteDecoding::Utf8);
      title += !IsC1OrNoncharacter(decoded.Code) ? name.substr(i, decoded.Size) : "\xEF\xBF\xBD";
      i += decoded.Size;
      continue;
    }
    switch (c) {
      case '&':
        title += "&amp;";
        break;
      case '<':
        title += "&lt;";
        break;
      case '>':
        title += "&gt;";
        break;
      case '"':
        title += "&quot;";
        break;
      default:
        // No page may hold control characters, and a name may.
        title += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    }
    ++i;
  }
  return title;
}

std::string SizeText(std::size_t length, char decimal_separator) {
  // In integers, so that halves round up exactly: 256 characters are 0.25KB
  // and read 0.3.
  const std::size_t tenths = (length * 10 + 512) / 1024;
  return std::to_string(tenths / 10) + decimal_separator + std::to_string(tenths % 10);
}

void Convert(std::string& text, const TConvertChoices& choices,
             const TPreferenceValues& preferences, TConvertHost& host) {
  TStringWriter out(BlockRoom(text.size()));
  std::exception_ptr page_error;
  Run(text, {}, choices, preferences, host, out, &page_error);
  text = out.GetText();
  if (page_error)
    std::rethrow_exception(page_error);
}

void Convert(std::string_view source, const TConvertChoices& choices,
             const TPreferenceValues& preferences, TConvertHost& host, TByteSink& out) {
  Run(source, {}, choices, preferences, host, out, nullptr);
}

void Convert(const TSourceFile& source, const TConvertChoices& choices,
             const TPreferenceValues& preferences, TConvertHost& host, TByteSink& out) {
  TSourceOptions options;
  options.CrLfLineBreaks = source.RawLineBreaks();
  options.HoldsControls = source.HoldsControls();
  options.Decoding = source.Decoding();
  options.Release = [&source](const char* done) { source.Release(done); };
  options.LetGo = [&source](const char* from, const char* to) { source.LetGo(from, to); };
  Run(source.Text(), options, choices, preferences, host, out, nullptr, source.LastLine());
  source.CheckUnchanged();
}

}  // namespace quillmar
