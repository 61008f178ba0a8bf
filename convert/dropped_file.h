// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/encoding.h"
#include "base/text_file.h"

namespace quillmar {

// A source file as a conversion takes it: its lines up to the first NUL, each
// followed by CR LF, in UTF-8 (see DecodeSource). Throws when the file cannot
// be read, or is not a regular file and kinds asks for one.
std::string LoadSourceFile(const std::filesystem::path& path,
                           TSourceEncoding encoding = TSourceEncoding::Detect,
                           TFileKinds kinds = TFileKinds::Any);

// Where a converted file goes: beside it, with the extension (from the last
// "." of the file name on) replaced by the format's (".html"), or it added.
std::filesystem::path PathBeside(const std::filesystem::path& source,
                                 std::string_view extension = ".html");

// Where a converted file goes beside its source, once it is sure not to be
// the source: throws, with an error naming both, when the target would be the
// source itself (the same name, a link to it or a hard link).
std::filesystem::path CheckedPathBeside(const std::filesystem::path& source,
                                        std::string_view extension = ".html");

// Writes a conversion's result beside its source, as lines each followed by
// CR LF, through a temporary file renamed over the target. Refuses, with an
// error naming both and without writing, when the target would be the source
// itself: the same name, a link to it or a hard link.
void SaveBeside(const std::filesystem::path& source, std::string_view result,
                TDurability durability = TDurability::Flushed);

}  // namespace quillmar
