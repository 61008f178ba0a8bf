// SPDX-License-Identifier: MIT
#include "base/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cstddef>

#include "base/source_file.h"
#include "base/text_file.h"

namespace quillmar {

namespace {

// The actions in force before ours, to end the program under.
struct TPreviousAction {
  bool Saved = false;
  struct sigaction Action {};
};
TPreviousAction g_previous[NSIG];

bool IsFault(int signal) {
  return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL ||
         signal == SIGTRAP || signal == SIGSYS;
}

void RestorePrevious(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  const bool saved = signal > 0 && signal < NSIG && g_previous[signal].Saved;
  ::sigaction(signal, saved ? &g_previous[signal].Action : &fallback, nullptr);
}

extern "C" QUILLMAR_SIGNAL_HANDLER void OnEndingSignal(int signal, siginfo_t* info, void*) {
  // A source file cut short under its mapping: an error of that file, found
  // at the end of its conversion, not the end of the program.
  if (signal == SIGBUS && info != nullptr && HandleSourceFault(info->si_addr))
    return;
  // A fault of the program's own: once the temporaries are gone, the
  // instruction runs again under the old action, which ends the program
  // with the fault's own details (a core, a sanitizer's report).
  if (IsFault(signal) && info != nullptr && info->si_code > 0) {
    RemoveTemporaryFilesAtExit();
    RestorePrevious(signal);
    return;
  }
  EndBySignal(signal);
}

// A handler on a stack of its own, for a fault that comes of a stack that
// ran out.
void GiveThisThreadASignalStack() {
  static char stack[64 * 1024];
  stack_t current{};
  if (::sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE))
    return;
  stack_t own{};
  own.ss_sp = stack;
  own.ss_size = sizeof stack;
  ::sigaltstack(&own, nullptr);
}

}  // namespace

QUILLMAR_SIGNAL_HANDLER void EndBySignal(int signal) noexcept {
  RemoveTemporaryFilesAtExit();
  RestorePrevious(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  // The action before ours did not end the program: end it as a shell
  // reports a death by that signal.
  ::_exit(128 + signal);
}

void EndCleanlyOnSignals(void (*ask_to_end)(int signal)) {
  GiveThisThreadASignalStack();
  ::signal(SIGXFSZ, SIG_IGN);

  int signals[NSIG];
  std::size_t count = 0;
  for (int signal : {SIGHUP,    SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                     SIGFPE,    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                     SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSYS})
    signals[count++] = signal;
  for (int signal = SIGRTMIN; signal <= SIGRTMAX && count < NSIG; ++signal)
    signals[count++] = signal;

  // Each action is set and the one before read in one call, the signals held
  // off meanwhile: one that was ignored gets its SIG_IGN back before it could
  // be taken, and setting SIG_IGN drops any of it that came meanwhile. Half
  // the calls of a look first, which were a twentieth of a small conversion.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &before);
  for (std::size_t i = 0; i < count; ++i) {
    const int signal = signals[i];
    struct sigaction action {};
    // Every other signal waits while the temporaries go.
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK;
    const bool asks =
        ask_to_end != nullptr && (signal == SIGTERM || signal == SIGINT || signal == SIGHUP);
    if (asks) {
      action.sa_handler = ask_to_end;
      action.sa_flags |= SA_RESTART;
    } else {
      action.sa_sigaction = OnEndingSignal;
      action.sa_flags |= SA_SIGINFO;
    }
    struct sigaction old {};
    if (::sigaction(signal, &action, &old) != 0)
      continue;
    if (old.sa_handler == SIG_IGN)
      ::sigaction(signal, &old, nullptr);
    else
      g_previous[signal] = {true, old};
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace quillmar
