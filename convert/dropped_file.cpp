// SPDX-License-Identifier: MIT
#include "convert/dropped_file.h"

#include <stdexcept>
#include <system_error>

#include "base/shown_name.h"
#include "base/source_file.h"
#include "base/text_file.h"

namespace quillmar {

std::string LoadSourceFile(const std::filesystem::path& path, TSourceEncoding encoding,
                           TFileKinds kinds) {
  return ReadSourceText(path, encoding, kinds);
}

std::filesystem::path PathBeside(const std::filesystem::path& source, std::string_view extension) {
  std::string name = source.filename().string();
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos)
    name.erase(dot);
  return source.parent_path() / (name + std::string(extension));
}

std::filesystem::path CheckedPathBeside(const std::filesystem::path& source,
                                        std::string_view extension) {
  const std::filesystem::path target = PathBeside(source, extension);
  std::error_code error;
  // Writing over the source would replace it with its own converted form.
  if (target == source)
    throw std::runtime_error(QuotedName(source) + " already has the extension " +
                             std::string(extension) +
                             "; it is not overwritten with its converted form.");
  // So would writing through a link to it, or a hard link.
  if (std::filesystem::equivalent(target, source, error))
    throw std::runtime_error(QuotedName(target) + " is the same file as the source " +
                             QuotedName(source) +
                             "; it is not overwritten with its converted form.");
  return target;
}

void SaveBeside(const std::filesystem::path& source, std::string_view result,
                TDurability durability) {
  const std::filesystem::path target = CheckedPathBeside(source);
  // A result is nearly always lines already: written as it is, with no copy.
  if (result.find('\0') == std::string_view::npos && EveryLineEndsInCrLf(result))
    WriteFileAtomically(target, result, durability);
  else
    WriteFileAtomically(target, LinesText(result), durability);
}

}  // namespace quillmar
