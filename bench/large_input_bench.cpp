// SPDX-License-Identifier: MIT
// Whole conversions of very large generated sources: C/C++ and Delphi, code
// only and a whole page, at 10, 50 and 100 MB (or the sizes in MB given as
// arguments), into memory as the window converts and streamed to a file as the
// command line does. Reports the best time of three, the speed, and the peak
// resident memory of the conversion, its source included, as a multiple of
// the source size; to a file also on eight threads.
//   large_input_bench [MB ...]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/byte_sink.h"
#include "bench/resident_memory.h"
#include "bench/source_generator.h"
#include "convert/converter.h"
#include "highlight/highlight_context.h"
#include "settings/preference_values.h"

namespace quillmar {
namespace {

class TQuietHost : public TConvertHost {
 public:
  void ShowStatus(const std::string&) override {}
  void ProcessPendingMessages() override {}
  void ShowMessage(const std::string& text) override {
    std::fprintf(stderr, "message: %s\n", text.c_str());
    std::exit(1);
  }
};

struct TResult {
  double Seconds;
  double PeakTimesSource;
  double OutputTimesSource;
};

// to_file: streamed to a file in the temporary folder, as the command line
// writes; else into memory, as the window converts.
TResult ConvertOnce(std::string source, const TConvertChoices& choices, bool to_file) {
  const TPreferenceValues preferences;
  TQuietHost host;
  const double size = static_cast<double>(source.size());
  const std::string path =
      (std::filesystem::temp_directory_path() / "quillmar-large.html").string();
  const int fd = to_file ? ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600) : -1;
  const long long before = bench::ResidentBytes("VmRSS:");
  bench::ResetPeakResident();
  const auto start = std::chrono::steady_clock::now();
  std::uint64_t output = 0;
  if (to_file) {
    TDescriptorSink sink(fd);
    Convert(std::string_view(source), choices, preferences, host, sink);
    sink.Flush();
    output = sink.Size();
  } else {
    Convert(source, choices, preferences, host);
    output = source.size();
  }
  const auto stop = std::chrono::steady_clock::now();
  // The source was resident before and is taken over by the conversion.
  const long long peak = bench::ResidentBytes("VmHWM:") - before + static_cast<long long>(size);
  if (to_file) {
    ::close(fd);
    ::unlink(path.c_str());
  }
  return {std::chrono::duration<double>(stop - start).count(), static_cast<double>(peak) / size,
          static_cast<double>(output) / size};
}

}  // namespace
}  // namespace quillmar

int main(int argc, char** argv) {
  using namespace quillmar;
  std::vector<std::size_t> sizes_mb;
  for (int i = 1; i < argc; ++i)
    sizes_mb.push_back(static_cast<std::size_t>(std::atoll(argv[i])));
  if (sizes_mb.empty())
    sizes_mb = {10, 50, 100};

  struct TCase {
    const char* Name;
    TLanguage Language;
    bool CodeOnly;
    bool ToFile;
    unsigned Threads = 1;
  };
  const TCase cases[] = {
      {"C/C++  code only", TLanguage::C, true, false},
      {"C/C++  page", TLanguage::C, false, false},
      {"Delphi code only", TLanguage::Delphi, true, false},
      {"Delphi page", TLanguage::Delphi, false, false},
      {"C/C++  page, to file", TLanguage::C, false, true},
      {"Delphi page, to file", TLanguage::Delphi, false, true},
      // As the command line converts one large file: in pieces on threads.
      {"C/C++  page, 8 thr.", TLanguage::C, false, true, 8},
      {"Delphi page, 8 thr.", TLanguage::Delphi, false, true, 8},
  };

  // The first conversion of a process also pays for growing its heap; that
  // is left out of the figures.
  {
    TConvertChoices warm_up;
    warm_up.DataFolders = DefaultDataFolder();
    ConvertOnce(bench::GenerateC(sizes_mb.front() << 20), warm_up, false);
  }

  std::printf("%-22s %7s %9s %8s %12s %12s\n", "conversion", "MB", "ms", "MB/s", "peak/source",
              "output/src");
  for (const TCase& test : cases) {
    TConvertChoices choices;
    choices.Language = test.Language;
    choices.Format = TOutputFormat::Html401;  // a page with a style sheet
    choices.CodeOnly = test.CodeOnly;
    choices.Threads = test.Threads;
    choices.DataFolders = DefaultDataFolder();
    for (std::size_t mb : sizes_mb) {
      const std::size_t size = mb << 20;
      const std::string source =
          test.Language == TLanguage::C ? bench::GenerateC(size) : bench::GeneratePascal(size);
      // The best of three: other work on the machine only ever adds time.
      TResult result = ConvertOnce(source, choices, test.ToFile);
      for (int again = 0; again < 2; ++again) {
        const TResult next = ConvertOnce(source, choices, test.ToFile);
        if (next.Seconds < result.Seconds)
          result = next;
      }
      std::printf("%-22s %7zu %9.0f %8.1f %12.2f %12.2f\n", test.Name, mb, result.Seconds * 1000,
                  static_cast<double>(mb) / result.Seconds, result.PeakTimesSource,
                  result.OutputTimesSource);
      std::fflush(stdout);
    }
  }
  return 0;
}
