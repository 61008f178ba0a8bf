// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "base/data_folders.h"

namespace quillmar {

// What a highlighter needs from its caller: where the word lists are, and how
// to show a message such as "Can't load keyword.txt!!". The call returns when
// the user has seen the message.
struct THighlightContext {
  TDataFolders DataFolders;
  std::function<void(const std::string& message)> ShowMessage;
};

// data/ beside the running executable alone, as the benchmarks use it.
std::filesystem::path DefaultDataFolder();

}  // namespace quillmar
