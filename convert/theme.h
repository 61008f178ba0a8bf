// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/data_folders.h"
#include "settings/preference_values.h"

namespace quillmar {

// A colour theme: an INI fragment in the themes/ folder of a data folder,
// whose [Preference] section holds colours and emphasis flags under their
// settings keys, and whose [Theme] section may give a Title for menus; or a
// colour scheme of the desktop's (gtksourceview-5/styles/*.xml of its data
// folders), whose styles give the colours.
struct TTheme {
  // What --theme takes: the file's name without ".ini", or the scheme's id,
  // which --theme takes in any letter case.
  std::string Name;
  std::string Title;  // for a menu: the Title key or the scheme's name, else the name
  std::filesystem::path Path;
  bool Scheme = false;  // a desktop's colour scheme
};

// Every theme of the folders: the data folders' by name, of two of one name
// the first folder's; then the desktop's colour schemes by id, of two of one
// id in any letter case the first folder's, and none that a theme of the
// data folders already names. A scheme that cannot be read or is no scheme
// is passed over.
std::vector<TTheme> FindThemes(const TDataFolders& folders);

// The theme of that name. Throws std::runtime_error naming the themes there
// are when there is none of that name, or naming the scheme file of that name
// that cannot be read.
TTheme FindTheme(const TDataFolders& folders, std::string_view name);

// Sets every colour and emphasis flag at once, the page background too: each
// from the theme, or, where the theme leaves one out, as a first start has
// it. The tab length is not the theme's business. A theme file that exists
// but cannot be read, or a scheme that is not XML, throws.
//
// A scheme's look of a kind is its first style of that kind in kStyleKinds
// that gives a colour or an emphasis; where it gives none of them, the first
// such style their chains of def.lang's map-to reach (kStyleChains); where
// none, the code's colour, upright and not bold. Both languages' code is the
// "text" style's, whose background is the page's too; the line numbers are
// "line-numbers"' colour, else the code's. Delphi's directives take the
// types' look.
void ApplyTheme(const TTheme& theme, TPreferenceValues& preferences);

// The styles of def.lang that map to another, and the one each maps to: the
// chains a scheme's styles are followed through.
struct TStyleChain {
  std::string_view Style, MapsTo;
};
inline constexpr std::array kStyleChains{
    TStyleChain{"def:shebang", "def:comment"},
    TStyleChain{"def:doc-comment", "def:comment"},
    TStyleChain{"def:character", "def:constant"},
    TStyleChain{"def:string", "def:constant"},
    TStyleChain{"def:number", "def:constant"},
    TStyleChain{"def:floating-point", "def:number"},
    TStyleChain{"def:decimal", "def:number"},
    TStyleChain{"def:base-n-integer", "def:number"},
    TStyleChain{"def:complex", "def:number"},
    TStyleChain{"def:special-constant", "def:constant"},
    TStyleChain{"def:boolean", "def:special-constant"},
    TStyleChain{"def:function", "def:identifier"},
    TStyleChain{"def:builtin", "def:identifier"},
    TStyleChain{"def:operator", "def:statement"},
    TStyleChain{"def:keyword", "def:statement"},
    TStyleChain{"def:reserved", "def:error"},
    TStyleChain{"def:underlined", "def:net-address"},
};

// Whether the colours and emphasis flags are those the theme sets, as a
// menu ticks the theme in force (colours compared in any letter case). A
// theme that cannot be read is none in force.
bool ThemeInForce(const TTheme& theme, const TPreferenceValues& preferences);

}  // namespace quillmar
