// SPDX-License-Identifier: MIT
#include "base/shown_name.h"

#include <algorithm>

#include "base/encoding.h"

namespace quillmar {

namespace {

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

void AppendEscaped(std::string& shown, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (byte) {
    case '\n':
      shown += "\\n";
      break;
    case '\r':
      shown += "\\r";
      break;
    case '\t':
      shown += "\\t";
      break;
    case 0x1B:
      shown += "\\e";
      break;
    default:
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
  }
}

}  // namespace

std::string ShownName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += name[i];
      continue;
    }
    if (byte < 0x80) {
      AppendEscaped(shown, byte);
      continue;
    }
    const TDecoded decoded = DecodeAt(name, i, TByteDecoding::Utf8);
    const std::size_t length = decoded.Valid ? decoded.Size : 0;
    // U+0080 to U+009F: terminals may take them for controls too.
    const bool c1 = decoded.Valid && decoded.Code >= 0x80 && decoded.Code <= 0x9F;
    if (length == 0 || c1) {
      // A C1 control is shown as both its bytes; a broken sequence byte by byte.
      for (std::size_t k = 0; k < (c1 ? 2 : 1); ++k)
        AppendEscaped(shown, static_cast<unsigned char>(name[i + k]));
      i += c1 ? 1 : 0;
      continue;
    }
    shown.append(name.substr(i, length));
    i += length - 1;
  }
  return shown;
}

std::string QuotedName(const std::filesystem::path& path) {
  std::string quoted(1, '"');
  quoted += ShownName(path.string());
  quoted += '"';
  return quoted;
}

std::string Excerpt(std::string_view text) {
  const std::size_t line_end = std::min(text.find_first_of("\r\n"), text.size());
  std::string_view line = text.substr(0, line_end);
  std::string_view rest = text.substr(line_end);
  // The break of a file's only line is no more text.
  const bool more = !(rest.empty() || rest == "\r\n" || rest == "\n" || rest == "\r");
  if (line.size() <= kExcerptBytes && !more)
    return std::string(line);
  if (line.size() > kExcerptBytes) {
    // Back to the start of the character the cut falls in: a UTF-8
    // character has at most three bytes after its first.
    std::size_t cut = kExcerptBytes;
    for (int back = 0; back < 3 && IsContinuation(static_cast<unsigned char>(line[cut])); ++back)
      --cut;
    line = line.substr(0, cut);
  }
  std::string excerpt(line);
  excerpt += "...";
  return excerpt;
}

}  // namespace quillmar
