// SPDX-License-Identifier: MIT
// The pool of threads behind --beside.
#include "cli/batch_runner.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillmar::cli {
namespace {

// Every item runs once, and whatever an item throws, of any type, becomes
// that item's failure while the others go on.
TEST(BatchRunner, EveryItemRunsOnceAndWhatOneThrowsIsItsFailure) {
  constexpr std::size_t kCount = 400;
  for (const unsigned threads : {1u, 8u}) {
    SCOPED_TRACE(threads);
    std::vector<std::atomic<int>> runs(kCount);
    std::mutex mutex;
    std::map<std::size_t, std::string> failures;
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    TDiagnostics diagnostics(null);

    const std::size_t thrown = RunBatch(
        kCount, {.Threads = threads}, diagnostics,
        [&](std::size_t i) -> std::uintmax_t {
          ++runs[i];
          if (i % 50 == 7)
            throw std::runtime_error("item " + std::to_string(i));
          if (i % 50 == 13)
            throw 42;
          return i;
        },
        [&](std::size_t i, std::string_view reason) {
          std::lock_guard lock(mutex);
          failures.emplace(i, reason);
        });
    ::close(null);

    for (std::size_t i = 0; i < kCount; ++i)
      EXPECT_EQ(runs[i], 1) << i;
    EXPECT_EQ(thrown, 2 * kCount / 50);
    ASSERT_EQ(failures.size(), 2 * kCount / 50);
    EXPECT_EQ(failures[57], "item 57");
    EXPECT_EQ(failures[63], kUnknownFailure);
  }
}

}  // namespace
}  // namespace quillmar::cli
