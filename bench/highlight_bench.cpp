// SPDX-License-Identifier: MIT
// Code-only conversion speed of both highlighters on several MB of generated
// source, with the heap's peak during one conversion as a multiple of the
// source size.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/source_generator.h"
#include "highlight/c_highlighter.h"
#include "highlight/pascal_highlighter.h"

namespace {

// Heap accounting for the peak-memory counter.
std::atomic<long long> g_heap{0};
std::atomic<long long> g_peak{0};

void Count(long long delta) {
  long long now = g_heap += delta;
  long long peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size + 16);
  if (!p)
    throw std::bad_alloc();
  *static_cast<std::size_t*>(p) = size;
  Count(static_cast<long long>(size));
  return static_cast<char*>(p) + 16;
}
void operator delete(void* p) noexcept {
  if (!p)
    return;
  char* base = static_cast<char*>(p) - 16;
  Count(-static_cast<long long>(*reinterpret_cast<std::size_t*>(base)));
  std::free(base);
}
void operator delete(void* p, std::size_t) noexcept {
  operator delete(p);
}

namespace quillmar {
namespace {

constexpr std::size_t kSourceSize = 8 << 20;

THighlightContext Context() {
  return {DefaultDataFolder(), {}};
}

// The style-sheet markup, as the driver fills it for HTML 4.01 and later.
const TCCodeStyle kCStyle{"<pre class=\"code\">",
                          "</pre>",
                          "<strong class=\"keyword\">",
                          "</strong>",
                          "<em class=\"comment\">",
                          "</em>",
                          4};
const TPascalCodeStyle kPascalStyle{"<pre class=\"code\">",
                                    "</pre>",
                                    "<strong class=\"reserved\">",
                                    "</strong>",
                                    "<strong class=\"directives\">",
                                    "</strong>",
                                    "<em class=\"comments\">",
                                    "</em>",
                                    4};

template <typename Convert>
void Run(benchmark::State& state, const std::string& source, Convert convert) {
  double peak_ratio = 0, output_ratio = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string copy = source;  // the conversion takes its text over
    state.ResumeTiming();
    long long before = g_heap.load();
    g_peak.store(before);
    std::string block = convert(std::move(copy));
    peak_ratio = static_cast<double>(g_peak.load() - before + source.size()) / source.size();
    output_ratio = static_cast<double>(block.size()) / source.size();
    benchmark::DoNotOptimize(block.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
  // Peak heap of one conversion, its source included, per byte of source.
  state.counters["peak_x_source"] = peak_ratio;
  state.counters["output_x_source"] = output_ratio;
}

void BM_ConvertCCode(benchmark::State& state) {
  static const std::string source = bench::GenerateC(kSourceSize);
  Run(state, source,
      [](std::string text) { return ConvertCCode(std::move(text), kCStyle, Context()); });
}

void BM_ConvertPascalCode(benchmark::State& state) {
  static const std::string source = bench::GeneratePascal(kSourceSize);
  Run(state, source,
      [](std::string text) { return ConvertPascalCode(std::move(text), kPascalStyle, Context()); });
}

BENCHMARK(BM_ConvertCCode)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ConvertPascalCode)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace quillmar

BENCHMARK_MAIN();
