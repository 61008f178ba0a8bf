// SPDX-License-Identifier: MIT
#include "convert/theme.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "base/ascii.h"
#include "base/data_file.h"
#include "base/shown_name.h"
#include "base/xml_reader.h"
#include "convert/text_formats.h"
#include "highlight/style_kinds.h"
#include "settings/ini_file.h"

namespace quillmar {

namespace {

using P = TPreference;

constexpr std::string_view kThemeFolder = "themes";
constexpr std::string_view kExtension = ".ini";

// A name that stays inside the themes folder.
bool IsThemeName(std::string_view name) {
  // Both kinds of slash are refused on every platform, and so are the two names that stand for
  // folders.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos;
}

TTheme ThemeAt(std::string name, std::filesystem::path path) {
  std::string title;
  try {
    title = TIniText(ReadDataFile(path)).ReadString("Theme", "Title", "");
  } catch (const std::runtime_error&) {
    // Listed by its name; applying it says what is wrong.
  }
  return {name, title.empty() ? name : title, std::move(path)};
}

// The themes of the data folders, by name; of two of one name the first
// folder's.
std::vector<TTheme> DataFolderThemes(const TDataFolders& folders) {
  std::map<std::string, std::filesystem::path> found;
  for (const std::filesystem::path& folder : folders.Folders()) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder / kThemeFolder, error), end;
         !error && entry != end; entry.increment(error)) {
      const std::filesystem::path& path = entry->path();
      if (path.extension() == kExtension && entry->is_regular_file(error))
        found.emplace(path.stem().string(), path);  // the first folder's stays
    }
  }
  std::vector<TTheme> themes;
  for (auto& [name, path] : found)
    themes.push_back(ThemeAt(name, path));
  return themes;
}

// --- The desktop's colour schemes -------------------------------------------

constexpr std::string_view kSchemeFolder = "gtksourceview-5/styles";
constexpr std::string_view kSchemeExtension = ".xml";

// A scheme's root element. Throws std::runtime_error naming the file when it
// cannot be read, is not XML or holds no scheme.
TXmlElement ReadScheme(const std::filesystem::path& path) {
  const std::string text = ReadDataFile(path);
  try {
    TXmlElement root = ReadXml(text);
    if (root.Name != "style-scheme" || root.AttributeOr("id", "").empty())
      throw std::runtime_error("not a colour scheme (no <style-scheme id>)");
    return root;
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(QuotedName(path) + ": " + error.what());
  }
}

// The scheme files of the desktop's folders, the first folder's first, each
// folder's by file name.
std::vector<std::filesystem::path> SchemeFiles(const TDataFolders& folders) {
  std::vector<std::filesystem::path> files;
  for (const std::filesystem::path& folder : folders.DesktopFolders()) {
    std::vector<std::filesystem::path> own;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder / kSchemeFolder, error), end;
         !error && entry != end; entry.increment(error)) {
      if (entry->path().extension() == kSchemeExtension && entry->is_regular_file(error))
        own.push_back(entry->path());
    }
    std::sort(own.begin(), own.end());
    files.insert(files.end(), own.begin(), own.end());
  }
  return files;
}

bool NamedAmong(const std::vector<TTheme>& themes, std::string_view name) {
  return std::any_of(themes.begin(), themes.end(),
                     [name](const TTheme& theme) { return EqualsNoCase(theme.Name, name); });
}

// The schemes that a theme of the data folders leaves room for, by id.
// Where a file cannot be read as a scheme, failed (when given) gets its path
// and what is wrong.
std::vector<TTheme> FindSchemes(
    const TDataFolders& folders, const std::vector<TTheme>& themes,
    std::vector<std::pair<std::filesystem::path, std::string>>* failed) {
  std::vector<TTheme> schemes;
  for (const std::filesystem::path& path : SchemeFiles(folders)) {
    try {
      const TXmlElement root = ReadScheme(path);
      const std::string id = root.AttributeOr("id", "");
      if (NamedAmong(themes, id) || NamedAmong(schemes, id))
        continue;
      std::string title = root.AttributeOr("_name", root.AttributeOr("name", ""));
      schemes.push_back({id, title.empty() ? id : title, path, true});
    } catch (const std::runtime_error& error) {
      if (failed)
        failed->emplace_back(path, error.what());
    }
  }
  std::stable_sort(schemes.begin(), schemes.end(), [](const TTheme& a, const TTheme& b) {
    return LowerAscii(a.Name) < LowerAscii(b.Name);
  });
  return schemes;
}

// A colour and its emphasis, as a scheme's style gives them; each part none
// where the style leaves it to the text's.
struct TSchemeLook {
  std::optional<std::string> Colour;
  std::optional<bool> Italic, Bold;
  bool Given() const { return Colour || Italic || Bold; }
};

