// SPDX-License-Identifier: MIT
#include "convert/converter.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "convert/formatter.h"
#include "convert/markup.h"
#include "convert/strict_int.h"
#include "highlight/c_highlighter.h"
#include "highlight/pascal_highlighter.h"
#include "highlight/text_file.h"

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
  return LinesText(ReadTextFile(path));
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

// The same with the code block as the last argument, taken over: the page is
// built around it in its own buffer. block is kept as it was if filling fails.
std::string FillTemplateAround(const std::string& pattern,
                               std::span<const std::string_view> arguments, std::string& block,
                               const std::filesystem::path& path) {
  try {
    return FormatAround(pattern, arguments, block);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(std::string(error.what()) + ", in \"" + path.string() + "\"");
  }
}

// No layout wants more spaces for a tab than this, and a tab length of two
// thousand million, typed into a settings file, would take gigabytes for each
// tab of the source.
constexpr std::int32_t kMaxTabLength = 1024;

std::int32_t TabLengthOf(const TPreferenceValues& preferences) {
  const std::string text = preferences.TabLength();
  const std::int32_t length = StrToInt(text);
  if (length > kMaxTabLength)
    throw std::runtime_error("'" + text + "' is too large a tab length; at most " +
                             std::to_string(kMaxTabLength) + " spaces make a tab");
  return length;
}

std::vector<std::string> CStyleSheetArguments(const TPreferenceValues& p) {
  return {p.CCodeColor(),
          p.CCodeBGColor(),
          p.KeywordColor(),
          FontWeightText(p.KeywordBold()),
          FontStyleText(p.KeywordItalic()),
          p.CommentColor(),
          FontWeightText(p.CommentBold()),
          FontStyleText(p.CommentItalic())};
}

std::vector<std::string> PascalStyleSheetArguments(const TPreferenceValues& p) {
  return {p.DelphiCodeColor(),
          p.DelphiCodeBGColor(),
          p.ReservedWordsColor(),
          FontWeightText(p.ReservedWordsBold()),
          FontStyleText(p.ReservedWordsItalic()),
          p.DirectivesColor(),
          FontWeightText(p.DirectivesBold()),
          FontStyleText(p.DirectivesItalic()),
          p.CommentsColor(),
          FontWeightText(p.CommentsBold()),
          FontStyleText(p.CommentsItalic())};
}

const char* PageTemplateName(int html_flavour) {
  switch (html_flavour) {
    case 0:
      return "html3.txt";
    case 1:
      return "html4.txt";
    case 2:
      return "xhtml1.txt";
    case 3:
      return "xhtml11.txt";
    default:
      return nullptr;
  }
}

// Wraps the code block (which text holds) in the page of the chosen flavour.
// text keeps the code block if anything fails.
void BuildPage(std::string& text, const TConvertChoices& choices,
               const TPreferenceValues& preferences) {
  const bool c_language = choices.Language == 0;
  const char* page_name = PageTemplateName(choices.HtmlFlavour);
  const std::filesystem::path page_path =
      page_name ? TemplatePath(choices.DataFolders, page_name) : std::filesystem::path();
  const std::string page_template = page_name ? LoadTemplate(page_path) : std::string();

  if (choices.HtmlFlavour == 0) {
    text = FillTemplateAround(page_template, {}, text, page_path);
    return;
  }

  const std::filesystem::path sheet_path =
      TemplatePath(choices.DataFolders, std::string(c_language ? "c" : "pas") +
                                            (choices.HtmlFlavour == 1 ? "_css.txt" : "_pcss.txt"));
  const std::string sheet_template = LoadTemplate(sheet_path);
  const std::vector<std::string> sheet_arguments =
      c_language ? CStyleSheetArguments(preferences) : PascalStyleSheetArguments(preferences);
  const std::vector<std::string_view> sheet_views(sheet_arguments.begin(), sheet_arguments.end());
  const std::string sheet = FillTemplate(sheet_template, sheet_views, sheet_path);

  const std::string_view page_arguments[] = {sheet};
  text = FillTemplateAround(page_template, page_arguments, text, page_path);
}

}  // namespace

TConvertChoices ConvertChoicesOf(const TMainChoices& choices, TDataFolders data_folders,
                                 char decimal_separator) {
  TConvertChoices result;
  result.Language = choices.Language.ItemIndex();
  result.HtmlFlavour = choices.Html.ItemIndex();
  result.CodeOnly = choices.CodeOnly();
  result.DataFolders = std::move(data_folders);
  result.DecimalSeparator = decimal_separator;
  return result;
}

std::string SizeText(std::size_t length, char decimal_separator) {
  // In integers, so that halves round up exactly: 256 characters are 0.25KB
  // and read 0.3.
  const std::size_t tenths = (length * 10 + 512) / 1024;
  return std::to_string(tenths / 10) + decimal_separator + std::to_string(tenths % 10);
}

void Convert(std::string& text, const TConvertChoices& choices,
             const TPreferenceValues& preferences, TConvertHost& host) {
  const std::uint32_t start = TickCount();
  const THighlightContext context{
      choices.DataFolders, [&host](const std::string& message) { host.ShowMessage(message); }};

  if (choices.Language == 0) {
    TCCodeStyle style = CCodeStyleFor(choices.HtmlFlavour, preferences);
    style.TabLength = TabLengthOf(preferences);
    host.ShowStatus("Convert Start (C/C++ Source)");
    host.ProcessPendingMessages();
    text = ConvertCCode(std::move(text), style, context);
  } else {
    TPascalCodeStyle style = PascalCodeStyleFor(choices.HtmlFlavour, preferences);
    style.TabLength = TabLengthOf(preferences);
    host.ShowStatus("Convert Start (Delphi Source)");
    host.ProcessPendingMessages();
    text = ConvertPascalCode(std::move(text), style, context);
  }

  if (!choices.CodeOnly)
    BuildPage(text, choices, preferences);

  const std::uint32_t elapsed = TickCount() - start;
  host.ShowStatus("Convert Finish (" + std::to_string(elapsed) + " ms, " +
                  SizeText(text.size(), choices.DecimalSeparator) + "KB)");
}

}  // namespace quillmar
