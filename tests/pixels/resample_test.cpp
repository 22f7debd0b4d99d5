/*
 * Tests the resampling functions. shrink_size picks the output size that fits a box while keeping
 * the aspect ratio; shrink_to_fit scales an image to that size, or copies it when it already fits;
 * cover_fit fills a target exactly by scaling the centred region of the target's aspect. The later
 * tests check that resample_regions, running several ResampleJob descriptions over one image at
 * once, gives each job the same bytes as resample_region alone, and that shrink_job describes the
 * job shrink_to_fit performs. Flat colours, ramps and a transparent-beside-opaque edge expose
 * drift, cropping errors and colour bleeding under zero opacity.
 */
#include "pixels/resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/error.h"

namespace ovanta {
namespace {

// One case of input size, box and the expected output size.
struct ShrinkCase {
    const char* name;
    int width, height, max_width, max_height;
    Size expected;
};

// Each case traces the rule, for example 1300 x 500 into 1200 scales by 1200/1300, giving a height
// of 461.54 and so 462; 1400 x 1000 into 776 x 578 is limited by width, giving 554.29 and so 554;
// 1201 x 1200 into 1200 gives 1199.0008 and so 1199.
TEST(ShrinkSize, ConstrainedSideTakesTheLimitAndTheOtherTheCloserRatio) {
    const ShrinkCase cases[] = {
        {"wide photo, ceiling is closer", 1300, 500, 1200, 1200, {1200, 462}},
        {"landscape in a small box", 300, 200, 142, 120, {142, 95}},
        {"portrait limited by height", 900, 1200, 142, 120, {90, 120}},
        {"already fits", 100, 80, 142, 120, {100, 80}},
        {"exactly the box", 142, 120, 142, 120, {142, 120}},
        {"floor is closer", 1400, 1000, 776, 578, {776, 554}},
        {"one pixel too wide", 1201, 1200, 1200, 1200, {1200, 1199}},
        {"only the height exceeds", 100, 2000, 142, 120, {6, 120}},
        // 5 x 2 into height 1: widths 2 and 3 are equally far from 2.5.
        {"ratio tie takes the floor", 5, 2, 4, 1, {2, 1}},
        // Height 2.5: ratios 1/2 and 1/3 lie 0.1 and 0.067 from 0.4, so the
        // ceiling wins although both sides are equally far from 2.5.
        {"closer ratio, not closer side", 2, 5, 1, 4, {1, 3}},
        {"thin line keeps one row", 1000, 1, 100, 100, {100, 1}},
        // Width 0.1: 0 is the closer ratio, but no side goes below 1.
        {"thin column keeps one column", 1, 1000, 100, 100, {1, 100}},
    };
    for (const ShrinkCase& c : cases) {
        // Size supports equality here, so a case that fails prints its name.
        EXPECT_EQ(shrink_size(c.width, c.height, c.max_width, c.max_height), c.expected) << c.name;
    }
}

TEST(ShrinkSize, RefusesSizesThatAreNotPositive) {
    // Each row is width, height, box width, box height, with one value zero or negative.
    const int bad[][4] = {{0, 10, 5, 5}, {10, -1, 5, 5}, {10, 10, 0, 5}, {10, 10, 5, -3}};
    for (const auto& b : bad) {
        EXPECT_THROW(shrink_size(b[0], b[1], b[2], b[3]), Error)
            << b[0] << "x" << b[1] << " in " << b[2] << "x" << b[3];
    }
}

// Largest difference of any channel of any pixel from `value`.
int max_difference(const Image& image, Rgba value) {
    // The alpha value is read only for four-channel images, because i % channels never reaches 3
    // for RGB.
    const int v[4] = {value.r, value.g, value.b, value.a};
    int worst = 0;
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* p = image.row(y);
        for (int i = 0; i < image.width() * image.channels(); ++i) {
            worst = std::max(worst, std::abs(p[i] - v[i % image.channels()]));
        }
    }
    return worst;
}

struct FlatCase {
    const char* name;
    int width, height, channels;
    Rgba value;
    int target_width, target_height;
};

// The case names tell which resampling path each case targets, small reductions for Lanczos alone
// and large ones for box pre-reduction first.
TEST(Resample, FlatImageStaysFlat) {
    const FlatCase cases[] = {
        {"rgb, Lanczos only", 300, 200, 3, {37, 150, 220, 255}, 142, 120},
        {"rgb, box pre-reduction", 2000, 1300, 3, {37, 150, 220, 255}, 300, 300},
        {"translucent rgba", 300, 200, 4, {200, 90, 10, 128}, 142, 120},
        {"translucent rgba, pre-reduced", 1500, 1000, 4, {200, 90, 10, 77}, 100, 100},
    };
    for (const FlatCase& c : cases) {
        const Image flat = Image::filled(c.width, c.height, c.channels, c.value);
        const Image small = shrink_to_fit(flat, c.target_width, c.target_height);
        // shrink_to_fit must produce the size that shrink_size computes for the same box.
        const Size expected = shrink_size(c.width, c.height, c.target_width, c.target_height);
        EXPECT_EQ((Size{small.width(), small.height()}), expected) << c.name;
        EXPECT_EQ(small.channels(), c.channels) << c.name;
        // A zero difference means the filter weights sum to exactly one after rounding and that
        // translucent alpha does not shift the colour.
        EXPECT_EQ(max_difference(small, c.value), 0) << c.name;

        // A width of 2 x target + 1 gives an aspect unlike the source, so cover_fit must crop as
        // well as scale.
        const Image cover = cover_fit(flat, 2 * c.target_width + 1, c.target_height);
        EXPECT_EQ(cover.width(), 2 * c.target_width + 1) << c.name;
        EXPECT_EQ(cover.height(), c.target_height) << c.name;
        EXPECT_EQ(max_difference(cover, c.value), 0) << c.name;
    }
}

TEST(Resample, ShrinkOfAFittingImageIsAnExactCopy) {
    Image image = Image::filled(40, 30, 4, Rgba{1, 2, 3, 4});
    // One odd pixel makes sure the copy is taken from the data, not from the fill value.
    image.pixel(7, 9)[1] = 200;
    const Image copy = shrink_to_fit(image, 40, 30);
    ASSERT_EQ(copy.size_bytes(), image.size_bytes());
    // Copy size was asserted above, so comparing image.size_bytes() bytes stays inside both
    // buffers.
    EXPECT_TRUE(std::equal(image.data(), image.data() + image.size_bytes(), copy.data()));
}

// Transparent red beside opaque blue: the red is stored under zero opacity and
// must not tint any visible pixel of the result.
TEST(Resample, TransparentColourDoesNotBleed) {
    struct Case {
        const char* name;
        int width, height, target;
    };
    // Each case is run through shrink_to_fit into a square of side target and through cover_fit
    // into target x 3 by target.
    const Case cases[] = {
        {"Lanczos only", 60, 40, 40},
        {"box pre-reduction", 400, 300, 50},
        {"odd sizes", 97, 61, 23},
    };
    for (const Case& c : cases) {
        Image image(c.width, c.height, 4);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                std::uint8_t* p = image.pixel(x, y);
                // The left half is red at zero opacity; the right half is opaque blue.
                const bool left = x < c.width / 2;
                p[0] = left ? 255 : 0;
                p[1] = 0;
                p[2] = left ? 0 : 255;
                p[3] = left ? 0 : 255;
            }
        }
        for (const Image& out :
             {shrink_to_fit(image, c.target, c.target), cover_fit(image, c.target * 3, c.target)}) {
            int partly_visible = 0;
            for (int y = 0; y < out.height(); ++y) {
                for (int x = 0; x < out.width(); ++x) {
                    const std::uint8_t* p = out.pixel(x, y);
                    // Fully transparent output pixels are skipped, since their colour is not
                    // visible.
                    if (p[3] == 0) continue;
                    // Any pixel with some opacity must show no red, so colour under zero opacity
                    // has no weight in the mix.
                    EXPECT_EQ(p[0], 0) << c.name << " at " << x << "," << y;
                    // Blue may drop by one step to rounding, but no further.
                    EXPECT_GE(p[2], 254) << c.name << " at " << x << "," << y;
                    // Counting half-opaque pixels shows the edge is blended rather than cut hard.
                    if (p[3] < 255) ++partly_visible;
                }
            }
            EXPECT_GT(partly_visible, 0) << c.name << ": the edge should soften";
        }
    }
}

