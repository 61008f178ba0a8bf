// SPDX-License-Identifier: MIT
#pragma once

// What the fuzz targets share: taking an input apart, a scratch folder, and
// reporting a broken property so that libFuzzer keeps the input.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace quillmar::fuzz {

// Reads an input front to back: single bytes, texts with a length byte in
// front, and whatever is left. Past the end everything reads as zero or empty,
// so every input is a valid one.
class TInput {
 public:
  TInput(const std::uint8_t* data, std::size_t size)
      : FRest(reinterpret_cast<const char*>(data), size) {}

  std::uint8_t Byte() {
    if (FRest.empty())
      return 0;
    auto value = static_cast<std::uint8_t>(FRest.front());
    FRest.remove_prefix(1);
    return value;
  }

  // A length byte (cut to below limit), then that many bytes.
  std::string Text(std::size_t limit = 256) {
    std::size_t size = Byte() % limit;
    size = size < FRest.size() ? size : FRest.size();
    std::string text(FRest.substr(0, size));
    FRest.remove_prefix(size);
    return text;
  }

  std::string Rest() {
    std::string rest(FRest);
    FRest = {};
    return rest;
  }

 private:
  std::string_view FRest;
};

// Shows bytes readably in a report: printable ASCII as it is, the rest as \xNN.
inline std::string Printable(std::string_view bytes, std::size_t limit = 2000) {
  std::string shown;
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      shown += code;
    }
  }
  if (bytes.size() > limit)
    shown += "...";
  return shown;
}

// Printable between quotation marks. Built by appending: a short literal put
// before a temporary string is inserted at its front, which GCC 12 takes for
// an overlapping copy (-Wrestrict) once it is inlined.
inline std::string QuotedPrintable(std::string_view bytes) {
  std::string quoted = "\"";
  quoted += Printable(bytes);
  quoted += '"';
  return quoted;
}

// A broken property: says which and stops, so that libFuzzer saves the input.
[[noreturn]] inline void Violation(const std::string& what) {
  std::fprintf(stderr, "\n*** property violated: %s\n", what.c_str());
  std::abort();
}

// The message is only built when the property fails.
#define QUILLMAR_FUZZ_CHECK(holds, what) \
  do {                                   \
    if (!(holds))                        \
      ::quillmar::fuzz::Violation(what); \
  } while (false)

// A folder of the fuzzer's own, made on first use and removed when the
// process ends normally. In memory where there is a place for that: files are
// written with fsync, which on a disk costs more than the rest of a run.
inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path base = ::access("/dev/shm", W_OK) == 0
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string name = (base / "quillmar-fuzz-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr)
      Violation("cannot make a scratch folder");
    static std::filesystem::path made;
    made = name;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return std::filesystem::path(name);
  }();
  return folder;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file)
    Violation("cannot write " + path.string());
}

}  // namespace quillmar::fuzz
