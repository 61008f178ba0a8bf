// SPDX-License-Identifier: MIT
#include "highlight/highlight_context.h"

namespace quillmar {

std::filesystem::path ExecutableFolder() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  // Without a readable link the working folder stands in; if that fails too, the result is an
  // empty path, not an exception.
  if (error)
    return std::filesystem::current_path(error);
  return exe.parent_path();
}

std::filesystem::path DefaultDataFolder() {
  // An empty folder leaves the relative path "data".
  return ExecutableFolder() / "data";
}

}  // namespace quillmar
