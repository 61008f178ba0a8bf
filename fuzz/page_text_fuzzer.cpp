// SPDX-License-Identifier: MIT
// What a page's text can hold, for any source bytes.
//
// Input: the source's bytes.
//
// Properties: a source as it is loaded is valid UTF-8; rendered with control
// stand-ins, in plain code and in a comment, it is still valid UTF-8 and
// holds no character a DTD forbids (C0 but tab, LF and CR; DEL; C1; U+FFFE;
// U+FFFF). The validators themselves run on a sample of these inputs in CI.

#include <cstdint>
#include <string>

#include "base/encoding.h"
#include "fuzz/fuzz_support.h"
#include "highlight/code_renderer.h"
#include "highlight/string_writer.h"

namespace quillmar::fuzz {
namespace {

void CheckPageText(std::string_view text) {
  QUILLMAR_FUZZ_CHECK(IsValidUtf8(text), "not UTF-8: " + Printable(text));
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = [&](std::size_t n) {
      return i + n < text.size() ? static_cast<unsigned char>(text[i + n]) : 0u;
    };
    const bool forbidden = (byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') ||
                           byte == 0x7F || (byte == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) ||
                           (byte == 0xEF && next(1) == 0xBF && next(2) >= 0xBE);
    QUILLMAR_FUZZ_CHECK(!forbidden,
                        "a forbidden character at " + std::to_string(i) + " of " + Printable(text));
  }
}

void Run(TInput& input) {
  const std::string source = DecodeSource(input.Rest(), TSourceEncoding::Detect);
  QUILLMAR_FUZZ_CHECK(IsValidUtf8(source), "a loaded source is not UTF-8");
  TRenderStyle style;
  style.ControlStandIns = true;
  style.TabLength = 2;
  for (const TTokenKind kind : {TTokenKind::Code, TTokenKind::Comment}) {
    TStringWriter out;
    TSourceOptions options;
    options.Readable = source;
    TCodeRenderer renderer(style, out, options);
    renderer.Begin();
    renderer.Token(kind, source);
    renderer.End(false);
    CheckPageText(out.GetText());
  }
}

}  // namespace
}  // namespace quillmar::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillmar::fuzz::TInput input(data, size);
  quillmar::fuzz::Run(input);
  return 0;
}
