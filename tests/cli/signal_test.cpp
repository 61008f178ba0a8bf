// SPDX-License-Identifier: MIT
// How quillmar-convert ends halfway through a result, by a signal or at the
// file-size limit: never with a target half written, never with one of its
// temporaries left behind.
#include <sys/resource.h>

#include <chrono>
#include <thread>

#include "tests/cli/cli_test_support.h"

namespace quillmar::cli_test {
namespace {

// A source whose result takes long enough to write that the test catches
// the program at it.
std::string LargeSource() {
  const std::string line = "int main(int argc, char** argv) { return argc > 1 ? 42 : 0; } // x\n";
  std::string text;
  while (text.size() < (16u << 20))
    text += line;
  return text;
}

// quillmar-convert started with the arguments in folder, its streams on
// /dev/null but for standard error (to err), under a file-size limit if one
// is given.
pid_t Start(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
            const std::filesystem::path& err, rlim_t file_limit = RLIM_INFINITY) {
  std::vector<std::string> text{kConvertExe.string()};
  text.insert(text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : text)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    const rlimit size{file_limit, file_limit};
    ::setrlimit(RLIMIT_FSIZE, &size);
    const int null = ::open("/dev/null", O_RDWR);
    const int error = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (null < 0 || error < 0 || ::chdir(folder.c_str()) != 0)
      ::_exit(120);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(error, 2);
    ::execv(argv[0], argv.data());
    ::_exit(121);
  }
  return pid;
}

std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Whether the result is being written: a new name in the folder, or the
// target no longer as it was.
bool WriteBegun(const std::filesystem::path& folder, const std::vector<std::string>& before,
                const std::filesystem::path& target, std::uintmax_t old_size) {
  std::error_code error;
  return Names(folder) != before || std::filesystem::file_size(target, error) != old_size;
}

// Each signal that ends the program, whether the target is replaced or (with
// a second name) written in place: the program ends by it, the target holds
// the old text under every name, and no temporary is left.
TEST(CliSignals, EndTheProgramWithTheOldTargetAndNoTemporary) {
  TTempFolder folder;
  folder.Write("a.c", LargeSource());
  const std::string old_text = "the whole old text";
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU}) {
    for (const bool in_place : {false, true}) {
      SCOPED_TRACE(std::string(::strsignal(signal)) + (in_place ? ", in place" : ""));
      const auto target = folder.Write("out/a.html", old_text);
      if (in_place)
        std::filesystem::create_hard_link(target, folder / "out" / "other.html");
      const auto before = Names(folder / "out");
      const pid_t pid = Start(folder.Path(), {"-o", "out/a.html", "a.c"}, folder / "err");
      ASSERT_GT(pid, 0);
      // Held still as soon as it writes, so that the signal comes halfway.
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!WriteBegun(folder / "out", before, target, old_text.size()) &&
             std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      ::kill(pid, SIGSTOP);
      ::kill(pid, signal);
      ::kill(pid, SIGCONT);
      int status = 0;
      ::waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
          << (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status)) : "");
      EXPECT_EQ(Names(folder / "out"), before);
      const std::string now = folder.Read("out/a.html");
      EXPECT_TRUE(now == old_text) << now.size() << " bytes: " << now.substr(0, 40);
      std::filesystem::remove_all(folder / "out");
    }
  }
}

// The file-size limit reached (ulimit -f) is an error of that file: reported,
// the old target kept, no temporary left, and the program not killed.
TEST(CliSignals, FileSizeLimitIsAnErrorOfTheFile) {
  TTempFolder folder;
  folder.Write("a.c", std::string(256 << 10, 'x') + "\n");
  for (const bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "in place" : "replaced");
    folder.Write("out/a.html", "old");
    if (in_place)
      std::filesystem::create_hard_link(folder / "out" / "a.html", folder / "out" / "other.html");
    const auto before = Names(folder / "out");
    const pid_t pid = Start(folder.Path(), {"-o", "out/a.html", "a.c"}, folder / "err", 64 << 10);
    ASSERT_GT(pid, 0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1)
        << (WIFSIGNALED(status) ? ::strsignal(WTERMSIG(status)) : "");
    const std::string err = folder.Read("err");
    EXPECT_NE(err.find("out/a.html"), std::string::npos) << err;
    EXPECT_NE(err.find("File too large"), std::string::npos) << err;
    EXPECT_EQ(Names(folder / "out"), before);
    EXPECT_EQ(folder.Read("out/a.html"), "old");
    std::filesystem::remove_all(folder / "out");
  }
}

}  // namespace
}  // namespace quillmar::cli_test
