/*
 * Tests for Image construction, filling, per-pixel access and cloning, plus the shared rounding
 * helper. The image tests build small images, read pixels back through pixel() and check channel
 * order, size validation and that a clone owns separate storage. The rounding tests fix ties to
 * the even neighbour.
 */
#include "pixels/image.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/rounding.h"

namespace ovanta {
namespace {

TEST(Image, FilledSetsEveryChannel) {
    const Image rgba = Image::filled(3, 2, 4, Rgba{1, 2, 3, 4});
    // Stride is width times channels, 3 x 4 = 12 bytes per row.
    ASSERT_EQ(rgba.stride(), 12u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const std::uint8_t* p = rgba.pixel(x, y);
            // Weighting each channel by a power of ten yields 4321 only when channels hold 1, 2,
            // 3, 4 in that order.
            EXPECT_EQ(p[0] + p[1] * 10 + p[2] * 100 + p[3] * 1000, 4321) << x << "," << y;
        }
    // A 3-channel fill takes r, g, b, so the third byte is the blue value 7.
    const Image rgb = Image::filled(2, 2, 3, Rgba{9, 8, 7, 0});
    EXPECT_EQ(rgb.pixel(1, 1)[2], 7);
}

TEST(Image, RefusesBadSizesBeforeAllocating) {
    EXPECT_THROW(Image(0, 10, 3), Error);
    EXPECT_THROW(Image(10, -1, 3), Error);
    EXPECT_THROW(Image(10, 10, 2), Error);
    // 10^10 pixels times 3 channels is 3e10 bytes, beyond 32-bit range, and must be refused as
    // well.
    EXPECT_THROW(Image(100000, 100000, 3), Error);
}

TEST(Image, CloneIsIndependent) {
    Image a = Image::filled(4, 4, 3, Rgba{10, 20, 30});
    Image b = a.clone();
    b.pixel(0, 0)[0] = 99;
    EXPECT_EQ(a.pixel(0, 0)[0], 10);
}

TEST(Rounding, TiesGoToTheEvenNeighbour) {
    // Each product is meant as a decimal half, such as 26.5 or 102.5, and must land on its even
    // neighbour; 38.25 is no tie and rounds to the nearest.
    EXPECT_EQ(rounded(0.05 * 530), 26);
    EXPECT_EQ(rounded(38.25), 38);
    EXPECT_EQ(rounded(0.05125 * 2000), 102);
    EXPECT_EQ(rounded(0.0315 * 3000), 94);
    EXPECT_EQ(rounded(0.1489 * 5000), 744);
    EXPECT_EQ(rounded(2.5), 2);
    EXPECT_EQ(rounded(3.5), 4);
    EXPECT_EQ(rounded(-0.5), 0);
}

}  // namespace
}  // namespace ovanta
