/*
 * Checks composite_over, paste and fill on tiny images whose expected bytes are worked out by
 * hand. composite_over blends non-premultiplied RGBA with the over formula and treats a
 * three-channel top as opaque. paste copies channels, alpha included, converting between three and
 * four channels, and fill sets every pixel. Both placement operations share one table of offsets,
 * from inside to the int limits, and a labelled top, so each landed pixel shows which source pixel
 * it came from.
 */
#include "pixels/composite.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace ovanta {
namespace {

Rgba pixel_at(const Image& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    // Three-channel images report alpha 255, so one expected value serves either layout.
    return image.channels() == 4 ? Rgba{p[0], p[1], p[2], p[3]} : Rgba{p[0], p[1], p[2], 255};
}

std::string text(const Rgba& c) {
    std::string out = "(";
    for (const int channel : {c.r, c.g, c.b, c.a}) out += std::to_string(channel) + ",";
    // Turns the trailing comma into the closing bracket; the loop always adds four entries, so a
    // comma is always there.
    out.back() = ')';
    return out;
}

// One pixel of 'over', worked by hand from
//   out_a = a_t + a_b (1 - a_t),  out_c = (c_t a_t + c_b a_b (1 - a_t)) / out_a.
struct OverCase {
    const char* name;
    Rgba bottom;
    Rgba top;
    Rgba expected;
};

const OverCase OVER_CASES[] = {
    // 128/255 of blue over opaque orange: red 200 * 127/255 = 99.6, green
    // 100 * 127/255 = 49.8, blue 255 * 128/255 = 128 exactly.
    {"half blue over opaque", {200, 100, 0, 255}, {0, 0, 255, 128}, {100, 50, 128, 255}},
    // Both half transparent: out_a = (128*255 + 128*127) / 255 = 191.75;
    // red = 255*128*127 / 48896 = 84.78; blue = 255*128*255 / 48896 = 170.2.
    {"half over half", {255, 0, 0, 128}, {0, 0, 255, 128}, {85, 0, 170, 192}},
    // Nothing beneath: the result is the top's own colour and opacity.
    {"over transparent", {10, 20, 30, 0}, {100, 150, 200, 64}, {100, 150, 200, 64}},
    // Translucent paper (alpha 38) under an opaque ink: the ink replaces it.
    {"opaque top", {255, 255, 255, 38}, {17, 17, 17, 255}, {17, 17, 17, 255}},
    {"invisible top", {1, 2, 3, 4}, {200, 200, 200, 0}, {1, 2, 3, 4}},
    // 1/255 of white over opaque black: 255 * 1/255 = 1, alpha stays 255.
    {"faintest top", {0, 0, 0, 255}, {255, 255, 255, 1}, {1, 1, 1, 255}},
};

// Each case blends one 1 x 1 top onto a 1 x 1 bottom. The invisible-top case shows that a
// zero-alpha top changes neither the bottom's colour nor its alpha.
TEST(CompositeOver, BlendsOnePixelAsWorkedByHand) {
    for (const OverCase& c : OVER_CASES) {
        Image bottom = Image::filled(1, 1, 4, c.bottom);
        const Image top = Image::filled(1, 1, 4, c.top);
        composite_over(bottom, top, 0, 0);
        EXPECT_EQ(pixel_at(bottom, 0, 0), c.expected)
            << c.name << ": got " << text(pixel_at(bottom, 0, 0));
    }
}

TEST(CompositeOver, RgbTopCountsAsOpaque) {
    Image bottom = Image::filled(2, 1, 4, Rgba{255, 255, 255, 38});
    // A three-channel image has no place for the alpha 0, and composite_over treats such a top as
    // opaque. The placed pixel becomes fully opaque, while the pixel left of it keeps its alpha
    // 38.
    const Image top = Image::filled(1, 1, 3, Rgba{9, 8, 7, 0});
    composite_over(bottom, top, 1, 0);
    EXPECT_EQ(pixel_at(bottom, 0, 0), (Rgba{255, 255, 255, 38}));
    EXPECT_EQ(pixel_at(bottom, 1, 0), (Rgba{9, 8, 7, 255}));
}

// A 3 x 2 top whose pixel (i, j) has red 10 * (j + 1) + (i + 1), placed on a
// 4 x 3 black bottom. Expected red channels of the bottom, row by row.
struct ClipCase {
    const char* name;
    int x, y;
    std::vector<std::vector<int>> expected_red;
};

// At (-1, -1) only the top's lower-right pixels 22 and 23 land, on the bottom's first row. At (2,
// 2) only its upper-left 11 and 12 fit. The rows at the int limits expect nothing drawn.
const ClipCase CLIP_CASES[] = {
    {"inside", 1, 1, {{0, 0, 0, 0}, {0, 11, 12, 13}, {0, 21, 22, 23}}},
    {"negative offsets", -1, -1, {{22, 23, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    {"past the right and bottom edges", 2, 2, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 11, 12}}},
    {"negative x only", -2, 0, {{13, 0, 0, 0}, {23, 0, 0, 0}, {0, 0, 0, 0}}},
    {"wholly left", -3, 0, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    {"wholly below", 0, 3, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    {"far beyond int range edges", INT_MIN, INT_MAX, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    {"far right", INT_MAX, 0, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
};

Image labelled_top(int channels) {
    Image top(3, 2, channels);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) {
            std::uint8_t* p = top.pixel(i, j);
            p[0] = static_cast<std::uint8_t>(10 * (j + 1) + (i + 1));
            p[1] = 7;
            p[2] = 7;
            // The RGBA top is opaque, so composite_over and paste must produce the same bytes from
            // it.
            if (channels == 4) p[3] = 255;
        }
    return top;
}

void expect_red(const Image& image, const ClipCase& c, const char* operation) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            EXPECT_EQ(image.pixel(x, y)[0], c.expected_red[y][x])
                << operation << " " << c.name << " at " << x << "," << y;
            // The bottom starts fully transparent, so each landed pixel must also turn opaque.
            // Every label is non-zero, which makes a non-zero expected red mark exactly the landed
            // pixels.
            if (c.expected_red[y][x] != 0 && image.channels() == 4) {
                EXPECT_EQ(image.pixel(x, y)[3], 255) << operation << " " << c.name;
            }
        }
}

TEST(CompositeOver, ClipsToTheBottomImage) {
    for (const ClipCase& c : CLIP_CASES) {
        // The bottom is always RGBA here; only the top's channel count varies.
        for (const int top_channels : {3, 4}) {
            Image bottom = Image::filled(4, 3, 4, Rgba{0, 0, 0, 0});
            composite_over(bottom, labelled_top(top_channels), c.x, c.y);
            expect_red(bottom, c, top_channels == 3 ? "over (RGB top)" : "over (RGBA top)");
        }
    }
}

TEST(Paste, ClipsToTheBottomImage) {
    for (const ClipCase& c : CLIP_CASES) {
        // Paste gets matching channel counts here; conversion between layouts is tested
        // separately.
        for (const int channels : {3, 4}) {
            Image bottom = Image::filled(4, 3, channels, Rgba{0, 0, 0, 0});
            paste(bottom, labelled_top(channels), c.x, c.y);
            expect_red(bottom, c, channels == 3 ? "paste RGB" : "paste RGBA");
        }
    }
}

TEST(Paste, ReplacesOpacityInsteadOfBlending) {
    Image bottom = Image::filled(1, 1, 4, Rgba{200, 200, 200, 255});
    // Alpha 40 replaces the opaque 255 instead of being blended with it.
    paste(bottom, Image::filled(1, 1, 4, Rgba{10, 20, 30, 40}), 0, 0);
    EXPECT_EQ(pixel_at(bottom, 0, 0), (Rgba{10, 20, 30, 40}));
}

TEST(Paste, ConvertsBetweenRgbAndRgba) {
    Image rgba = Image::filled(1, 1, 4, Rgba{0, 0, 0, 38});
    paste(rgba, Image::filled(1, 1, 3, Rgba{1, 2, 3, 0}), 0, 0);
    EXPECT_EQ(pixel_at(rgba, 0, 0), (Rgba{1, 2, 3, 255})) << "RGB onto RGBA becomes opaque";

    Image rgb = Image::filled(1, 1, 3, Rgba{0, 0, 0, 255});
    paste(rgb, Image::filled(1, 1, 4, Rgba{4, 5, 6, 0}), 0, 0);
    // Alpha 0 does not affect the copied colour; the three-channel bottom keeps 4, 5, 6, and
    // pixel_at reports 255.
    EXPECT_EQ(pixel_at(rgb, 0, 0), (Rgba{4, 5, 6, 255})) << "RGBA onto RGB keeps the colour";
}

TEST(Fill, SetsEveryPixel) {
    for (const int channels : {3, 4}) {
        Image image = Image::filled(5, 3, channels, Rgba{1, 1, 1, 1});
        fill(image, Rgba{250, 128, 0, 38});
        // A three-channel image cannot store the alpha 38, so it reads back as 255.
        const Rgba expected = channels == 4 ? Rgba{250, 128, 0, 38} : Rgba{250, 128, 0, 255};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_EQ(pixel_at(image, x, y), expected)
                    << channels << " channels at " << x << "," << y;
    }
}

}  // namespace
}  // namespace ovanta
