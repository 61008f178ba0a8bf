// SPDX-License-Identifier: MIT
#pragma once

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace quillmar::bench {

// Resident memory in bytes from /proc/self/status: "VmRSS:" now, "VmHWM:" the
// peak since the last ResetPeakResident.
inline long long ResidentBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0)
      return std::atoll(line.c_str() + std::strlen(field)) * 1024;
  return 0;
}

// Large buffers come from the system and go back to it at once, as in a fresh
// process; otherwise the allocator keeps freed ones for the next round, and the
// peak of a round, measured from what is resident before it, misses them.
inline const bool kFreshBuffers = ::mallopt(M_MMAP_THRESHOLD, 1 << 20) == 1;

inline void ResetPeakResident() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace quillmar::bench
