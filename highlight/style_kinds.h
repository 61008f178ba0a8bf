// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "highlight/token_kind.h"

namespace quillmar {

// Which token kind a style of the desktop's language definitions is shown
// as. A definition's own style (python3:keyword) is followed through its
// map-to chain (python:keyword, def:keyword) to the first style of this
// table; a style that reaches none of them is plain code. The styles of a
// colour scheme give the kinds' colours by the same rows, a kind's colour
// being that of its first style the scheme sets.
struct TStyleKind {
  std::string_view Style;
  TTokenKind Kind;
};

inline constexpr std::array kStyleKinds{
    TStyleKind{"def:keyword", TTokenKind::Keyword},
    TStyleKind{"def:statement", TTokenKind::Keyword},
    TStyleKind{"def:operator", TTokenKind::Keyword},
    TStyleKind{"def:comment", TTokenKind::Comment},
    TStyleKind{"def:doc-comment-element", TTokenKind::Comment},
    TStyleKind{"def:string", TTokenKind::String},
    TStyleKind{"def:character", TTokenKind::String},
    TStyleKind{"def:number", TTokenKind::Number},
    TStyleKind{"def:preprocessor", TTokenKind::Preprocessor},
    TStyleKind{"def:type", TTokenKind::Type},
    TStyleKind{"def:function", TTokenKind::Function},
    TStyleKind{"def:builtin", TTokenKind::Function},
    TStyleKind{"def:identifier", TTokenKind::Identifier},
    TStyleKind{"def:constant", TTokenKind::Constant},
    TStyleKind{"def:special-char", TTokenKind::SpecialChar},
    TStyleKind{"def:error", TTokenKind::Error},
    TStyleKind{"def:warning", TTokenKind::Error},
    TStyleKind{"def:note", TTokenKind::Note},
    TStyleKind{"def:net-address", TTokenKind::Link},
    TStyleKind{"def:link-text", TTokenKind::Link},
    TStyleKind{"def:link-destination", TTokenKind::Link},
    TStyleKind{"def:link-symbol", TTokenKind::Link},
    TStyleKind{"def:heading", TTokenKind::Markup},
    TStyleKind{"def:heading0", TTokenKind::Markup},
    TStyleKind{"def:heading1", TTokenKind::Markup},
    TStyleKind{"def:heading2", TTokenKind::Markup},
    TStyleKind{"def:heading3", TTokenKind::Markup},
    TStyleKind{"def:heading4", TTokenKind::Markup},
    TStyleKind{"def:heading5", TTokenKind::Markup},
    TStyleKind{"def:heading6", TTokenKind::Markup},
    TStyleKind{"def:emphasis", TTokenKind::Markup},
    TStyleKind{"def:strong-emphasis", TTokenKind::Markup},
    TStyleKind{"def:inline-code", TTokenKind::Markup},
    TStyleKind{"def:preformatted-section", TTokenKind::Markup},
    TStyleKind{"def:thematic-break", TTokenKind::Markup},
    TStyleKind{"def:list-marker", TTokenKind::Markup},
    TStyleKind{"def:insertion", TTokenKind::Insertion},
    TStyleKind{"def:deletion", TTokenKind::Deletion},
    // A diff's lines have styles of their own, which no def: style stands for.
    TStyleKind{"diff:added-line", TTokenKind::Insertion},
    TStyleKind{"diff:removed-line", TTokenKind::Deletion},
    TStyleKind{"diff:changed-line", TTokenKind::Preprocessor},
    TStyleKind{"diff:location", TTokenKind::Keyword},
    TStyleKind{"diff:special-case", TTokenKind::String},
    TStyleKind{"diff:diff-file", TTokenKind::Type},
};

// The row of a style, by its full name (def:keyword); none for a style of no
// row.
constexpr std::optional<TTokenKind> KindOfStyle(std::string_view style) {
  for (const TStyleKind& row : kStyleKinds)
    if (row.Style == style)
      return row.Kind;
  return std::nullopt;
}

}  // namespace quillmar
