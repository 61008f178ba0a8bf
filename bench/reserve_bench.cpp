// SPDX-License-Identifier: MIT
// Writing a large new file through TDescriptorSink, as the command line
// writes its output: with no block reservation, with the reservation step by
// step ahead of the writes (ReserveAhead), and with the whole size reserved
// at once. Best time of five for each size, in a folder given (default: the
// temporary folder), which should be on the disk the outputs go to, not on
// tmpfs.
//   reserve_bench [FOLDER [MB ...]]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/byte_sink.h"
#include "base/system.h"

namespace {

enum class TReserve { None, Ahead, Whole };

double WriteOnce(const std::filesystem::path& path, std::size_t bytes, TReserve reserve) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::string piece(4096, 'x');
  for (std::size_t i = 0; i < piece.size(); i += 61)
    piece[i] = '\n';
  const auto start = std::chrono::steady_clock::now();
  {
    quillmar::TDescriptorSink sink(fd);
    if (reserve == TReserve::Ahead)
      sink.ReserveAhead();
    else if (reserve == TReserve::Whole)
      quillmar::ReserveFileSpace(fd, 0, bytes);
    for (std::size_t written = 0; written < bytes; written += piece.size())
      sink.Write(piece);
    sink.Finish();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::close(fd);
  std::filesystem::remove(path);
  ::sync();
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
  std::vector<std::size_t> sizes_mb;
  for (int i = 2; i < argc; ++i)
    sizes_mb.push_back(static_cast<std::size_t>(std::atoll(argv[i])));
  if (sizes_mb.empty())
    sizes_mb = {100, 250, 500};
  const std::filesystem::path path = folder / ("reserve_bench-" + std::to_string(::getpid()));
  std::printf("%8s %12s %12s %12s\n", "MB", "none ms", "ahead ms", "whole ms");
  for (std::size_t mb : sizes_mb) {
    const std::size_t bytes = mb << 20;
    double best[3] = {1e9, 1e9, 1e9};
    // Interleaved, so that a slow moment of the disk falls on each alike.
    for (int round = 0; round < 5; ++round)
      for (int mode = 0; mode < 3; ++mode)
        best[mode] = std::min(best[mode], WriteOnce(path, bytes, static_cast<TReserve>(mode)));
    std::printf("%8zu %12.1f %12.1f %12.1f\n", mb, best[0] * 1e3, best[1] * 1e3, best[2] * 1e3);
  }
}
