// Decoding a 6000 x 4000 JPEG at full size (batch renders and the first
// preview of a photo) and at 1/2 scale (later previews, 1200-pixel box), and a
// 6000 x 4000 CMYK JPEG with and without converting it through its embedded
// profile (plus building that conversion alone).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "bench/bench_photo.h"
#include "colour/profile_conversion.h"
#include "formats/decode.h"
#include "formats/jpeg_writer.h"
#include "formats/photo_file.h"
#include "tests/support/fixtures.h"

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

// Adobe-style CMYK of the stand-in photo, with or without the test CMYK
// profile embedded.
const std::filesystem::path& cmyk_path(bool with_profile) {
    static const auto write = [](bool profile) {
        const auto file = std::filesystem::temp_directory_path() /
                          (profile ? "ovanta-bench-cmyk-profile.jpg" : "ovanta-bench-cmyk.jpg");
        testing::JpegFixture fixture;
        fixture.kind = testing::JpegKind::cmyk;
        if (profile) fixture.icc_profile = testing::make_icc_profile(testing::TestProfile::cmyk);
        testing::write_test_jpeg(file, bench::photo_like(6000, 4000, 3), fixture);
        return file;
    };
    static const std::filesystem::path plain = write(false);
    static const std::filesystem::path profiled = write(true);
    return with_profile ? profiled : plain;
}

void BM_DecodeCmyk(benchmark::State& state) {
    const PhotoFile photo = open_photo(cmyk_path(false));
    for (auto _ : state) benchmark::DoNotOptimize(decode_photo(photo));
}
BENCHMARK(BM_DecodeCmyk)->Unit(benchmark::kMillisecond);

void BM_DecodeCmykThroughProfile(benchmark::State& state) {
    const PhotoFile photo = open_photo(cmyk_path(true));
    for (auto _ : state) benchmark::DoNotOptimize(decode_photo(photo));
}
BENCHMARK(BM_DecodeCmykThroughProfile)->Unit(benchmark::kMillisecond);

// The conversion alone, on the photo's own CMYK rows as the decoder gives
// them (the helper thread's share of BM_DecodeCmykThroughProfile).
void BM_ConvertCmykRows(benchmark::State& state) {
    const auto profile = testing::make_icc_profile(testing::TestProfile::cmyk);
    const auto conversion = CmykToSrgb::create(profile, true, 3);
    // Plain ink arithmetic turned back: the stand-in photo's colours as ink.
    const Image photo = bench::photo_like(6000, 4000, 3);
    std::vector<std::uint8_t> ink(static_cast<std::size_t>(photo.width()) * 4 * 64);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(photo.width()) * 3);
    for (auto _ : state) {
        for (int band = 0; band < photo.height(); band += 64) {
            state.PauseTiming();
            for (int y = 0; y < 64 && band + y < photo.height(); ++y) {
                const std::uint8_t* p = photo.row(band + y);
                std::uint8_t* q = ink.data() + static_cast<std::size_t>(y) * photo.width() * 4;
                for (int x = 0; x < photo.width(); ++x, p += 3, q += 4) {
                    const int k = std::max({p[0], p[1], p[2]});
                    for (int c = 0; c < 3; ++c)
                        q[c] = static_cast<std::uint8_t>(k == 0 ? 0 : p[c] * 255 / k);
                    q[3] = static_cast<std::uint8_t>(k);
                }
            }
            state.ResumeTiming();
            for (int y = 0; y < 64 && band + y < photo.height(); ++y) {
                conversion->convert(ink.data() + static_cast<std::size_t>(y) * photo.width() * 4,
                                    rgb.data(), photo.width());
            }
        }
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(BM_ConvertCmykRows)->Unit(benchmark::kMillisecond);

void BM_BuildCmykConversion(benchmark::State& state) {
    const auto profile = testing::make_icc_profile(testing::TestProfile::cmyk);
    for (auto _ : state) benchmark::DoNotOptimize(CmykToSrgb::create(profile, true, 3));
}
BENCHMARK(BM_BuildCmykConversion)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ovanta
