// SPDX-License-Identifier: MIT
// What the formats beside HTML can hold, for any source bytes.
//
// Input: an options byte (bit 0: Delphi; bit 1: line numbers; bit 2: more
// categories; bits 3-4: the format; bit 5: a whole document; bit 6: the
// bytes read as Windows-1252), then the source's bytes, as they stand.
//
// Properties: no byte of the source escapes its place. A terminal's text is
// UTF-8 with no control character but CR, LF and the colour commands it
// writes itself (ESC [ digits and semicolons m). RTF and LaTeX are ASCII,
// with no control character but CR and LF, their groups closed in order and
// all closed at the end; LaTeX holds none of the signs that would end a
// paragraph's text or change what follows (& ^ _ outside a command, a %
// after the block's first lines), and RTF none of its own commands that
// only its escapes write (\bin, a binary run that would swallow bytes).

#include <cstdint>
#include <string>
#include <string_view>

#include "base/encoding.h"
#include "convert/converter.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/highlight_properties.h"
#include "fuzz/silent_host.h"
#include "highlight/string_writer.h"

namespace quillmar::fuzz {
namespace {

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void CheckNoControls(std::string_view text, bool escape_allowed) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == 0x1B && escape_allowed) {
      std::size_t at = i + 1;
      QUILLMAR_FUZZ_CHECK(at < text.size() && text[at] == '[',
                          "an escape that is no colour at " + std::to_string(i));
      for (++at; at < text.size() && ((text[at] >= '0' && text[at] <= '9') || text[at] == ';');)
        ++at;
      QUILLMAR_FUZZ_CHECK(at < text.size() && text[at] == 'm', "an escape that is no colour at " +
                                                                   std::to_string(i) + ": " +
                                                                   Printable(text.substr(i, 40)));
      i = at;
      continue;
    }
    QUILLMAR_FUZZ_CHECK((byte >= 0x20 && byte != 0x7F) || byte == '\r' || byte == '\n',
                        "a control character " + std::to_string(byte) + " at " + std::to_string(i) +
                            " of " + Printable(text));
  }
}

// Groups of RTF or LaTeX: a backslash takes the letters of a command's name
// (and, in RTF, its number) or the one sign after it.
void CheckGroups(std::string_view text, bool rtf) {
  long depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    QUILLMAR_FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80,
                        "a byte from 0x80 on at " + std::to_string(i));
    if (c == '\\') {
      std::size_t at = i + 1;
      while (at < text.size() && IsLetter(text[at]))
        ++at;
      const std::string_view name = text.substr(i + 1, at - i - 1);
      QUILLMAR_FUZZ_CHECK(!rtf || name != "bin", "a binary run in RTF at " + std::to_string(i));
      if (at == i + 1)
        ++at;  // a sign's own command
      i = at - 1;
      continue;
    }
    if (c == '{')
      ++depth;
    if (c == '}')
      QUILLMAR_FUZZ_CHECK(--depth >= 0, "a group closed that was not open at " + std::to_string(i) +
                                            " of " + Printable(text));
  }
  QUILLMAR_FUZZ_CHECK(depth == 0, "groups left open: " + std::to_string(depth));
}

void CheckLatexSigns(std::string_view text) {
  // The block's definitions (its first lines) end with a %; the code after
  // them holds none of these signs but inside a command.
  const std::size_t code = text.find("\\leavevmode ");
  if (code == std::string_view::npos)
    return;
  for (std::size_t i = code; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      ++i;  // the sign after a backslash is the command's
      continue;
    }
    QUILLMAR_FUZZ_CHECK(
        c != '&' && c != '^' && c != '_' && c != '%' && c != '#',
        std::string("a bare '") + c + "' at " + std::to_string(i) + " of " + Printable(text));
  }
}

void Run(TInput& input) {
  const unsigned options = input.Byte();
  const std::string source = input.Rest();
  constexpr TOutputFormat kFormats[] = {TOutputFormat::Ansi, TOutputFormat::Ansi256,
                                        TOutputFormat::Latex, TOutputFormat::Rtf};
  TConvertChoices choices;
  choices.Language = LanguageOfIndex(static_cast<int>(options & 1));
  choices.LineNumbers = (options & 2) != 0;
  choices.MoreCategories = (options & 4) != 0;
  choices.Format = kFormats[options >> 3 & 3];
  choices.CodeOnly = (options & 32) == 0;
  choices.DataFolders = WordListFolders().Sorted;
  TSilentHost host;
  const TPreferenceValues preferences;

  // The bytes as they stand (ill-formed UTF-8 among them), or decoded from
  // Windows-1252 as a file is loaded.
  const std::string text =
      options & 64 ? DecodeSource(std::string(source), TSourceEncoding::Windows1252) : source;
  TStringWriter out;
  Convert(text, choices, preferences, host, out);
  const std::string result = out.GetText();
  switch (choices.Format) {
    case TOutputFormat::Ansi:
    case TOutputFormat::Ansi256:
      QUILLMAR_FUZZ_CHECK(IsValidUtf8(result), "not UTF-8: " + Printable(result));
      CheckNoControls(result, true);
      break;
    case TOutputFormat::Latex:
      CheckNoControls(result, false);
      CheckGroups(result, false);
      CheckLatexSigns(result);
      break;
    default:
      CheckNoControls(result, false);
      CheckGroups(result, true);
      break;
  }
}

}  // namespace
}  // namespace quillmar::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillmar::fuzz::TInput input(data, size);
  quillmar::fuzz::Run(input);
  return 0;
}
