/*
 * Checks the palette picker on synthetic RGB images whose exact colour counts are known. Each test
 * builds an image, either shuffled from given counts or filled with one colour, and compares
 * dominant_colors with select_dominant_colors over those counts, with a fixed palette, or with the
 * palette computed from a separate analysis sample. Large images go through palette_sample_job and
 * resample_regions before dominant_colors_of_sample, and that route must agree with
 * dominant_colors. The last test covers the inputs that must throw Error.
 */
#include "palette/dominant_colors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "core/error.h"
#include "pixels/image.h"

namespace ovanta {

// Unary plus promotes each uint8_t channel to int, so gtest prints numbers rather than characters.
void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "(" << +c.r << ", " << +c.g << ", " << +c.b << ")";
}

namespace {

// A width x height RGB image holding exactly `colors` (their pixel counts must
// sum to width x height), scattered in a fixed pseudo-random order so that no
// colour forms one block.
Image image_with_colors(int width, int height, const std::vector<ColorCandidate>& colors) {
    std::vector<Rgb> pixels;
    for (const ColorCandidate& c : colors)
        pixels.insert(pixels.end(), static_cast<std::size_t>(c.pixels), c.color);
    // The counts must fill the image exactly: for example, the 64-colour lattice sums to 10 x (1 +
    // ... + 64) = 20800 = 160 x 130.
    EXPECT_EQ(pixels.size(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Resizing keeps the buffer at exactly width x height even when the check above fails, so the
    // copy loop below never writes past the image.
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // A fixed seed gives the same shuffle on every run, so results are reproducible.
    std::mt19937 random(20240611);
    std::shuffle(pixels.begin(), pixels.end(), random);

    // Three interleaved channels per pixel, filled in row order from the shuffled list.
    Image image(width, height, 3);
    std::uint8_t* out = image.data();
    for (const Rgb& p : pixels) {
        *out++ = p.r;
        *out++ = p.g;
        *out++ = p.b;
    }
    return image;
}

// 64 colours on a 4 x 4 x 4 lattice, colour i covering 10 x (i + 1) pixels.
std::vector<ColorCandidate> lattice_colors() {
    std::vector<ColorCandidate> colors;
    for (int i = 0; i < 64; ++i) {
        // Steps 0..3 map to 15, 90, 165 and 240; for example, colour 5 is (90, 90, 15) with 60
        // pixels.
        const auto level = [](int step) { return static_cast<std::uint8_t>(15 + 75 * step); };
        colors.push_back({10 * (i + 1), Rgb{level(i % 4), level(i / 4 % 4), level(i / 16)}});
    }
    return colors;
}

// Images no larger than 420 x 420 with at most 64 colours are analysed as they
// stand and quantised exactly, so the palette is the selection over their
// exact colour counts.
TEST(DominantColors, SmallImageGivesTheSelectionOfItsExactColours) {
    struct Case {
        const char* name;
        int width;
        int height;
        std::vector<ColorCandidate> colors;
    };
    const std::vector<ColorCandidate> eight_entries = {
        {3000, {245, 245, 240}}, {2500, {20, 20, 25}},   {1500, {30, 35, 40}},
        {1200, {40, 90, 160}},   {900, {60, 120, 200}},  {600, {200, 40, 40}},
        {200, {120, 120, 120}},  {100, {246, 244, 241}},
    };
    // The two 420 cases sit on the size limit: 3000 + 1200 = 4200 = 420 x 10, and 100000 + 76400 =
    // 176400 = 420 x 420.
    const Case cases[] = {
        {"one pixel", 1, 1, {{1, {17, 140, 201}}}},
        {"eight colours", 100, 100, eight_entries},
        {"64 colours", 160, 130, lattice_colors()},
        {"exactly 420 wide", 420, 10, {{3000, {90, 140, 200}}, {1200, {255, 255, 255}}}},
        {"exactly 420 x 420", 420, 420, {{100000, {200, 30, 30}}, {76400, {250, 250, 250}}}},
    };
    for (const Case& c : cases) {
        const Image image = image_with_colors(c.width, c.height, c.colors);
        EXPECT_EQ(dominant_colors(image), select_dominant_colors(c.colors)) << c.name;
    }

    // Five colours out of eight, in the order returned, which is not by pixel count: (40, 90, 160)
    // has 1200 pixels but comes first.
    const Palette expected = {
        {40, 90, 160}, {30, 35, 40}, {200, 40, 40}, {245, 245, 240}, {120, 120, 120}};
    EXPECT_EQ(dominant_colors(image_with_colors(100, 100, eight_entries)), expected);
}

TEST(DominantColors, FlatImageOfAnySizeGivesItsColourFiveTimes) {
    struct Case {
        const char* name;
        int width;
        int height;
    };
    const Case cases[] = {
        {"small", 30, 20}, {"wider than 420", 1000, 300}, {"taller than 420", 200, 900}};
    const Rgb color{200, 30, 30};
    for (const Case& c : cases) {
        const Image image =
            Image::filled(c.width, c.height, 3, Rgba{color.r, color.g, color.b, 255});
        // A single colour fills every slot of the requested length: five by default, two when
        // asked for two.
        EXPECT_EQ(dominant_colors(image), Palette(5, color)) << c.name;
        EXPECT_EQ(dominant_colors(image, 2), Palette(2, color)) << c.name;
    }
}

// A caller that makes the analysis sample itself, in one pass with other
// reductions of the photo, gets the same palette.
TEST(DominantColors, FromTheSampleAsFromThePhoto) {
    struct Case {
        const char* name;
        int width;
        int height;
    };
    const Case cases[] = {{"fits as it is", 420, 300}, {"wide", 1500, 1000}, {"tall", 700, 2100}};
    for (const Case& c : cases) {
        // Half the pixels in each of two colours; for example, 1500 x 1000 gives 750000 of each.
        const Image photo =
            image_with_colors(c.width, c.height,
                              {{c.width * c.height / 2, {200, 40, 40}},
                               {c.width * c.height - c.width * c.height / 2, {40, 90, 160}}});
        // A resample job exists only when an edge exceeds PALETTE_SAMPLE_EDGE; otherwise the photo
        // itself is the sample.
        const std::optional<ResampleJob> job = palette_sample_job(c.width, c.height);
        EXPECT_EQ(job.has_value(), c.width > PALETTE_SAMPLE_EDGE || c.height > PALETTE_SAMPLE_EDGE)
            << c.name;
        const Palette from_sample =
            job ? dominant_colors_of_sample(
                      resample_regions(photo, std::vector<ResampleJob>{*job}).front())
                : dominant_colors_of_sample(photo);
        EXPECT_EQ(from_sample, dominant_colors(photo)) << c.name;
        // Even with only two distinct colours, the palette has PALETTE_SIZE entries.
        EXPECT_EQ(from_sample.size(), static_cast<std::size_t>(PALETTE_SIZE)) << c.name;
    }
}

TEST(DominantColors, RefusesImagesItCannotRead) {
    const Image empty;
    // Refused inputs: an empty image, four channels (for both entry points), and a requested count
    // of zero.
    EXPECT_THROW(dominant_colors(empty), Error);
    const Image rgba = Image::filled(4, 4, 4, Rgba{10, 20, 30, 255});
    EXPECT_THROW(dominant_colors(rgba), Error);
    const Image rgb = Image::filled(4, 4, 3, Rgba{10, 20, 30, 255});
    EXPECT_THROW(dominant_colors(rgb, 0), Error);
    EXPECT_THROW(dominant_colors_of_sample(rgba), Error);
}

}  // namespace
}  // namespace ovanta
