// Writes the bad-input corpus into a folder, for trying ovanta-frame (or a
// decoder under a debugger) on it by hand:
//   make_bad_inputs DIR && ovanta-frame DIR -o OUT
#include <cstdio>
#include <exception>

#include "tests/support/bad_inputs.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_bad_inputs DIR\n");
        return 2;
    }
    try {
        for (const auto& input : ovanta::testing::write_bad_input_corpus(argv[1]))
            std::printf("%-22s %s\n", input.file.c_str(), input.note.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_bad_inputs: %s\n", error.what());
        return 1;
    }
    return 0;
}
