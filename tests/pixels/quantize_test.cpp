/*
 * Tests median_cut, which reduces an RGB image to at most a given number of colour entries, each
 * with a pixel count. Test images are built from patches of known colours and counts, scattered so
 * that no colour forms one block, and results are sorted before comparison so palette order does
 * not matter. The cases check that few colours return exactly, that many colours fill the limit
 * and account for every pixel, how entry colours are averaged and split, and which inputs are
 * refused.
 */
#include "pixels/quantize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <tuple>
#include <vector>

#include "core/error.h"

namespace ovanta {
namespace {

using Color = std::array<std::uint8_t, 3>;

// One colour and how many pixels should carry it.
struct Patch {
    Color color;
    int pixels;
};

// An image holding each patch's colour on exactly its number of pixels,
// interleaved so that no colour sits in one block.
Image image_of(const std::vector<Patch>& patches, int width) {
    std::vector<Color> pixels;
    for (const Patch& p : patches) pixels.insert(pixels.end(), p.pixels, p.color);
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        // Swapping every third pixel with a far position spreads each colour over the image.
        std::swap(pixels[i], pixels[(i * 7919) % pixels.size()]);
    }
    // Integer division drops any pixels beyond full rows, so callers pick a width that divides the
    // total.
    const int height = static_cast<int>(pixels.size()) / width;
    Image image(width, height, 3);
    for (int i = 0; i < width * height; ++i) {
        std::copy(pixels[i].begin(), pixels[i].end(), image.data() + 3 * i);
    }
    return image;
}

// Sorting by colour, then count, makes the comparison independent of the order median_cut returns
// entries in.
std::vector<std::tuple<Color, std::int64_t>> sorted_entries(const std::vector<QuantizedColor>& q) {
    std::vector<std::tuple<Color, std::int64_t>> out;
    for (const QuantizedColor& e : q) out.emplace_back(e.color, e.pixels);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(MedianCut, FewColoursComeBackExactlyWithTheirCounts) {
    struct Case {
        const char* name;
        std::vector<Patch> patches;
        int max_colors;
    };
    const Case cases[] = {
        {"five colours, five entries",
         {{{250, 10, 10}, 40},
          {{10, 250, 10}, 30},
          {{10, 10, 250}, 20},
          {{0, 0, 0}, 7},
          {{255, 255, 255}, 3}},
         5},
        {"five colours, room for 64",
         {{{250, 10, 10}, 40},
          {{10, 250, 10}, 30},
          {{10, 10, 250}, 20},
          {{0, 0, 0}, 7},
          {{255, 255, 255}, 3}},
         64},
        {"neighbouring greys are not averaged",
         {{{10, 10, 10}, 50}, {{11, 10, 10}, 25}, {{10, 11, 10}, 15}, {{10, 10, 11}, 10}},
         4},
        {"one colour", {{{12, 34, 56}, 24}}, 64},
    };
    for (const Case& c : cases) {
        const int total = std::accumulate(c.patches.begin(), c.patches.end(), 0,
                                          [](int s, const Patch& p) { return s + p.pixels; });
        // Totals here are 100, 100, 100 and 24, so the widths are 10, 10, 10 and 8, and no pixel
        // is dropped.
        const Image image = image_of(c.patches, total % 10 == 0 ? 10 : total % 8 == 0 ? 8 : 1);
        std::vector<std::tuple<Color, std::int64_t>> expected;
        for (const Patch& p : c.patches) expected.emplace_back(p.color, p.pixels);
        std::sort(expected.begin(), expected.end());
        // Exact equality means no entry merged or averaged two colours and each kept its own
        // count.
        EXPECT_EQ(sorted_entries(median_cut(image, c.max_colors)), expected) << c.name;
    }
}

TEST(MedianCut, ManyColoursFitTheLimitAndCountEveryPixel) {
    Image image(97, 61, 3);
    std::uint32_t seed = 99;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // A linear congruential step makes blue vary irregularly, so the image has far more
            // distinct colours than any limit below.
            seed = seed * 1664525u + 1013904223u;
            std::uint8_t* p = image.pixel(x, y);
            // Red spans 0 to 255 across the 97 columns; green steps by 4 down the 61 rows, up to
            // 240.
            p[0] = static_cast<std::uint8_t>(x * 255 / 96);
            p[1] = static_cast<std::uint8_t>(y * 4);
            p[2] = static_cast<std::uint8_t>(seed >> 24);
        }
    }
    const int limits[] = {1, 2, 5, 16, 64, 256};
    for (const int limit : limits) {
        const std::vector<QuantizedColor> palette = median_cut(image, limit);
        // With this many distinct colours, each limit from 1 to 256 must be reached exactly.
        EXPECT_EQ(static_cast<int>(palette.size()), limit) << limit;
        std::int64_t total = 0;
        for (const QuantizedColor& e : palette) {
            // No entry may be empty.
            EXPECT_GT(e.pixels, 0) << limit;
            total += e.pixels;
        }
        // The counts together cover all 97 x 61 = 5917 pixels.
        EXPECT_EQ(total, 97 * 61) << limit;
    }
}

TEST(MedianCut, EntryIsThePixelWeightedMeanRoundedHalfToEven) {
    // One entry for (0, 0, 0) x1 and (1, 2, 3) x1: the mean (0.5, 1, 1.5).
    const Image two = image_of({{{0, 0, 0}, 1}, {{1, 2, 3}, 1}}, 2);
    const std::vector<QuantizedColor> one = median_cut(two, 1);
    ASSERT_EQ(one.size(), 1u);
    // The mean (0.5, 1, 1.5) rounds half to even, giving (0, 1, 2).
    EXPECT_EQ(one[0].color, (Color{0, 1, 2}));
    EXPECT_EQ(one[0].pixels, 2);

    // Three reds into two entries: the cut falls where half the pixels lie
    // below it, so the two heavy reds share an entry and the light one keeps its own.
    const Image reds = image_of({{{0, 0, 0}, 10}, {{100, 0, 0}, 10}, {{200, 0, 0}, 1}}, 3);
    // The 20 dark and mid reds average to (50, 0, 0), while the single 200 red stays exact.
    EXPECT_EQ(sorted_entries(median_cut(reds, 2)),
              (std::vector<std::tuple<Color, std::int64_t>>{{{50, 0, 0}, 20}, {{200, 0, 0}, 1}}));
}

TEST(MedianCut, RefusesBadInput) {
    // Four-channel input and a limit of zero both throw; an empty image gives an empty palette,
    // not an error.
    EXPECT_THROW(median_cut(Image::filled(4, 4, 4, Rgba{}), 8), Error);
    EXPECT_THROW(median_cut(Image::filled(4, 4, 3, Rgba{}), 0), Error);
    EXPECT_TRUE(median_cut(Image(), 8).empty());
}

}  // namespace
}  // namespace ovanta
