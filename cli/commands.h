#ifndef OVANTA_CLI_COMMANDS_H_
#define OVANTA_CLI_COMMANDS_H_

#include <ostream>
#include <string>
#include <vector>

namespace ovanta::cli {

// Exit statuses of ovanta-frame.
inline constexpr int EXIT_ALL_FRAMED = 0;
inline constexpr int EXIT_SOME_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;

struct Console {
    std::ostream& out;
    std::ostream& err;
    bool err_is_terminal = false;  // draw a progress bar on `err`
};

// Runs ovanta-frame with `args` (without the program name) and returns its
// exit status. Results go to console.out; failures, progress and the summary
// to console.err.
int run_cli(const std::vector<std::string>& args, const Console& console);

}  // namespace ovanta::cli

#endif  // OVANTA_CLI_COMMANDS_H_
