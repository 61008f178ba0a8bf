// SPDX-License-Identifier: MIT
#pragma once

namespace quillmar {

// How a program ends on a signal without leaving its temporaries behind. For
// each signal that would end it and can be caught (SIGHUP, SIGINT, SIGQUIT,
// SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
// SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGPOLL,
// SIGPWR, SIGSYS and the real-time signals) a handler removes the temporary
// files being written (RemoveTemporaryFilesAtExit) and ends the program by
// that signal, under the action it had before: the shell sees the status it
// would have seen, a fault still leaves its core. A signal ignored when the
// program starts (nohup, a background job) stays ignored. SIGXFSZ is
// ignored: a write past the file-size limit then fails with EFBIG, an error
// of that file, rather than ending the program.
//
// ask_to_end, when given, handles SIGTERM, SIGINT and SIGHUP instead, the
// signals that ask a program to end (kill, Ctrl+C, a logout), for a program
// that finishes what it has in hand first and then calls EndBySignal. It must
// be async-signal-safe.
void EndCleanlyOnSignals(void (*ask_to_end)(int signal) = nullptr);

// Marks a function that runs in a signal handler, ask_to_end among them.
// AddressSanitizer would have it ask, before each call that does not return,
// for the thread's stack bounds, which allocates: the signal may have come
// while this thread held the allocator's lock, and the program would wait
// for it forever.
#define QUILLMAR_SIGNAL_HANDLER __attribute__((no_sanitize_address))

// Removes the temporaries and ends the program by signal, under the action it
// had before EndCleanlyOnSignals. Async-signal-safe.
[[noreturn]] void EndBySignal(int signal) noexcept;

}  // namespace quillmar
