// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "cli/diagnostics.h"

namespace quillmar::cli {

struct TBatchOptions {
  unsigned Threads = 1;
  bool ShowProgress = false;  // a progress line on standard error while the batch is long
};

// Runs work(0) ... work(count - 1) on a pool of threads, each index once. A
// work item reports its own failures and returns the bytes of source it took,
// for the progress line's rate; it must not throw.
void RunBatch(std::size_t count, const TBatchOptions& options, TDiagnostics& diagnostics,
              const std::function<std::uintmax_t(std::size_t)>& work);

// The threads this process may run on.
unsigned AvailableCores();

}  // namespace quillmar::cli
