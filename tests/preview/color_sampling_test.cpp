/*
 * Tests colour sampling from photos: padding a palette to five slots, picking each channel's value
 * at half the count of a pixel's clipped 3 x 3 neighbourhood, sampling a file as it is shown after
 * its EXIF rotation, and deriving a file's automatic palette. Images are built in memory by
 * rgb_from_reds or written as PNG files into fresh temporary folders. Unreadable files must throw
 * Error, and the sampling error's message must name the file.
 */
#include "preview/color_sampling.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/error.h"
#include "formats/decode.h"
#include "formats/photo_file.h"
#include "palette/dominant_colors.h"
#include "tests/support/fixtures.h"

namespace ovanta::testing {
namespace {

// A one-channel pattern spread to RGB: red = the given values row by row,
// green = 255 - red, blue = 7.
Image rgb_from_reds(int width, int height, const std::vector<int>& reds) {
    // Red values are read row by row at index y * width + x, so reds must hold width * height
    // entries.
    Image image(width, height, 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            const int red = reds[static_cast<std::size_t>(y * width + x)];
            p[0] = static_cast<std::uint8_t>(red);
            // Green runs opposite to red, so a pixel with the median red never has the median
            // green; that lets a test see whether the channels are sorted separately.
            p[1] = static_cast<std::uint8_t>(255 - red);
            p[2] = 7;
        }
    }
    return image;
}

TEST(FiveSlotPalette, PadsWithTheLastColourOrBlack) {
    struct Case {
        const char* name;
        Palette colors;
        Palette expected;
    };
    const Rgb a{1, 2, 3}, b{4, 5, 6}, c{7, 8, 9};
    const Rgb black{0, 0, 0};
    const Case cases[] = {
        {"empty", {}, {black, black, black, black, black}},
        {"two", {a, b}, {a, b, b, b, b}},
        {"five", {a, b, c, a, b}, {a, b, c, a, b}},
        {"seven: the first five", {c, b, a, c, b, a, a}, {c, b, a, c, b}},
    };
    // Shorter lists are padded with their last colour, an empty list with black, and longer lists
    // keep only their first five.
    for (const Case& cs : cases) EXPECT_EQ(five_slot_palette(cs.colors), cs.expected) << cs.name;
}

TEST(SampleColorAt, NeighbourhoodAndValueAtHalfTheCount) {
    struct Case {
        const char* name;
        int width, height;
        std::vector<int> reds;
        double x_ratio, y_ratio;
        int red;
    };
    // The centre column is ratio * (width - 1), rounded half to even: 0.5 * 3 = 1.5 and 0.5 * 5 =
    // 2.5 both give column 2. Its neighbourhood is columns 1 to 3, holding 10 20 30, and index 3 /
    // 2 = 1 gives 20. On the 1 x 5 strip, y 0.5 is row 2; rows 1 to 3 sort to 10 30 100, and index
    // 1 gives 30. A ratio of 1.7 clamps to column 3; its neighbours 20 30 give index 1, which is
    // 30.
    const Case cases[] = {
        // 1.5 and 2.5 both go to the even neighbour, column 2; a rising row
        // shows which column is the centre.
        {"x 0.5 of 4 pixels is column 2", 4, 1, {0, 10, 20, 30}, 0.5, 0.5, 20},
        {"x 0.5 of 6 pixels is column 2", 6, 1, {0, 10, 20, 30, 40, 50}, 0.5, 0.5, 20},
        {"corner: 4 pixels, index 2", 2, 2, {10, 20, 30, 40}, 0, 0, 30},
        {"far corner", 2, 2, {40, 10, 30, 20}, 1, 1, 30},
        {"top edge: 6 pixels, index 3", 3, 2, {60, 10, 50, 20, 40, 30}, 0.5, 0, 40},
        {"inside: the median of 9", 3, 3, {90, 10, 80, 20, 70, 30, 60, 40, 50}, 0.5, 0.5, 50},
        {"1 pixel wide: one column of 3", 1, 5, {0, 100, 30, 10, 200}, 0.5, 0.5, 30},
        {"1 pixel wide at the bottom: 2 pixels", 1, 5, {0, 100, 30, 10, 200}, 0.9, 1, 200},
        {"single pixel", 1, 1, {77}, 0.3, 0.6, 77},
        {"ratios beyond 1 are the last pixel", 4, 1, {0, 10, 20, 30}, 1.7, 3, 30},
        {"negative ratios are the first pixel", 4, 1, {0, 10, 20, 30}, -0.4, -1, 10},
    };
    for (const Case& c : cases) {
        const Rgb color =
            sample_color_at(rgb_from_reds(c.width, c.height, c.reds), c.x_ratio, c.y_ratio);
        EXPECT_EQ(color.r, c.red) << c.name;
        // Blue is 7 in every pixel, so any choice of pixel must still give 7.
        EXPECT_EQ(color.b, 7) << c.name;
    }
}

TEST(SampleColorAt, ChannelsAreTakenSeparately) {
    // Corner neighbourhood: red sorted 10 20 30 40 -> 30; green 245 235 225
    // 215 sorted -> 235, from a different pixel than the red.
    const Rgb color = sample_color_at(rgb_from_reds(2, 2, {10, 20, 30, 40}), 0, 0);
    EXPECT_EQ(color, (Rgb{30, 235, 7}));
}

TEST(SampleSourceColor, RotatedPhotoIsSampledAsShown) {
    const std::filesystem::path dir = fresh_temp_dir("sample_rotated");
    // Stored 8 x 6, grey with a red 3 x 3 block in the stored top-left corner.
    Image stored = Image::filled(8, 6, 3, {90, 90, 90, 255});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            std::uint8_t* p = stored.pixel(x, y);
            p[0] = 230, p[1] = 20, p[2] = 20;
        }
    const std::filesystem::path file = dir / "orientation-6.png";
    PngFixture options;
    // EXIF tag 274 is Orientation; the value 6 means the stored pixels are shown turned a quarter
    // clockwise.
    options.exif = make_exif_tiff({{274, std::vector<std::uint16_t>{6}}});
    write_test_png(file, stored, options);

