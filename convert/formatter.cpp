// SPDX-License-Identifier: MIT
#include "convert/formatter.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <vector>

#include "base/shown_name.h"

namespace quillmar {

namespace {

// Larger numbers are refused rather than wrapped; no template needs them.
constexpr std::size_t kMaxNumber = 0x7FFFFFFF;
// A wider field is refused too: a hand-edited template asking for a field of
// two thousand million blanks would take gigabytes of memory per specifier.
constexpr std::size_t kMaxWidth = 4096;

class TFormatter {
 public:
  // With left_out, the argument of that index is not put in: Run records where
  // it would go (LeftOutAt) and how often it is used whole (LeftOutUses).
  TFormatter(std::string_view pattern, std::span<const std::string_view> arguments,
             std::optional<std::size_t> left_out = std::nullopt)
      : FPattern(pattern), FArguments(arguments), FLeftOut(left_out) {}

  std::string Run() {
    std::size_t room = FPattern.size();
    for (std::size_t i = 0; i < FArguments.size(); ++i)
      room += i == FLeftOut ? 0 : FArguments[i].size();
    FResult.reserve(room);
    while (FPos < FPattern.size()) {
      std::size_t percent = FPattern.find('%', FPos);
      if (percent == std::string_view::npos)
        percent = FPattern.size();
      FResult.append(FPattern.substr(FPos, percent - FPos));
      FPos = percent;
      if (FPos < FPattern.size())
        Specifier();
    }
    return std::move(FResult);
  }

 private:
  // The template is quoted by its start alone: it may be a whole page, or
  // megabytes of some other file under a template's name.
  [[noreturn]] void Fail() const {
    throw std::runtime_error("Format '" + Excerpt(FPattern) +
                             "' invalid or incompatible with argument list");
  }

  char Peek() const { return FPos < FPattern.size() ? FPattern[FPos] : '\0'; }

  std::optional<std::size_t> Number() {
    if (Peek() < '0' || Peek() > '9')
      return std::nullopt;
    std::size_t value = 0;
    while (Peek() >= '0' && Peek() <= '9') {
      value = value * 10 + static_cast<std::size_t>(Peek() - '0');
      if (value > kMaxNumber)
        Fail();
      ++FPos;
    }
    return value;
  }

  // FPos is at the percent sign.
  void Specifier() {
    ++FPos;
    if (Peek() == '%') {
      FResult.push_back('%');
      ++FPos;
      return;
    }
    std::optional<std::size_t> index;
    bool left = false;
    std::optional<std::size_t> width = Number();
    if (width && Peek() == ':') {
      index = width;
      width.reset();
      ++FPos;
    }
    if (!width) {
      if (Peek() == '-') {
        left = true;
        ++FPos;
      }
      width = Number();
    }
    if (width && *width > kMaxWidth)
      Fail();
    std::optional<std::size_t> precision;
    if (Peek() == '.') {
      ++FPos;
      precision = Number();
      if (!precision)
        Fail();
    }
    if (Peek() != 's')
      Fail();
    ++FPos;

    const std::size_t chosen = index ? *index : FNext;
    if (chosen >= FArguments.size())
      Fail();
    FNext = chosen + 1;
    Insert(chosen, left, width.value_or(0), precision);
  }

  void Insert(std::size_t index, bool left, std::size_t width,
              std::optional<std::size_t> precision) {
    std::string_view argument = FArguments[index];
    const bool cut = precision && argument.size() > *precision;
    if (cut)
      argument = argument.substr(0, *precision);
    const std::size_t padding = width > argument.size() ? width - argument.size() : 0;
    if (!left)
      FResult.append(padding, ' ');
    if (index != FLeftOut) {
      FResult.append(argument);
    } else {
      LeftOutAt = FResult.size();
      // A cut or padded use depends on what the argument holds.
      LeftOutUses += (precision || width > 0) ? 2 : 1;
    }
    if (left)
      FResult.append(padding, ' ');
  }

 public:
  std::size_t LeftOutAt = 0;
  int LeftOutUses = 0;

 private:
  std::string_view FPattern;
  std::span<const std::string_view> FArguments;
  std::optional<std::size_t> FLeftOut;
  std::string FResult;
  std::size_t FPos = 0;
  std::size_t FNext = 0;
};

}  // namespace

std::string Format(std::string_view pattern, std::span<const std::string_view> arguments) {
  return TFormatter(pattern, arguments).Run();
}

std::optional<TTextAround> FormatAround(std::string_view pattern,
                                        std::span<const std::string_view> arguments) {
  std::vector<std::string_view> all(arguments.begin(), arguments.end());
  all.emplace_back();  // stands for the argument to come; never put in
  TFormatter around(pattern, all, all.size() - 1);
  std::string text = around.Run();
  if (around.LeftOutUses != 1)
    return std::nullopt;
  TTextAround result;
  result.Tail = text.substr(around.LeftOutAt);
  text.resize(around.LeftOutAt);
  result.Head = std::move(text);
  return result;
}

std::string Format(std::string_view pattern, const std::vector<std::string>& arguments) {
  std::vector<std::string_view> views(arguments.begin(), arguments.end());
  return Format(pattern, views);
}

}  // namespace quillmar
