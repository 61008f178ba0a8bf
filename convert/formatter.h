// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// Fills a template's %s specifiers from texts: "%" [index ":"] ["-"] [width]
// ["." precision] "s", and "%%" for a percent sign. A specifier without an
// index takes the argument after the one the previous specifier used. The
// arguments are put in as they stand and never scanned again. A missing
// argument or a specifier of another kind throws std::runtime_error, quoting
// the start of the pattern's first line (see Excerpt).
//
// Width and precision pad and cut by bytes. A width above 4096 throws too, so
// that no template can make the result huge. Since every argument is a text,
// a "*" for an index, width or precision (which would take a number from the
// argument list) is a specifier of another kind and throws too.
std::string Format(std::string_view pattern, std::span<const std::string_view> arguments);
std::string Format(std::string_view pattern, const std::vector<std::string>& arguments);

// What a template gives around one argument more, not at hand yet (a code
// block still to be made): Head + that argument + Tail is what Format gives
// with it added last, whatever it holds. That is so when the template puts it
// in exactly once, whole and unpadded; otherwise there is nothing, and the
// caller formats with the argument at hand. Errors throw as Format's do.
struct TTextAround {
  std::string Head;
  std::string Tail;
};
std::optional<TTextAround> FormatAround(std::string_view pattern,
                                        std::span<const std::string_view> arguments);

}  // namespace quillmar
