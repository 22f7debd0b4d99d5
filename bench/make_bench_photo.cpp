// Writes the benchmarks' stand-in photo, for the whole-process comparisons in
// bench/compare-tools.sh and bench/compare-formats.sh:
//   make_bench_photo OUT [W H]
// OUT's name says the format: .jpg, .heic (HEVC at quality 50, as phones
// store photos), .webp (lossy, quality 95), .tif (uncompressed) or .lzw.tif.

#include <cstdlib>
#include <iostream>
#include <string>

#include "bench/bench_photo.h"
#include "formats/jpeg_writer.h"
#include "tests/support/format_fixtures.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::cerr << "usage: make_bench_photo OUT.jpg [WIDTH HEIGHT]\n";
        return 2;
    }
    const int width = argc == 4 ? std::atoi(argv[2]) : 6000;
    const int height = argc == 4 ? std::atoi(argv[3]) : 4000;
    const std::string out = argv[1];
    const auto ends_with = [&](const std::string& tail) {
        return out.size() >= tail.size() &&
               out.compare(out.size() - tail.size(), tail.size(), tail) == 0;
    };
    const ovanta::Image photo = ovanta::bench::photo_like(width, height, 3);
    namespace t = ovanta::testing;
    if (ends_with(".heic")) {
        t::HeifFixture options;
        options.quality = 50;
        t::write_test_heif(out, photo, options);
    } else if (ends_with(".webp")) {
        t::WebpFixture options;
        options.lossless = false;
        t::write_test_webp(out, photo, options);
    } else if (ends_with(".tif")) {
        t::TiffFixture options;
        options.compression =
            ends_with(".lzw.tif") ? t::TiffCompression::lzw : t::TiffCompression::none;
        options.rows_per_strip = 64;
        t::write_test_tiff(out, photo, options);
    } else {
        ovanta::write_jpeg(out, photo, {});
    }
    return 0;
}
