// SPDX-License-Identifier: MIT
// The definitions' engine on any text, in the small definitions of
// tests/fixtures/definitions, compiled once.
//
// Input: a byte choosing the definition, then the text.
//
// Property: the runs are in order, of at least one byte, none over another,
// all inside the text, none over a line break; a second scan of the same
// text gives the same runs.

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "highlight/definitions.h"

namespace quillmar::fuzz {
namespace {

const std::vector<std::shared_ptr<const TDefinedLanguage>>& Languages() {
  static const std::vector<std::shared_ptr<const TDefinedLanguage>> languages = [] {
    const TDefinitionFiles files({QUILLMAR_DEFINITIONS_DIR});
    std::vector<std::shared_ptr<const TDefinedLanguage>> compiled;
    if (!DefinitionsSupported())
      return compiled;  // a build without PCRE2
    for (const char* id :
         {"precedence", "line-end", "extend", "empty", "captures", "once", "refs", "keywords",
          "base", "broken-regex", "cut-short", "word-lists", "own-boundaries"})
      compiled.push_back(CompileDefinition(files, id));
    return compiled;
  }();
  return languages;
}

using TRuns = std::vector<std::tuple<std::size_t, std::size_t, std::string>>;

TRuns Scan(const TDefinedLanguage& language, std::string_view text) {
  TRuns runs;
  ScanDefinedStyles(language, text,
                    [&](std::size_t begin, std::size_t end, std::string_view style) {
                      runs.emplace_back(begin, end, std::string(style));
                    });
  return runs;
}

void Run(TInput& input) {
  const auto& languages = Languages();
  if (languages.empty())
    return;
  const TDefinedLanguage& language = *languages[input.Byte() % languages.size()];
  const std::string text = input.Rest();
  const TRuns runs = Scan(language, text);
  std::size_t at = 0;
  for (const auto& [begin, end, style] : runs) {
    const std::string where = std::string(DefinedLanguageId(language)) + " run " +
                              std::to_string(begin) + "-" + std::to_string(end) + " " + style +
                              " of " + QuotedPrintable(text);
    QUILLMAR_FUZZ_CHECK(begin >= at, "out of order or overlapping: " + where);
    QUILLMAR_FUZZ_CHECK(begin < end, "empty: " + where);
    QUILLMAR_FUZZ_CHECK(end <= text.size(), "past the text: " + where);
    QUILLMAR_FUZZ_CHECK(text.substr(begin, end - begin).find_first_of("\r\n") == std::string::npos,
                        "over a line break: " + where);
    QUILLMAR_FUZZ_CHECK(!style.empty(), "no style: " + where);
    at = end;
  }
  QUILLMAR_FUZZ_CHECK(Scan(language, text) == runs,
                      "a second scan differs: " + QuotedPrintable(text));
}

}  // namespace
}  // namespace quillmar::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillmar::fuzz::TInput input(data, size);
  quillmar::fuzz::Run(input);
  return 0;
}
