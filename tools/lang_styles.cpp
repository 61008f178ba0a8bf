// SPDX-License-Identifier: MIT
// Prints the styles a language definition gives a file's text, one run a
// line: its first byte's offset, the offset past its last and the style's
// full name. tools/lang_agreement.py compares them with the desktop
// component's own.
//   quillmar-lang-styles [--lang-dir DIR] LANGUAGE FILE
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "highlight/definitions.h"

int main(int argc, char** argv) {
  using namespace quillmar;
  std::vector<std::filesystem::path> folders;
  int arg = 1;
  if (argc > 2 && std::string_view(argv[1]) == "--lang-dir") {
    folders.emplace_back(argv[2]);
    arg = 3;
  }
  if (argc - arg != 2) {
    std::cerr << "usage: quillmar-lang-styles [--lang-dir DIR] LANGUAGE FILE\n";
    return 2;
  }
  for (const std::filesystem::path& folder : DefinitionFolders())
    folders.push_back(folder);
  try {
    const TDefinitionFiles files(folders);
    const std::shared_ptr<const TDefinedLanguage> language = CompileDefinition(files, argv[arg]);
    std::ifstream in(argv[arg + 1], std::ios::binary);
    if (!in) {
      std::cerr << "quillmar-lang-styles: cannot read " << argv[arg + 1] << "\n";
      return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    std::string out;
    ScanDefinedStyles(*language, source,
                      [&out](std::size_t begin, std::size_t end, std::string_view style) {
                        out += std::to_string(begin) + ' ' + std::to_string(end) + ' ';
                        out += style;
                        out += '\n';
                      });
    std::fwrite(out.data(), 1, out.size(), stdout);
  } catch (const std::exception& error) {
    std::cerr << "quillmar-lang-styles: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