// A horizontal ramp (value = x) across a wide image, or a vertical one down a
// tall image. At 1:1 scale every Lanczos weight but the centre one is zero, so
// cover fit must return exactly the centred window of the source.
Image ramp(int width, int height, bool horizontal) {
    // Widths and heights stay at or below 256, so the ramp value fits in a byte without wrapping.
    Image image(width, height, 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto v = static_cast<std::uint8_t>(horizontal ? x : y);
            std::uint8_t* p = image.pixel(x, y);
            p[0] = v;
            // Green runs opposite to red and blue is constant, so a channel swap or shift also
            // shows as a mismatch.
            p[1] = static_cast<std::uint8_t>(255 - v);
            p[2] = 7;
        }
    }
    return image;
}

TEST(CoverFit, TakesTheCentredRegionOfTheTargetAspect) {
    struct Case {
        const char* name;
        int width, height, target_width, target_height;
        int first;  // first source column (or row) of the region
        bool horizontal;
    };
    // The first column or row is half the excess: (240 - 80) / 2 = 80, (240 - 120) / 2 = 60 for
    // the aspect 2 target, (200 - 100) / 2 = 50 for the tall one, and 0 when the aspects match.
    const Case cases[] = {
        {"wide image loses its left and right ends", 240, 80, 80, 80, 80, true},
        {"wide image, wider target", 240, 60, 120, 60, 60, true},
        {"tall image loses its top and bottom", 50, 200, 50, 100, 50, false},
        {"same aspect keeps everything", 200, 100, 200, 100, 0, true},
    };
    for (const Case& c : cases) {
        const Image image = ramp(c.width, c.height, c.horizontal);
        const Image out = cover_fit(image, c.target_width, c.target_height);
        ASSERT_EQ(out.width(), c.target_width) << c.name;
        ASSERT_EQ(out.height(), c.target_height) << c.name;
        int mismatches = 0;
        for (int y = 0; y < out.height(); ++y) {
            for (int x = 0; x < out.width(); ++x) {
                const int sx = c.horizontal ? x + c.first : x;
                const int sy = c.horizontal ? y : y + c.first;
                // All three channels of the output pixel must equal the source pixel at the
                // shifted position.
                if (!std::equal(out.pixel(x, y), out.pixel(x, y) + 3, image.pixel(sx, sy))) {
                    ++mismatches;
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << c.name;
    }
}

TEST(CoverFit, EnlargesTheRegionSmoothly) {
    // 240 x 80 ramp to 160 x 160: the centred 80 x 80 region doubled. Output
    // column i samples source position 80 + (i + 0.5) / 2 - 0.5 of the ramp.
    const Image out = cover_fit(ramp(240, 80, true), 160, 160);
    // Column 0, for example, should read 80 + 0.25 - 0.5 = 79.75, within one step.
    for (int x = 0; x < out.width(); ++x) {
        const double expected = 80 + (x + 0.5) / 2 - 0.5;
        EXPECT_NEAR(out.pixel(x, 100)[0], expected, 1.0) << "column " << x;
        // The ramp is constant down each column, so the top and bottom rows must match, showing no
        // vertical edge effect.
        EXPECT_EQ(out.pixel(x, 0)[0], out.pixel(x, 159)[0]) << "column " << x;
    }
}

TEST(Resample, RefusesBadInput) {
    const Image empty;
    // An empty source is refused by both functions, as are zero or negative target sides.
    EXPECT_THROW(shrink_to_fit(empty, 10, 10), Error);
    EXPECT_THROW(cover_fit(empty, 10, 10), Error);
    const Image image = Image::filled(20, 20, 3, Rgba{});
    EXPECT_THROW(shrink_to_fit(image, 0, 10), Error);
    EXPECT_THROW(cover_fit(image, 10, 0), Error);
    EXPECT_THROW(cover_fit(image, -5, 10), Error);
}

}  // namespace
}  // namespace ovanta

namespace ovanta {
namespace {

// Rows of varied colour (and opacity) without any symmetry.
Image varied(int width, int height, int channels) {
    // A linear congruential step makes the values irregular, so a misplaced row or column in a job
    // changes the result.
    Image image(width, height, channels);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            std::uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<std::uint8_t>((x * 7 + y * 3) ^ (state >> 24));
            p[1] = static_cast<std::uint8_t>(y * 255 / height);
            p[2] = static_cast<std::uint8_t>(state >> 16);
            // Alpha takes 0, 127 or 254 in diagonal bands, covering transparent, half and nearly
            // opaque pixels.
            if (channels == 4) p[3] = static_cast<std::uint8_t>((x / 5 + y / 7) % 3 * 127);
        }
    }
    return image;
}

// One pass over the rows for several jobs gives each job exactly what it gets
// alone: whole-block reductions (16- and 32-bit sums), a thin edge line, an
// enlargement that reads rows directly, for RGB and for opacity-weighted RGBA.
TEST(ResampleRegions, EachJobGetsWhatItGetsAlone) {
    // Each ResampleJob is a source region given as left, top, right, bottom, then output width,
    // output height and oversampling.
    struct Job {
        const char* name;
        ResampleJob job;
    };
    // The 0.7-wide and 0.7-tall regions each reduce a sliver of the image to a single output
    // column or row.
    const Job jobs[] = {
        {"shrink to a palette sample", {{0, 0, 1500, 1100}, 420, 308, 2}},
        {"cover region, one sample per pixel", {{100.25, 0, 1400.75, 1100}, 300, 210, 1}},
        {"left edge line", {{0, 0, 0.7, 1100}, 1, 200, 1}},
        {"bottom edge line", {{0, 1099.3, 1500, 1100}, 250, 1, 1}},
        {"blocks taller than 16-bit sums hold", {{0, 0, 1500, 1100}, 30, 2, 2}},
        {"an enlargement", {{10, 20, 60, 50}, 170, 90, 2}},
    };
    for (const int channels : {3, 4}) {
        const Image image = varied(1500, 1100, channels);
        std::vector<ResampleJob> together;
        for (const Job& j : jobs) together.push_back(j.job);
        // Results come back in job order, one image per job.
        const std::vector<Image> results = resample_regions(image, together);
        ASSERT_EQ(results.size(), std::size(jobs));
        for (std::size_t i = 0; i < std::size(jobs); ++i) {
            const ResampleJob& job = jobs[i].job;
            const Image alone =
                resample_region(image, job.region, job.width, job.height, job.oversampling);
            ASSERT_EQ(results[i].width(), alone.width()) << jobs[i].name;
            ASSERT_EQ(results[i].height(), alone.height()) << jobs[i].name;
            // Byte equality, not closeness: sharing the row pass must not change any rounding.
            EXPECT_EQ(std::memcmp(results[i].data(), alone.data(), alone.size_bytes()), 0)
                << jobs[i].name << " with " << channels << " channels";
        }
    }
}

TEST(ResampleRegions, ShrinkJobIsWhatShrinkToFitResamples) {
    // An image that already fits yields no job, since shrink_to_fit copies it.
    EXPECT_FALSE(shrink_job(420, 300, 420, 420)) << "an image that fits is copied, not resampled";
    const std::optional<ResampleJob> job = shrink_job(1300, 500, 1200, 1200);
    ASSERT_TRUE(job);
    // These are the sides shrink_size gave for the same input in the first case above.
    EXPECT_EQ(job->width, 1200);
    EXPECT_EQ(job->height, 462);
    const Image image = varied(1300, 500, 3);
    const Image shrunk = shrink_to_fit(image, 1200, 1200);
    const Image resampled =
        resample_region(image, job->region, job->width, job->height, job->oversampling);
    // Same region, size and oversampling as shrink_to_fit used, so the bytes must agree exactly.
    EXPECT_EQ(std::memcmp(shrunk.data(), resampled.data(), shrunk.size_bytes()), 0);
    // An empty image, or a job of zero output width, makes resample_regions throw.
    EXPECT_THROW(resample_regions(Image(), std::vector<ResampleJob>{*job}), Error);
    EXPECT_THROW(resample_regions(image, std::vector<ResampleJob>{{{0, 0, 10, 10}, 0, 5, 2}}),
                 Error);
}

}  // namespace
}  // namespace ovanta
