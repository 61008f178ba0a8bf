// SPDX-License-Identifier: MIT
// A source that changes while it is converted: cut short under its mapping,
// or written to. Its conversion fails with a message, and nothing it made is
// taken for its result; the program goes on.
#include <fcntl.h>
#include <unistd.h>

#include <thread>

#include "tests/cli/cli_test_support.h"

namespace quillmar::cli_test {
namespace {

TEST(CliChangedSource, ASourceChangedWhileItIsReadFailsThatFileAlone) {
  TTempFolder folder;
  std::string text;
  while (text.size() < (40u << 20))
    text += "int f(int a) { return a; } /* x */ \"s\";\r\n";
  struct {
    const char* what;
    bool cut;  // else a part is written over, the size kept
  } cases[] = {{"cut short", true}, {"written to", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path source = folder.Write("big.c", text);
    folder.Write("small.c", "int x;\r\n");
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // The result is read as it comes; once some of it has, the source
    // changes under the conversion, which by then has looked it through.
    std::size_t read_bytes = 0;
    std::thread reader([&] {
      char buffer[1 << 16];
      bool changed = false;
      for (;;) {
        const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
        if (got <= 0)
          break;
        read_bytes += static_cast<std::size_t>(got);
        if (!changed) {
          changed = true;
          if (c.cut) {
            std::filesystem::resize_file(source, 1000);
          } else {
            const int fd = ::open(source.c_str(), O_WRONLY);
            const std::string garbage(1 << 20, '\x01');
            [[maybe_unused]] ssize_t written =
                ::pwrite(fd, garbage.data(), garbage.size(), 30 << 20);
            ::close(fd);
          }
        }
      }
    });
    const TRunResult run =
        RunConvert({"-q", "-c", "-l", "c", source.string(), (folder / "small.c").string()},
                   {.Stdout = TStdout::Descriptor, .StdoutFd = ends[1]});
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    EXPECT_EQ(run.Signal, 0);
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_NE(run.Err.find("big.c\". It changed while it was read"), std::string::npos) << run.Err;
    EXPECT_GT(read_bytes, 0u);
  }
  // Into a file: the old result stays, and no temporary is left.
  const std::filesystem::path source = folder.Write("big.c", text);
  const std::filesystem::path result = folder.Write("big.html", "old result");
  std::thread cutter([&] {
    // Long enough for the conversion to have mapped it, short of its end.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::filesystem::resize_file(source, 1000);
  });
  const TRunResult run =
      RunConvert({"-q", "-c", "-l", "c", "-o", result.string(), source.string()});
  cutter.join();
  EXPECT_EQ(run.Signal, 0);
  if (run.Status == 1) {
    EXPECT_EQ(ReadTextFile(result), "old result");
  }
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    ++files;
  EXPECT_EQ(files, 3u);  // big.c, small.c, big.html
}

}  // namespace
}  // namespace quillmar::cli_test
