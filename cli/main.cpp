/*
 * Connects the process to run_cli: signal handling first, then the arguments after the program
 * name and the standard streams; a recorded signal decides how the process ends.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/interrupts.h"

#if defined(_WIN32)
#include <io.h>
#define OVANTA_ISATTY _isatty
#else
#include <unistd.h>
#define OVANTA_ISATTY isatty
#endif

int main(int argc, char** argv) {
    static ovanta::cli::Interruption interruption;
    ovanta::cli::handle_interruptions(interruption);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ovanta::cli::Console console{std::cout, std::cerr, OVANTA_ISATTY(2) != 0, &interruption,
                                       &std::cin};
    const int status = ovanta::cli::run_cli(args, console);
    // Flushed first because ending by a signal's default action skips flushing buffered output.
    std::cout.flush();
    std::cerr.flush();
    ovanta::cli::end_like_the_signal(interruption);
    return status;
}
