// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// Fills a template's %s specifiers from texts: "%" [index ":"] ["-"] [width]
// ["." precision] "s", and "%%" for a percent sign. A specifier without an
// index takes the argument after the one the previous specifier used. The
// arguments are put in as they stand and never scanned again. A missing
// argument or a specifier of another kind throws std::runtime_error.
//
// Width and precision pad and cut by bytes. A width above 4096 throws too, so
// that no template can make the result huge. Since every argument is a text,
// a "*" for an index, width or precision (which would take a number from the
// argument list) is a specifier of another kind and throws too.
std::string Format(std::string_view pattern, std::span<const std::string_view> arguments);
std::string Format(std::string_view pattern, const std::vector<std::string>& arguments);

// Format with one argument more, last, which is taken over: when the template
// puts it in once and whole, the result is built in last's own buffer, so that
// a large code block is not held twice. On an error last is left as it was.
std::string FormatAround(std::string_view pattern, std::span<const std::string_view> arguments,
                         std::string& last);

}  // namespace quillmar
