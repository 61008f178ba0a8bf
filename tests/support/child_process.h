// SPDX-License-Identifier: MIT
#pragma once

// A piece of a test run in a process of its own, for what ends a process: a
// signal, a fault, a file-size limit. The child tells when it has got as far
// as the test wants (Ready) and reports through its exit status; the test
// signals it and reads how it ended.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace quillmar::test {

class TChild {
 public:
  // work runs in the child, which then ends with the status it returns (an
  // exception ends it with 100). Inside, Ready() tells the test.
  explicit TChild(const std::function<int()>& work) {
    int ends[2] = {-1, -1};
    if (::pipe(ends) != 0)
      return;
    FPid = ::fork();
    if (FPid == 0) {
      ::close(ends[0]);
      ReadyFd() = ends[1];
      int status = 100;
      try {
        status = work();
      } catch (...) {
      }
      ::_exit(status);
    }
    ::close(ends[1]);
    FReady = ends[0];
  }
  ~TChild() {
    if (FPid > 0 && !FEnded) {
      ::kill(FPid, SIGKILL);
      Wait();
    }
    if (FReady >= 0)
      ::close(FReady);
  }
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;

  bool Started() const { return FPid > 0; }
  // In the child: the test may go on.
  static void Ready() { [[maybe_unused]] ssize_t written = ::write(ReadyFd(), "r", 1); }
  // Waits for the child's Ready; false when it ended without it.
  bool WaitReady() {
    char byte = 0;
    return ::read(FReady, &byte, 1) == 1;
  }
  void Send(int signal) const { ::kill(FPid, signal); }
  // The wait status once the child has ended.
  int Wait() {
    int status = 0;
    while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
    }
    FEnded = true;
    return status;
  }

 private:
  static int& ReadyFd() {
    static int fd = -1;
    return fd;
  }

  pid_t FPid = -1;
  int FReady = -1;
  bool FEnded = false;
};

// How a wait status reads in a failure message.
inline std::string StatusText(int status) {
  if (WIFSIGNALED(status))
    return "killed by " + std::string(::strsignal(WTERMSIG(status)));
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace quillmar::test
