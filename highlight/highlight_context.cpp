// SPDX-License-Identifier: MIT
#include "highlight/highlight_context.h"

#include "base/system.h"

namespace quillmar {

// Joins "data" to the executable's folder, without checking that it exists.
std::filesystem::path DefaultDataFolder() {
  return ExecutableFolder() / "data";
}

}  // namespace quillmar
