// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "cli/diagnostics.h"

namespace quillmar::cli {

struct TBatchOptions {
  unsigned Threads = 1;
  bool ShowProgress = false;  // a progress line on standard error while the batch is long
};

// Runs work(0) ... work(count - 1) on a pool of threads, each index once. A
// work item returns the bytes of source it took, for the progress line's rate.
// Whatever an item throws, of any type, is handed to failed(index, reason) on
// the thread that ran it, and the batch goes on. Gives the number of items
// that threw.
std::size_t RunBatch(std::size_t count, const TBatchOptions& options, TDiagnostics& diagnostics,
                     const std::function<std::uintmax_t(std::size_t)>& work,
                     const std::function<void(std::size_t, std::string_view)>& failed);

// The reason given for a thrown object that is no std::exception.
inline constexpr std::string_view kUnknownFailure = "failed for an unknown reason";

}  // namespace quillmar::cli
