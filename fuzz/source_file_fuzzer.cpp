// SPDX-License-Identifier: MIT
// A source file converted as it stands (mapped, its lone line breaks written
// as CR LF on the way out) against the same file loaded as lines first.
//
// Input: an options byte (bit 0: Delphi, bit 1: line numbers... none yet;
// bits 2-4 and 7: the format, of every row; bits 5-6: the encoding asked
// for), then the file's
// bytes, which may hold NUL bytes, lone CRs and LFs, byte-order marks and
// anything else.
//
// Property: both give the same bytes.

#include <cstdint>
#include <string>

#include "base/source_file.h"
#include "base/text_buffer.h"
#include "convert/converter.h"
#include "convert/dropped_file.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/highlight_properties.h"
#include "fuzz/silent_host.h"

namespace quillmar::fuzz {
namespace {

void Run(TInput& input) {
  const unsigned options = input.Byte();
  const std::string bytes = input.Rest();
  static const std::filesystem::path file = ScratchFolder() / "source.txt";
  WriteFile(file, bytes);

  TConvertChoices choices;
  choices.Language = LanguageOfIndex(static_cast<int>(options & 1));
  choices.Format =
      kOutputFormats[((options >> 2 & 7) | (options >> 7 & 1) << 3) % kOutputFormatCount].Flavour;
  choices.CodeOnly = true;
  choices.DataFolders = WordListFolders().Sorted;
  TSilentHost host;
  const TPreferenceValues preferences;

  const TSourceEncoding encodings[] = {TSourceEncoding::Detect, TSourceEncoding::Utf8,
                                       TSourceEncoding::Windows1252, TSourceEncoding::Detect};
  const TSourceEncoding encoding = encodings[options >> 5 & 3];
  std::string expected = LoadSourceFile(file, encoding);
  Convert(expected, choices, preferences, host);

  const TSourceFile source(file, encoding, TFileKinds::Any, 0);  // mapped, but for UTF-16
  TTextBuffer out;
  Convert(source, choices, preferences, host, out);
  QUILLMAR_FUZZ_CHECK(out.View() == expected,
                      "differs from the file loaded as lines:\n  got      " +
                          Printable(std::string(out.View())) + "\n  expected " +
                          Printable(expected));
}

}  // namespace
}  // namespace quillmar::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillmar::fuzz::TInput input(data, size);
  quillmar::fuzz::Run(input);
  return 0;
}
