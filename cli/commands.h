#ifndef OVANTA_CLI_COMMANDS_H_
#define OVANTA_CLI_COMMANDS_H_

#include <atomic>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "framing/batch.h"

namespace ovanta::cli {

// Exit statuses of ovanta-frame. A run ended by a signal ends by that signal
// (run_cli returns 128 + its number).
inline constexpr int EXIT_ALL_FRAMED = 0;
inline constexpr int EXIT_SOME_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;

// Photos rendered at once never exceed this, whatever -j asks: each holds a
// full-size photo in memory.
inline constexpr int MAX_JOBS = 64;

// How a run learns that it must end early: the program's signal handlers
// record the signal and request the stop. Safe to set from a signal handler.
struct Interruption {
    BatchStop stop;
    std::atomic<int> signal_number{0};
};

struct Console {
    std::ostream& out;
    std::ostream& err;
    bool err_is_terminal = false;          // draw a progress bar on `err`
    Interruption* interruption = nullptr;  // none: the run is never stopped
    std::istream* in = nullptr;            // read by "--files-from -"; none: cannot be read
};

// Runs ovanta-frame with `args` (without the program name) and returns its
// exit status. Results go to console.out; failures, progress and the summary
// to console.err. Output that cannot be written (a closed pipe) changes
// nothing about the framing or the status.
int run_cli(const std::vector<std::string>& args, const Console& console);

}  // namespace ovanta::cli

#endif  // OVANTA_CLI_COMMANDS_H_
