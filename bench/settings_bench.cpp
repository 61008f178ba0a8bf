// SPDX-License-Identifier: MIT
// Loading and saving the window's settings from an INI file of 1 to 32 MB,
// most of it sections of other programs, the window's own keys at the end:
// both should take time in proportion to the file's size. SetBytesProcessed
// gives the rate, which should stay the same from size to size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/ini_file.h"
#include "settings/main_choices.h"
#include "settings/preference_values.h"
#include "settings/settings_file.h"

namespace quillmar {
namespace {

// A folder of the benchmark's own, removed when it ends.
class TScratch {
 public:
  TScratch() {
    std::string name = (std::filesystem::temp_directory_path() / "quillmar-bench-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr)
      std::abort();
    FPath = name;
  }
  ~TScratch() {
    std::error_code error;
    std::filesystem::remove_all(FPath, error);
  }
  const std::filesystem::path& Path() const { return FPath; }

 private:
  std::filesystem::path FPath;
};

// Sections of a thousand keys each up to size bytes, then the window's.
std::string LargeIni(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; text.size() < size; ++i)
    text += i % 1000 == 0
                ? "[Section" + std::to_string(i / 1000) + "]\r\n"
                : "Key" + std::to_string(i) + "=value number " + std::to_string(i) + "\r\n";
  text += "[Main]\r\nInput=0\r\nHTML=1\r\n[Preference]\r\nCCodeColor=#123456\r\n";
  return text;
}

std::filesystem::path WriteIni(const TScratch& scratch, const std::string& text) {
  const std::filesystem::path path = scratch.Path() / "quillmar.ini";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  return path;
}

void BM_LoadSettings(benchmark::State& state) {
  const TScratch scratch;
  const std::string text = LargeIni(static_cast<std::size_t>(state.range(0)) << 20);
  const TIniFile ini(WriteIni(scratch, text));
  for (auto _ : state) {
    TMainChoices choices;
    TPreferenceValues preferences;
    LoadSettings(ini, choices, preferences);
    benchmark::DoNotOptimize(choices.Html.ItemIndex());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// A first save into the file: the window's keys changed, the rest kept.
void BM_SaveSettings(benchmark::State& state) {
  const TScratch scratch;
  const std::string text = LargeIni(static_cast<std::size_t>(state.range(0)) << 20);
  TMainChoices choices;
  choices.SetLineNumbers(true);
  TPreferenceValues preferences;
  for (auto _ : state) {
    state.PauseTiming();
    TIniFile ini(WriteIni(scratch, text));
    state.ResumeTiming();
    SaveSettings(ini, choices, preferences);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_LoadSettings)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSettings)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillmar

BENCHMARK_MAIN();
