// SPDX-License-Identifier: MIT
#include "cli/batch_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quillmar::cli {

namespace {

using TClock = std::chrono::steady_clock;

// A batch shorter than this shows no progress line at all.
constexpr auto kProgressDelay = std::chrono::milliseconds(500);
constexpr auto kProgressRefresh = std::chrono::milliseconds(250);

// One batch's counters, shared by reference between the threads that run Work, which add to them,
// and the progress thread, which only reads. They are atomic because no lock guards them; Done and
// Bytes are read one after the other, so a progress line may mix two moments.
struct TBatchState {
  std::atomic<std::size_t> Next{0};
  std::atomic<std::size_t> Done{0};
  std::atomic<std::size_t> Thrown{0};
  std::atomic<std::uintmax_t> Bytes{0};
};

std::string ProgressText(std::size_t done, std::size_t count, std::uintmax_t bytes,
                         TClock::duration elapsed) {
  const double seconds = std::chrono::duration<double>(elapsed).count();
  // Decimal megabytes over the whole time since the start: 50,000,000 bytes in 2 seconds give 25.0
  // MB/s.
  const double rate = seconds > 0 ? static_cast<double>(bytes) / 1e6 / seconds : 0.0;
  char text[128];
  std::snprintf(text, sizeof text, "quillmar-convert: %zu of %zu files, %.1f MB/s", done, count,
                rate);
  return text;
}

// Redraws the progress line a few times a second until told to stop.
class TProgressThread {
 public:
  TProgressThread(std::size_t count, const TBatchState& state, TDiagnostics& diagnostics)
      : FThread([this, count, &state, &diagnostics] { Run(count, state, diagnostics); }) {}

  ~TProgressThread() {
    {
      // The flag is set under the mutex so that Run cannot miss it between testing it and going to
      // sleep; the join then keeps the members alive until Run has returned.
      std::lock_guard lock(FMutex);
      FStop = true;
    }
    FWake.notify_one();
    FThread.join();
  }

 private:
  void Run(std::size_t count, const TBatchState& state, TDiagnostics& diagnostics) {
    const TClock::time_point start = TClock::now();
    std::unique_lock lock(FMutex);
    // Gives true when the stop came within the delay: nothing was drawn, so nothing has to be
    // cleared.
    if (FWake.wait_until(lock, start + kProgressDelay, [this] { return FStop; }))
      return;
    for (;;) {
      diagnostics.ShowProgress(
          ProgressText(state.Done.load(), count, state.Bytes.load(), TClock::now() - start));
      if (FWake.wait_for(lock, kProgressRefresh, [this] { return FStop; }))
        break;
    }
    diagnostics.ClearProgress();
  }

  std::mutex FMutex;
  std::condition_variable FWake;
  bool FStop = false;
  std::thread FThread;  // last: it starts once the members it uses exist
};

// Nothing may leave a pool thread: that would end the program.
void Report(const std::function<void(std::size_t, std::string_view)>& failed, std::size_t index,
            std::string_view reason) noexcept {
  try {
    failed(index, reason);
  } catch (...) {
    // The item still counts as thrown; there is nowhere else to say so.
  }
}

void Work(std::size_t count, TBatchState& state,
          const std::function<std::uintmax_t(std::size_t)>& work,
          const std::function<void(std::size_t, std::string_view)>& failed) {
  for (;;) {
    // Hands each index to one thread only. Next runs past count, by one for each thread that finds
    // the work used up.
    std::size_t index = state.Next.fetch_add(1);
    if (index >= count)
      return;
    try {
      state.Bytes += work(index);
    } catch (const std::exception& error) {
      ++state.Thrown;
      Report(failed, index, FailureReason(error));
    } catch (...) {
      ++state.Thrown;
      Report(failed, index, kUnknownFailure);
    }
    // Counted after a throw too, so that Done reaches count at the end.
    ++state.Done;
  }
}

}  // namespace

std::size_t RunBatch(std::size_t count, const TBatchOptions& options, TDiagnostics& diagnostics,
                     const std::function<std::uintmax_t(std::size_t)>& work,
                     const std::function<void(std::size_t, std::string_view)>& failed) {
  // Declared before progress, so that the progress thread is joined before the counters it reads
  // go away.
  TBatchState state;
  std::optional<TProgressThread> progress;
  if (options.ShowProgress)
    progress.emplace(count, state, diagnostics);

  // At least one thread and no more than there are items: 0 asked gives 1, and 8 asked for 3 items
  // gives 3. With count 0 the one thread finds no index and returns.
  const std::size_t threads =
      std::clamp<std::size_t>(options.Threads, 1, std::max<std::size_t>(count, 1));
  std::vector<std::jthread> pool;
  for (std::size_t i = 1; i < threads; ++i)
    pool.emplace_back([&] { Work(count, state, work, failed); });
  Work(count, state, work, failed);  // this thread is one of the pool
  pool.clear();                      // joins
  return state.Thrown.load();
}

}  // namespace quillmar::cli
