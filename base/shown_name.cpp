// SPDX-License-Identifier: MIT
#include "base/shown_name.h"

namespace quillmar {

// Makes a name fit for a message by copying it byte by byte and replacing only control characters
// with visible escapes. A C1 control is two bytes in UTF-8, so the byte after 0xC2 is looked at
// before deciding; other UTF-8 sequences pass through unchanged.
std::string ShownName(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    // U+0080 to U+009F in UTF-8: terminals may take them for controls too.
    const bool c1 = byte == 0xC2 && i + 1 < name.size() &&
                    static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(name[i + 1]) <= 0x9F;
    if (byte >= 0x20 && byte != 0x7F && !c1) {
      shown += name[i];
      continue;
    }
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
      default: {
        // Stepping i here consumes the second byte of a C1 control, which would otherwise be
        // copied raw on the next round: C2 85 becomes \xc2\x85.
        const auto shown_byte = c1 ? static_cast<unsigned char>(name[++i]) : byte;
        if (c1)
          shown += "\\xc2";
        shown += "\\x";
        shown += kHex[shown_byte >> 4];
        shown += kHex[shown_byte & 15];
      }
    }
  }
  return shown;
}

std::string QuotedName(const std::filesystem::path& path) {
  std::string quoted(1, '"');
  quoted += ShownName(path.string());
  quoted += '"';
  return quoted;
}

}  // namespace quillmar
