#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"

#if defined(_WIN32)
#include <io.h>
#define OVANTA_ISATTY _isatty
#else
#include <unistd.h>
#define OVANTA_ISATTY isatty
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ovanta::cli::Console console{std::cout, std::cerr, OVANTA_ISATTY(2) != 0};
    return ovanta::cli::run_cli(args, console);
}
