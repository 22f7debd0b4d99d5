/*
 * Tests apply_orientation on orientation codes 1 to 8, which each name a mirror, a rotation or
 * both, and on out-of-range codes, which must leave the image unchanged. A tiny labelled 3 x 2
 * image shows where every pixel lands, with extra channels checked to move with their pixel.
 * Larger asymmetric images check that inverse pairs restore the source byte for byte, including
 * codes that swap width and height.
 */
#include "pixels/orientation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

// A 3 x 2 picture whose pixels are labelled A..F in reading order:
//   A B C
//   D E F
Image labelled(int channels) {
    // Channels 1 and 2 encode the pixel index and, with four channels, alpha encodes it too, so a
    // pixel whose label moves without its other bytes is caught.
    Image image(3, 2, channels);
    for (int i = 0; i < 6; ++i) {
        std::uint8_t* p = image.pixel(i % 3, i / 3);
        p[0] = static_cast<std::uint8_t>('A' + i);
        p[1] = static_cast<std::uint8_t>(100 + i);
        p[2] = static_cast<std::uint8_t>(200 + i);
        if (channels == 4) p[3] = static_cast<std::uint8_t>(10 * i);
    }
    return image;
}

// The rows of an image as text, from the labels in the first channel.
std::vector<std::string> rows_of(const Image& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) row += static_cast<char>(image.pixel(x, y)[0]);
        rows.push_back(row);
    }
    return rows;
}

// One expected outcome: the rows of labels the upright image must contain.
struct OrientationCase {
    int orientation;
    const char* name;
    std::vector<std::string> upright;
};

// Codes 5 to 8 turn the 3 x 2 picture into 2 x 3; for example code 6 puts D A on the top row, the
// left column read bottom to top.
const OrientationCase ORIENTATION_CASES[] = {
    {1, "normal", {"ABC", "DEF"}},
    {2, "mirror left to right", {"CBA", "FED"}},
    {3, "rotate 180", {"FED", "CBA"}},
    {4, "mirror top to bottom", {"DEF", "ABC"}},
    {5, "transpose", {"AD", "BE", "CF"}},
    {6, "rotate 90 clockwise", {"DA", "EB", "FC"}},
    {7, "transverse", {"FC", "EB", "DA"}},
    {8, "rotate 90 counter-clockwise", {"CF", "BE", "AD"}},
    {0, "zero is unchanged", {"ABC", "DEF"}},
    {9, "out of range is unchanged", {"ABC", "DEF"}},
};

TEST(ApplyOrientation, MapsEveryPixelOfEachOrientation) {
    for (const int channels : {3, 4}) {
        for (const auto& c : ORIENTATION_CASES) {
            const Image upright = apply_orientation(labelled(channels), c.orientation);
            ASSERT_EQ(upright.channels(), channels) << c.name;
            EXPECT_EQ(rows_of(upright), c.upright) << c.name << ", " << channels << " channels";
            // The other channels travel with their pixel.
            for (int y = 0; y < upright.height(); ++y) {
                for (int x = 0; x < upright.width(); ++x) {
                    const std::uint8_t* p = upright.pixel(x, y);
                    // The label recovers the original index i, from which the expected values of
                    // the other channels follow.
                    const int i = p[0] - 'A';
                    EXPECT_EQ(p[1], 100 + i) << c.name;
                    EXPECT_EQ(p[2], 200 + i) << c.name;
                    if (channels == 4) {
                        EXPECT_EQ(p[3], 10 * i) << c.name;
                    }
                }
            }
        }
    }
}

// The size checks come first, so memcmp only runs once both buffers have the same length.
bool same_pixels(const Image& a, const Image& b) {
    return a.width() == b.width() && a.height() == b.height() && a.channels() == b.channels() &&
           std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
}

// Larger than one copy tile in both directions, with ragged edges.
TEST(ApplyOrientation, InversePairsRestoreALargeImage) {
    struct Pair {
        int first;
        int second;
    };
    // Codes 2, 3, 4, 5 and 7 undo themselves, while 6 and 8 undo each other.
    const Pair pairs[] = {{2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 8}, {8, 6}, {7, 7}};
    for (const int channels : {3, 4}) {
        // 150 x 70 is larger than one copy tile, per the comment above, and its ragged edges
        // exercise partial tiles.
        const Image source = testing::asymmetric_image(150, 70, channels);
        for (const auto& p : pairs) {
            // Each call gets a clone so that source stays untouched for the final comparison.
            const Image turned = apply_orientation(source.clone(), p.first);
            const Image back = apply_orientation(turned.clone(), p.second);
            EXPECT_TRUE(same_pixels(back, source))
                << p.first << " then " << p.second << ", " << channels << " channels";
            // Codes 5 to 8 swap the sides, so the 150 x 70 source comes out 70 x 150.
            if (p.first >= 5) {
                EXPECT_EQ(turned.width(), 70) << p.first;
                EXPECT_EQ(turned.height(), 150) << p.first;
            }
        }
    }
}

TEST(ApplyOrientation, EmptyImagePassesThrough) {
    // A default Image is empty, and it must come back empty rather than throw.
    EXPECT_TRUE(apply_orientation(Image(), 6).empty());
}

}  // namespace
}  // namespace ovanta