class TSchemeReader {
 public:
  // It keeps pointers into the tree: not of a temporary one.
  explicit TSchemeReader(const TXmlElement&& root) = delete;
  explicit TSchemeReader(const TXmlElement& root) {
    for (const TXmlElement* colour : root.Children("color"))
      FPalette[colour->AttributeOr("name", "")] = colour->AttributeOr("value", "");
    for (const TXmlElement* style : root.Children("style"))
      FStyles.emplace(style->AttributeOr("name", ""), style);  // the first of a name stays
  }

  // A style's own look, through use-style; nothing for a style it leaves out.
  TSchemeLook Look(std::string_view name, int depth = 0) const {
    const auto found = FStyles.find(std::string(name));
    if (found == FStyles.end() || depth > 8)
      return {};
    const TXmlElement& style = *found->second;
    if (const std::string* used = style.Attribute("use-style"))
      return Look(*used, depth + 1);
    TSchemeLook look;
    if (const std::string* foreground = style.Attribute("foreground"))
      look.Colour = Colour(*foreground);
    if (const std::string* italic = style.Attribute("italic"))
      look.Italic = IsTrue(*italic);
    if (const std::string* bold = style.Attribute("bold"))
      look.Bold = IsTrue(*bold);
    return look;
  }

  std::optional<std::string> Background(std::string_view name) const {
    const auto found = FStyles.find(std::string(name));
    if (found == FStyles.end())
      return std::nullopt;
    const std::string* background = found->second->Attribute("background");
    return background ? Colour(*background) : std::nullopt;
  }

  // The look of a kind: that of its first style the scheme gives, else of the
  // first style their chains reach.
  TSchemeLook KindLook(TTokenKind kind) const {
    for (const TStyleKind& row : kStyleKinds)
      if (row.Kind == kind)
        if (TSchemeLook look = Look(row.Style); look.Given())
          return look;
    for (const TStyleKind& row : kStyleKinds) {
      if (row.Kind != kind)
        continue;
      std::string_view style = row.Style;
      for (int hops = 0; hops < 8; ++hops) {
        const auto chain = std::find_if(kStyleChains.begin(), kStyleChains.end(),
                                        [style](const TStyleChain& c) { return c.Style == style; });
        if (chain == kStyleChains.end())
          break;
        style = chain->MapsTo;
        if (TSchemeLook look = Look(style); look.Given())
          return look;
      }
    }
    return {};
  }

 private:
  static bool IsTrue(std::string_view value) { return EqualsNoCase(value, "true") || value == "1"; }

  // A palette name's colour, or a colour written out ("#rrggbb", also
  // "#rgba(...)", which the desktop reads as rgba(...)), as #rrggbb; none for
  // what is neither.
  std::optional<std::string> Colour(const std::string& value) const {
    const auto named = FPalette.find(value);
    const std::string& text = named != FPalette.end() ? named->second : value;
    std::optional<TRgb> rgb = ParseColour(text);
    if (!rgb && text.starts_with('#'))
      rgb = ParseColour(std::string_view(text).substr(1));
    if (!rgb)
      return std::nullopt;
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", rgb->Red, rgb->Green, rgb->Blue);
    return std::string(hex);
  }

  std::map<std::string, std::string> FPalette;
  std::map<std::string, const TXmlElement*> FStyles;
};

struct TKindValues {
  TTokenKind Kind;
  TPreference Colour, Italic, Bold;
};

// Which preference values take the look of which kind.
constexpr TKindValues kSchemeKinds[] = {
    {TTokenKind::Keyword, P::KeywordColor, P::KeywordItalic, P::KeywordBold},
    {TTokenKind::Comment, P::CommentColor, P::CommentItalic, P::CommentBold},
    {TTokenKind::String, P::StringColor, P::StringItalic, P::StringBold},
    {TTokenKind::Number, P::NumberColor, P::NumberItalic, P::NumberBold},
    {TTokenKind::Preprocessor, P::PreprocessorColor, P::PreprocessorItalic, P::PreprocessorBold},
    {TTokenKind::Keyword, P::ReservedWordsColor, P::ReservedWordsItalic, P::ReservedWordsBold},
    {TTokenKind::Type, P::DirectivesColor, P::DirectivesItalic, P::DirectivesBold},
    {TTokenKind::Comment, P::CommentsColor, P::CommentsItalic, P::CommentsBold},
    {TTokenKind::String, P::StringsColor, P::StringsItalic, P::StringsBold},
    {TTokenKind::Number, P::NumbersColor, P::NumbersItalic, P::NumbersBold},
    {TTokenKind::Preprocessor, P::CompilerDirectivesColor, P::CompilerDirectivesItalic,
     P::CompilerDirectivesBold},
    {TTokenKind::Type, P::TypeColor, P::TypeItalic, P::TypeBold},
    {TTokenKind::Function, P::FunctionColor, P::FunctionItalic, P::FunctionBold},
    {TTokenKind::Identifier, P::IdentifierColor, P::IdentifierItalic, P::IdentifierBold},
    {TTokenKind::Constant, P::ConstantColor, P::ConstantItalic, P::ConstantBold},
    {TTokenKind::SpecialChar, P::SpecialCharColor, P::SpecialCharItalic, P::SpecialCharBold},
    {TTokenKind::Error, P::ErrorColor, P::ErrorItalic, P::ErrorBold},
    {TTokenKind::Note, P::NoteColor, P::NoteItalic, P::NoteBold},
    {TTokenKind::Link, P::LinkColor, P::LinkItalic, P::LinkBold},
    {TTokenKind::Markup, P::MarkupColor, P::MarkupItalic, P::MarkupBold},
    {TTokenKind::Insertion, P::InsertionColor, P::InsertionItalic, P::InsertionBold},
    {TTokenKind::Deletion, P::DeletionColor, P::DeletionItalic, P::DeletionBold},
};

