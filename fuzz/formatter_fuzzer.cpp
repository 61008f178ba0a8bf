// SPDX-License-Identifier: MIT
// The template formatter with any template and any arguments.
//
// Input: the number of arguments (one byte, up to seven), the arguments (each
// a length byte and its bytes), then the template.
//
// Properties: the result, or the refusal, is the one a plain reading of the
// specifier forms gives (written here apart from the real one); nothing but
// the formatter's own error escapes, and that names the template; taking the
// last argument over gives the same; the result stays within what the
// template and arguments can ask for.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/shown_name.h"
#include "base/text_file.h"
#include "convert/formatter.h"
#include "fuzz/fuzz_support.h"

namespace quillmar::fuzz {
namespace {

constexpr std::int64_t kMaxWidth = 4096;
constexpr std::int64_t kMaxNumber = 0x7FFFFFFF;

// Digits at pattern[at...] as a number, with at moved past them; nullopt when
// there are none, -1 when the number is too large.
std::optional<std::int64_t> Digits(std::string_view pattern, std::size_t& at) {
  const std::size_t start = at;
  std::int64_t value = 0;
  while (at < pattern.size() && pattern[at] >= '0' && pattern[at] <= '9') {
    if (value <= kMaxNumber)
      value = value * 10 + (pattern[at] - '0');
    ++at;
  }
  if (at == start)
    return std::nullopt;
  return value > kMaxNumber ? -1 : value;
}

std::optional<std::string> Expected(std::string_view pattern,
                                    const std::vector<std::string>& arguments) {
  std::string result;
  std::int64_t next = 0;
  for (std::size_t at = 0; at < pattern.size();) {
    if (pattern[at] != '%') {
      result += pattern[at++];
      continue;
    }
    ++at;
    if (at < pattern.size() && pattern[at] == '%') {
      result += '%';
      ++at;
      continue;
    }
    std::optional<std::int64_t> index, width, precision;
    bool left = false;
    std::size_t digits_end = at;
    std::optional<std::int64_t> first = Digits(pattern, digits_end);
    if (first && digits_end < pattern.size() && pattern[digits_end] == ':') {
      index = first;
      at = digits_end + 1;
    }
    if (at < pattern.size() && pattern[at] == '-') {
      left = true;
      ++at;
    }
    width = Digits(pattern, at);
    if (at < pattern.size() && pattern[at] == '.') {
      ++at;
      precision = Digits(pattern, at);
      if (!precision)
        return std::nullopt;
    }
    if (at >= pattern.size() || pattern[at] != 's')
      return std::nullopt;
    ++at;
    for (const auto& number : {index, precision})
      if (number && *number < 0)
        return std::nullopt;
    if (width && (*width < 0 || *width > kMaxWidth))
      return std::nullopt;

    const std::int64_t chosen = index ? *index : next;
    if (chosen >= static_cast<std::int64_t>(arguments.size()))
      return std::nullopt;
    next = chosen + 1;
    std::string argument = arguments[static_cast<std::size_t>(chosen)];
    if (precision && static_cast<std::int64_t>(argument.size()) > *precision)
      argument.resize(static_cast<std::size_t>(*precision));
    const std::int64_t size = static_cast<std::int64_t>(argument.size());
    const std::string padding(static_cast<std::size_t>(width && *width > size ? *width - size : 0),
                              ' ');
    result += left ? argument + padding : padding + argument;
  }
  return result;
}

std::optional<std::string> Actual(std::string_view pattern,
                                  const std::vector<std::string>& arguments) {
  try {
    return Format(pattern, arguments);
  } catch (const std::runtime_error& error) {
    // what() ends at a NUL that the template may hold.
    const std::string named = "Format '" + Excerpt(pattern) + "'";
    QUILLMAR_FUZZ_CHECK(std::string(error.what()).starts_with(CutAtNul(named)),
                        "the error does not name the template: " + Printable(error.what()));
    return std::nullopt;
  }
}

void Run(TInput& input) {
  std::vector<std::string> arguments(input.Byte() % 8);
  for (std::string& argument : arguments)
    argument = input.Text(64);
  const std::string pattern = input.Rest();

  const std::optional<std::string> expected = Expected(pattern, arguments);
  const std::optional<std::string> actual = Actual(pattern, arguments);
  QUILLMAR_FUZZ_CHECK(expected == actual,
                      QuotedPrintable(pattern) + " gives " +
                          (actual ? QuotedPrintable(*actual) : "an error") + ", not " +
                          (expected ? QuotedPrintable(*expected) : "an error"));

  // Split around the last argument, the template gives the same text, or no
  // split at all; and it fails exactly when the template does.
  if (!arguments.empty()) {
    const std::vector<std::string_view> leading(arguments.begin(), arguments.end() - 1);
    std::optional<TTextAround> around;
    bool failed = false;
    try {
      around = FormatAround(pattern, leading);
    } catch (const std::runtime_error&) {
      failed = true;
    }
    QUILLMAR_FUZZ_CHECK(failed == !actual, "the split and the template disagree on an error");
    if (around && actual)
      QUILLMAR_FUZZ_CHECK(around->Head + arguments.back() + around->Tail == *actual,
                          "the split around the last argument changed the result");
  }
  if (!actual)
    return;
  // Each specifier is at least two bytes and adds at most the widest field.
  std::size_t widest = kMaxWidth;
  for (const std::string& argument : arguments)
    widest = std::max(widest, argument.size());
  QUILLMAR_FUZZ_CHECK(actual->size() <= pattern.size() + pattern.size() / 2 * widest,
                      "the result is larger than the template can ask for");
}

}  // namespace
}  // namespace quillmar::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillmar::fuzz::TInput input(data, size);
  quillmar::fuzz::Run(input);
  return 0;
}
