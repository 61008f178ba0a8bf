// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace quillmar {

// The most bytes a data file (word list, template, theme) may hold. The
// shipped ones hold a kilobyte or less; a file far past that is some other
// file under a data file's name, and reading it would only fill the memory.
inline constexpr std::size_t kMaxDataFileSize = std::size_t{4} << 20;

// A data file's bytes, with no conversion. Only a regular file is read, with
// symbolic links followed: a folder, a FIFO, a socket or a device (a link to
// /dev/zero) is refused before any read that could wait or never end, and so
// is a file of more than kMaxDataFileSize bytes. Throws std::runtime_error
// naming the file.
std::string ReadDataFile(const std::filesystem::path& path);

// The same as lines, cut as SplitLines cuts them.
std::vector<std::string> ReadDataLines(const std::filesystem::path& path);

}  // namespace quillmar