    // Turned a quarter clockwise it is 6 x 8 with the block at the top right:
    // columns 3-5, rows 0-2.
    EXPECT_EQ(sample_source_color(file, 4.0 / 5, 1.0 / 7), (Rgb{230, 20, 20}));
    // x ratio 0 is column 0, left of the block's columns 3 to 5, so the neighbourhood is all grey.
    EXPECT_EQ(sample_source_color(file, 0, 1.0 / 7), (Rgb{90, 90, 90}));
    // y ratio 6/7 of the 8 rows is row 6, well below the block's rows 0 to 2.
    EXPECT_EQ(sample_source_color(file, 4.0 / 5, 6.0 / 7), (Rgb{90, 90, 90}));
}

TEST(SamplePalette, IsTheAutomaticPaletteOfTheUprightPhoto) {
    const std::filesystem::path dir = fresh_temp_dir("sample_palette");
    const std::filesystem::path file = dir / "gradient.png";
    write_test_png(file, asymmetric_image(64, 40));
    // The expected palette is computed from the decoded, upright photo with five colours, so
    // sample_palette must agree exactly with that path.
    EXPECT_EQ(sample_palette(file), dominant_colors(decode_photo(open_photo(file)), 5));
}

TEST(SampleSourceColor, UnreadablePhotosNameTheFile) {
    const std::filesystem::path dir = fresh_temp_dir("sample_bad");
    // A few text bytes under a photo extension, so the file exists but cannot be decoded.
    write_bytes(dir / "not-an-image.jpg", {'h', 'e', 'l', 'l', 'o'});
    const std::filesystem::path bad[] = {dir / "missing.png", dir / "not-an-image.jpg"};
    for (const std::filesystem::path& file : bad) {
        try {
            sample_source_color(file, 0.5, 0.5);
            ADD_FAILURE() << file << " was sampled";
        } catch (const Error& error) {
            // The failure message must contain the file's bare name, whether the file is missing
            // or unreadable.
            EXPECT_NE(std::string(error.what()).find(file.filename().string()), std::string::npos)
                << error.what();
        }
        // The palette path must fail with the same Error type for both files.
        EXPECT_THROW(sample_palette(file), Error) << file;
    }
}

}  // namespace
}  // namespace ovanta::testing
