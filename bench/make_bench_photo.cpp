// Writes the benchmarks' stand-in photo as a JPEG, for the whole-process
// comparisons in bench/compare-tools.sh: make_bench_photo OUT.jpg [W H]

#include <cstdlib>
#include <iostream>

#include "bench/bench_photo.h"
#include "imaging/jpeg_writer.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::cerr << "usage: make_bench_photo OUT.jpg [WIDTH HEIGHT]\n";
        return 2;
    }
    const int width = argc == 4 ? std::atoi(argv[2]) : 6000;
    const int height = argc == 4 ? std::atoi(argv[3]) : 4000;
    ovanta::write_jpeg(argv[1], ovanta::bench::photo_like(width, height, 3), {});
    return 0;
}