void ApplyScheme(const TTheme& theme, TPreferenceValues& preferences) {
  // The reader keeps pointers into the tree, which must outlive it.
  const TXmlElement root = ReadScheme(theme.Path);
  const TSchemeReader scheme(root);
  const TPreferenceValues first_start;
  const TSchemeLook text = scheme.Look("text");
  const std::string code = text.Colour.value_or(first_start.BoxText(P::CCodeColor));
  const std::string background =
      scheme.Background("text").value_or(first_start.BoxText(P::CCodeBGColor));
  for (const P value : {P::CCodeColor, P::DelphiCodeColor})
    preferences.SetBoxText(value, code);
  for (const P value : {P::CCodeBGColor, P::DelphiCodeBGColor, P::PageBGColor})
    preferences.SetBoxText(value, background);
  preferences.SetBoxText(P::LineNumberColor, scheme.Look("line-numbers").Colour.value_or(code));
  for (const TKindValues& values : kSchemeKinds) {
    const TSchemeLook look = scheme.KindLook(values.Kind);
    preferences.SetBoxText(values.Colour, look.Colour.value_or(code));
    preferences.SetFlag(values.Italic, look.Italic.value_or(false));
    preferences.SetFlag(values.Bold, look.Bold.value_or(false));
  }
}

}  // namespace

std::vector<TTheme> FindThemes(const TDataFolders& folders) {
  std::vector<TTheme> themes = DataFolderThemes(folders);
  for (TTheme& scheme : FindSchemes(folders, themes, nullptr))
    themes.push_back(std::move(scheme));
  return themes;
}

TTheme FindTheme(const TDataFolders& folders, std::string_view name) {
  if (IsThemeName(name))
    if (auto path = folders.Find(std::string(kThemeFolder) + "/" + std::string(name) +
                                 std::string(kExtension)))
      return ThemeAt(std::string(name), *path);
  std::vector<std::pair<std::filesystem::path, std::string>> failed;
  for (TTheme& scheme : FindSchemes(folders, DataFolderThemes(folders), &failed))
    if (EqualsNoCase(scheme.Name, name))
      return std::move(scheme);
  // A scheme's id is in its file, which is mostly named after it: a file of
  // that name which cannot be read is what was asked for.
  for (const auto& [path, what] : failed)
    if (EqualsNoCase(path.stem().string(), name))
      throw std::runtime_error("the colour scheme '" + std::string(name) +
                               "' cannot be used: " + what);
  std::string known;
  for (const TTheme& theme : FindThemes(folders))
    known += (known.empty() ? "" : ", ") + theme.Name;
  throw std::runtime_error("no theme named '" + std::string(name) +
                           "' (there are: " + (known.empty() ? std::string("none") : known) + ")");
}

void ApplyTheme(const TTheme& theme, TPreferenceValues& preferences) {
  if (theme.Scheme)
    return ApplyScheme(theme, preferences);
  // A theme that cannot be read says so rather than reset every colour.
  const TIniText ini(ReadDataFile(theme.Path));
  const TPreferenceValues first_start;
  for (const TPreferenceInfo& info : PreferenceTable()) {
    if (info.Kind == TPreferenceKind::Flag)
      preferences.SetFlag(info.Value,
                          ini.ReadBool("Preference", info.Name, first_start.Flag(info.Value)));
    else if (info.Kind == TPreferenceKind::Colour)
      preferences.SetBoxText(
          info.Value, ini.ReadString("Preference", info.Name, first_start.BoxText(info.Value)));
  }
}

bool ThemeInForce(const TTheme& theme, const TPreferenceValues& preferences) {
  TPreferenceValues themed = preferences;
  try {
    ApplyTheme(theme, themed);
  } catch (const std::exception&) {
    return false;
  }
  for (const TPreferenceInfo& info : PreferenceTable()) {
    if (info.Kind == TPreferenceKind::Flag &&
        themed.Flag(info.Value) != preferences.Flag(info.Value))
      return false;
    if (info.Kind == TPreferenceKind::Colour &&
        !EqualsNoCase(themed.Read(info.Value), preferences.Read(info.Value)))
      return false;
  }
  return true;
}

}  // namespace quillmar
