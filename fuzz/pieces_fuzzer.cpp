// SPDX-License-Identifier: MIT
// A block rendered in pieces on several threads against the same block
// rendered by one scan on one thread, with pieces made small so that any
// input is cut in many places: every state a scan can be in at a piece's
// start, a line cut inside, a string or a comment over many pieces; and the
// parts a long token is rendered in made small too (a quarter of a piece), so
// that a comment or a string of a few dozen bytes is rendered in parts on
// threads, in one scan and in pieces.
//
// Input: an options byte (bit 0: Delphi; bit 1: more categories; bit 2: line
// numbers; bit 3: lone CRs and LFs written as CR LF; bit 4: stand-ins for
// control characters; bits 5 and 6: how bytes from 0x80 on are decoded), a
// byte for the pieces' size, one for the threads, then the source.
//
// Property: the pieces give the bytes of one scan.

#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/highlight_properties.h"
#include "highlight/c_highlighter.h"
#include "highlight/highlighter.h"
#include "highlight/pascal_highlighter.h"
#include "highlight/piece_renderer.h"
#include "highlight/string_writer.h"

namespace quillmar::fuzz {
namespace {

void Run(TInput& input) {
  const std::uint8_t options = input.Byte();
  const std::size_t piece_size = 16 + input.Byte();
  const unsigned threads = 2 + input.Byte() % 4;
  const std::string text = input.Rest();

  const TLanguage language = options & 1 ? TLanguage::Delphi : TLanguage::C;
  TRenderStyle style;
  style.MarkMore = options & 2;
  style.ControlStandIns = options & 16;
  style.TabLength = 2;
  style.CodeStart = "<pre>";
  style.CodeEnd = "</pre>";
  for (std::size_t i = 1; i < kTokenKindCount; ++i) {
    const std::string number = std::to_string(i);
    style.Kinds[i] = {"<" + number + ">", "</" + number + ">"};
  }
  if (options & 4)
    style.LineStart = [](TByteSink& out, std::uint64_t line) {
      const std::string number = std::to_string(line);
      out.Write("[" + number + "]");
    };
  const TByteDecoding decodings[] = {TByteDecoding::Utf8, TByteDecoding::Windows1252,
                                     TByteDecoding::Utf8Replacing, TByteDecoding::Utf8};

  static const std::optional<TWordTable> c_words =
      LoadLanguageWords(TLanguage::C, {WordListFolders().Sorted, {}});
  static const std::optional<TWordTable> pascal_words =
      LoadLanguageWords(TLanguage::Delphi, {WordListFolders().Sorted, {}});
  const TWordTable& words = language == TLanguage::C ? *c_words : *pascal_words;

  TSourceOptions source;
  source.Readable = text;
  source.CrLfLineBreaks = options & 8;
  source.Decoding = decodings[(options >> 5) & 3];
  source.Threads = threads;
  source.PieceSize = piece_size;
  source.LongTokenPart = piece_size / 4;

  TStringWriter one;
  {
    TSourceOptions alone = source;
    alone.Threads = 1;
    TCodeRenderer renderer(style, one, alone);
    if (language == TLanguage::C)
      ScanCCode(text, words, renderer, style.MarkMore);
    else
      ScanPascalCode(text, words, renderer, style.MarkMore);
  }
  TStringWriter pieces;
  if (!text.empty() && !RenderPieces(language, text, words, style, pieces, source))
    return;  // no thread to be had
  const std::string& whole = one.GetText();
  const std::string& cut = pieces.GetText();
  QUILLMAR_FUZZ_CHECK(whole == cut, "the pieces differ from one scan:\n  one scan " +
                                        Printable(whole) + "\n  pieces   " + Printable(cut));
}

}  // namespace
}  // namespace quillmar::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillmar::fuzz::TInput input(data, size);
  quillmar::fuzz::Run(input);
  return 0;
}
