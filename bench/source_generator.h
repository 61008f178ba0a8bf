// SPDX-License-Identifier: MIT
#pragma once

// Realistic source text of any size, made by repeating varied snippets of
// code with comments, strings and keywords.

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace quillmar::bench {

// Appends randomly picked snippets until the text holds at least size bytes, then cuts it to
// exactly size. The list must not be empty, because the pick is a remainder by its length. A size
// of 0 skips the loop and gives an empty string.
inline std::string Generate(const std::vector<std::string>& snippets, std::size_t size) {
  // The fixed seed gives the same sequence of picks on each run, so timings of the same size are
  // taken over the same text.
  std::mt19937 random(42);
  std::string text;
  // The last snippet may run past size before the cut; the spare room keeps that append from
  // reallocating a very large buffer.
  text.reserve(size + 4096);
  // Counts placeholders, not snippets: a snippet with two of them gets two successive numbers,
  // such as 7 and 8, and after 999 the numbers start again at 0.
  int counter = 0;
  while (text.size() < size) {
    // A copy, since the placeholders are replaced in place and the list is used again.
    std::string snippet = snippets[random() % snippets.size()];
    // Vary the identifiers a little, so the text is not one block repeated.
    for (std::size_t at = snippet.find('@'); at != std::string::npos; at = snippet.find('@'))
      snippet.replace(at, 1, std::to_string(counter++ % 1000));
    text += snippet;
  }
  // The cut can fall inside a comment, a string or a CR LF pair, so the text may end in an
  // unfinished token.
  text.resize(size);
  return text;
}

// The list is built once, on the first call. Each '@' in a snippet is replaced by a number, so the
// character cannot stand for itself here.
inline std::string GenerateC(std::size_t size) {
  static const std::vector<std::string> snippets = {
      "/*\r\n * Copyright notice and a longer block comment that explains what the\r\n"
      " * functions below do, how they fail, and who calls them.\r\n */\r\n",
      "#include <stdio.h>\r\n#include <stdlib.h>\r\n#include \"buffer@.h\"\r\n\r\n",
      "static int count_items@(const struct list *list, size_t limit)\r\n{\r\n"
      "\tint total = 0;\r\n\tfor (size_t i = 0; i < limit && list != NULL; ++i) {\r\n"
      "\t\tif (list->flags & FLAG_ACTIVE) // only live ones\r\n\t\t\ttotal += list->weight;\r\n"
      "\t\tlist = list->next;\r\n\t}\r\n\treturn total;\r\n}\r\n\r\n",
      "template <typename T>\r\nclass RingBuffer@ final {\r\n public:\r\n"
      "  explicit RingBuffer@(std::size_t capacity) : data_(capacity) {}\r\n"
      "  bool push(const T& value) noexcept {\r\n    if (size_ == data_.size()) return false;\r\n"
      "    data_[(head_ + size_++) % data_.size()] = value;\r\n    return true;\r\n  }\r\n\r\n"
      " private:\r\n  std::vector<T> data_;\r\n  std::size_t head_ = 0, size_ = 0;\r\n};\r\n\r\n",
      "void report@(FILE *out, const char *name, double value)\r\n{\r\n"
      "\tfprintf(out, \"%s: %.2f <%s>\\n\", name, value, value > 1.0 ? \"high\" : \"low\");\r\n"
      "\tswitch (classify(value)) {\r\n\tcase 0: break;\r\n\tdefault: log_warning('x'); break;\r\n"
      "\t}\r\n}\r\n\r\n",
      "namespace detail@ {\r\nconstexpr unsigned long long kMask = 0xFFFF'0000ull; "
      "// upper half\r\ninline auto twice(auto x) { return x * 2; }\r\n}  // namespace\r\n\r\n",
  };
  return Generate(snippets, size);
}

// Works as GenerateC does, with Delphi's own cases: brace, parenthesis-star and line comments, a
// doubled quote inside a string, and character codes such as #13#10.
inline std::string GeneratePascal(std::size_t size) {
  static const std::vector<std::string> snippets = {
      "{ Unit header: a brace comment that explains the purpose of the code below\r\n"
      "  and spans a few lines, as Delphi units often start. }\r\n",
      "unit Buffers@;\r\n\r\ninterface\r\n\r\nuses\r\n  SysUtils, Classes;\r\n\r\n",
      "type\r\n  TRing@ = class(TObject)\r\n  private\r\n    FCount: Integer;\r\n"
      "    FItems: array of string;\r\n    function GetItem(Index: Integer): string;\r\n"
      "  public\r\n    constructor Create(ACapacity: Integer); virtual;\r\n"
      "    property Count: Integer read FCount write FCount;\r\n"
      "    property Items[Index: Integer]: string read GetItem; default;\r\n  end;\r\n\r\n",
      "function TRing@.GetItem(Index: Integer): string;\r\nbegin\r\n"
      "  if (Index < 0) or (Index >= FCount) then\r\n"
      "    raise ERangeError.Create('Index out of range: ' + IntToStr(Index));\r\n"
      "  Result := FItems[Index]; // no copy\r\nend;\r\n\r\n",
      "procedure Report@(const AName: string; AValue: Double);\r\nvar\r\n  S: string;\r\n"
      "begin\r\n  (* Old style comment with a note *)\r\n"
      "  S := Format('%s = %.2f', [AName, AValue]) + #13#10;\r\n"
      "  if AValue > 1.0 then S := S + 'It''s high' else S := S + '<low>';\r\n"
      "  WriteLn(S);\r\nend;\r\n\r\n",
      "function MessageBoxA@(Wnd: HWND; Text, Caption: PAnsiChar; Flags: UINT): Integer;\r\n"
      "  stdcall; external 'user32.dll' name 'MessageBoxA';\r\n\r\n",
  };
  return Generate(snippets, size);
}

}  // namespace quillmar::bench
