// SPDX-License-Identifier: MIT
// Code-only conversion speed of both highlighters on several MB of generated
// source, with the resident memory at the peak of one conversion as a
// multiple of the source size.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/text_buffer.h"
#include "bench/resident_memory.h"
#include "bench/source_generator.h"
#include "highlight/c_highlighter.h"
#include "highlight/highlighter.h"
#include "highlight/pascal_highlighter.h"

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
    const long long before = bench::ResidentBytes("VmRSS:");
    bench::ResetPeakResident();
    state.ResumeTiming();
    std::string block = convert(std::move(copy));
    state.PauseTiming();
    // What the conversion held at its peak, the source it took over included.
    const long long peak =
        bench::ResidentBytes("VmHWM:") - before + static_cast<long long>(source.size());
    peak_ratio = static_cast<double>(peak) / static_cast<double>(source.size());
    state.ResumeTiming();
    output_ratio = static_cast<double>(block.size()) / source.size();
    benchmark::DoNotOptimize(block.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
  // Peak resident memory of one conversion, its source included, per byte of source.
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

// The same into the buffer the window's conversions write to, which grows in
// place; with More, strings, numbers, preprocessor lines and compiler
// directives are marked too, in spans of their own as the style-sheet flavours
// write them.
template <TLanguage Language, bool More = false>
void BM_RenderCode(benchmark::State& state) {
  static const std::string source =
      Language == TLanguage::C ? bench::GenerateC(kSourceSize) : bench::GeneratePascal(kSourceSize);
  static const TRenderStyle style = [] {
    TRenderStyle style =
        Language == TLanguage::C ? RenderStyleOf(kCStyle) : RenderStyleOf(kPascalStyle);
    if (More) {
      style.MarkMore = true;
      for (TTokenKind kind : {TTokenKind::String, TTokenKind::Number, TTokenKind::Preprocessor,
                              TTokenKind::CompilerDirective})
        style[kind] = {"<span class=\"x\">", "</span>"};
    }
    return style;
  }();
  std::size_t size = 0;
  Run(state, source, [&](std::string text) {
    TTextBuffer out(BlockRoom(text.size()));
    if (const std::optional<TWordTable> words = LoadLanguageWords(Language, Context()))
      RenderCode(Language, text, *words, style, out);
    size = out.View().size();
    return std::string();
  });
  state.counters["output_x_source"] = static_cast<double>(size) / source.size();
}

template <TLanguage Language>
void BM_RenderCodeMore(benchmark::State& state) {
  BM_RenderCode<Language, true>(state);
}

// The highlighter alone: scanning, lookups, markup and escaping, written into
// one reused 1 MB chunk as the command line streams to a file, so that no fresh
// memory is touched and no write to a file is timed.
class TReusedChunk final : public TByteSink {
 public:
  TReusedChunk() : FChunk(1 << 20) {
    FNext = FChunk.data();
    FEnd = FNext + FChunk.size();
  }
  std::uint64_t Size() const override {
    return FTaken + static_cast<std::uint64_t>(FNext - FChunk.data());
  }

 protected:
  void WriteSlow(std::string_view bytes) override {
    while (!bytes.empty()) {
      MakeRoom(1);
      const std::size_t part = std::min(bytes.size(), static_cast<std::size_t>(FEnd - FNext));
      std::memcpy(FNext, bytes.data(), part);
      FNext += part;
      bytes.remove_prefix(part);
    }
  }
  void MakeRoom(std::size_t n) override {
    if (static_cast<std::size_t>(FEnd - FNext) < n)
      Rewind();
  }

 private:
  void Rewind() {
    FTaken += static_cast<std::uint64_t>(FNext - FChunk.data());
    FNext = FChunk.data();
    FEnd = FNext + FChunk.size();
  }
  std::vector<char> FChunk;
  std::uint64_t FTaken = 0;
};

// The source rendered into the reused chunk on threads threads; with stand-ins
// as every page flavour renders, control characters written as pictures of
// them.
template <TLanguage Language>
void HighlightIntoChunk(benchmark::State& state, unsigned threads, bool stand_ins = false) {
  static const std::string source =
      Language == TLanguage::C ? bench::GenerateC(kSourceSize) : bench::GeneratePascal(kSourceSize);
  TRenderStyle style =
      Language == TLanguage::C ? RenderStyleOf(kCStyle) : RenderStyleOf(kPascalStyle);
  style.ControlStandIns = stand_ins;
  const std::optional<TWordTable> words = LoadLanguageWords(Language, Context());
  TSourceOptions options;
  options.Threads = threads;
  TReusedChunk out;
  for (auto _ : state)
    RenderCode(Language, source, *words, style, out, options);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
  state.counters["output_x_source"] =
      static_cast<double>(out.Size()) / static_cast<double>(state.iterations() * source.size());
}

template <TLanguage Language>
void BM_Highlight(benchmark::State& state) {
  HighlightIntoChunk<Language>(state, 1);
}

template <TLanguage Language>
void BM_HighlightStandIns(benchmark::State& state) {
  HighlightIntoChunk<Language>(state, 1, true);
}

// The same on several threads, a piece each, as the command line renders one
// large file (on up to eight threads); the pieces are copied into the chunk in
// order.
template <TLanguage Language>
void BM_HighlightOnThreads(benchmark::State& state) {
  HighlightIntoChunk<Language>(state, static_cast<unsigned>(state.range(0)));
}

// A small file: what a conversion costs besides the text itself, such as
// reading the word lists, which happens at every conversion.
void BM_ConvertSmallCFile(benchmark::State& state) {
  static const std::string source = bench::GenerateC(2048);
  for (auto _ : state)
    benchmark::DoNotOptimize(ConvertCCode(source, kCStyle, Context()).data());
}

void BM_ConvertSmallPascalFile(benchmark::State& state) {
  static const std::string source = bench::GeneratePascal(2048);
  for (auto _ : state)
    benchmark::DoNotOptimize(ConvertPascalCode(source, kPascalStyle, Context()).data());
}

BENCHMARK(BM_ConvertSmallCFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertSmallPascalFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertCCode)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ConvertPascalCode)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_RenderCode<TLanguage::C>)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_RenderCode<TLanguage::Delphi>)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Highlight<TLanguage::C>)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Highlight<TLanguage::Delphi>)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_HighlightStandIns<TLanguage::C>)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_HighlightStandIns<TLanguage::Delphi>)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_HighlightOnThreads<TLanguage::C>)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK(BM_HighlightOnThreads<TLanguage::Delphi>)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK(BM_RenderCodeMore<TLanguage::C>)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_RenderCodeMore<TLanguage::Delphi>)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace quillmar

BENCHMARK_MAIN();
