#include "cli/interrupts.h"

#include <csignal>

namespace ovanta::cli {
namespace {

Interruption* current = nullptr;

// Only async-signal-safe work here: lock-free atomics, signal() and raise().
extern "C" void on_interrupt(int signal_number) {
    int expected = 0;
    if (!current->signal_number.compare_exchange_strong(expected, signal_number)) {
        // Asked again while stopping: the user wants out now.
        std::signal(signal_number, SIG_DFL);
        std::raise(signal_number);
        return;
    }
    current->stop.request();
}

constexpr int HANDLED[] = {SIGINT, SIGTERM,
#if defined(SIGHUP)
                           SIGHUP
#endif
};

}  // namespace

void handle_interruptions(Interruption& interruption) {
    current = &interruption;
#if defined(SIGPIPE)
    std::signal(SIGPIPE, SIG_IGN);
#endif
#if defined(_WIN32)
    for (const int signal_number : HANDLED) std::signal(signal_number, on_interrupt);
#else
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume, so no read or write fails for it.
    action.sa_flags = SA_RESTART;
    for (const int signal_number : HANDLED) {
        // A signal the caller ignores stays ignored (nohup, a background job
        // started by a non-interactive shell).
        struct sigaction previous {};
        if (sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(signal_number, &action, nullptr);
    }
#endif
}

void end_like_the_signal(const Interruption& interruption) {
    const int signal_number = interruption.signal_number.load();
    if (signal_number == 0) return;
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

}  // namespace ovanta::cli
