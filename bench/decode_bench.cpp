// Decoding a 6000 x 4000 JPEG at full size (batch renders and the first
// preview of a photo) and at 1/2 scale (later previews, 1200-pixel box).

#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/bench_photo.h"
#include "imaging/decode.h"
#include "imaging/jpeg_writer.h"
#include "imaging/photo_file.h"

namespace ovanta {
namespace {

const std::filesystem::path& photo_path() {
    static const std::filesystem::path path = [] {
        const auto file = std::filesystem::temp_directory_path() / "ovanta-bench-6000x4000.jpg";
        write_jpeg(file, bench::photo_like(6000, 4000, 3), {});
        return file;
    }();
    return path;
}

void BM_DecodeFull(benchmark::State& state) {
    const PhotoFile photo = open_photo(photo_path());
    for (auto _ : state) benchmark::DoNotOptimize(decode_photo(photo));
}
BENCHMARK(BM_DecodeFull)->Unit(benchmark::kMillisecond);

void BM_DecodeHalfScale(benchmark::State& state) {
    const PhotoFile photo = open_photo(photo_path());
    DecodeOptions options;
    options.reduce_to_box = 1200;
    for (auto _ : state) benchmark::DoNotOptimize(decode_photo(photo, options));
}
BENCHMARK(BM_DecodeHalfScale)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ovanta
