/*
 * Checks draw_rectangle on a 7 x 5 paper image by turning the result into rows of letters and
 * comparing them with expected pictures. Corners are inclusive, and the outline is a ring of the
 * given width inside those corners that takes precedence over the fill. Colours replace pixels
 * instead of blending. Clipping is checked with the ring placed from the unclipped corners, and
 * every case runs on both three- and four-channel images.
 */
#include "pixels/draw.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace ovanta {
namespace {

constexpr Rgba PAPER{255, 255, 255, 38};
constexpr Rgba FILL{200, 30, 40, 255};
constexpr Rgba OUTLINE{34, 34, 34, 255};

// The image as a grid of letters: '.' paper, 'F' fill, 'O' outline.
std::vector<std::string> letters(const Image& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            const std::uint8_t* p = image.pixel(x, y);
            const Rgba c{p[0], p[1], p[2], image.channels() == 4 ? p[3] : std::uint8_t{255}};
            // A three-channel image cannot keep the paper's alpha 38, so paper reads back as
            // opaque there. Any colour other than the three known ones gives '?', which fails the
            // comparison.
            const Rgba paper = image.channels() == 4 ? PAPER : Rgba{PAPER.r, PAPER.g, PAPER.b, 255};
            row += c == paper ? '.' : c == FILL ? 'F' : c == OUTLINE ? 'O' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

struct RectangleCase {
    const char* name;
    int x0, y0, x1, y1;
    bool with_fill;
    bool with_outline;
    int outline_width;
    std::vector<std::string> expected;  // on a 7 x 5 image
};

// With width 2 on the full 7 x 5 image, only columns 2 to 4 of the middle row are left for the
// fill. A ring wider than half the 3 x 3 rectangle leaves no fill at all.
const RectangleCase CASES[] = {
    {"fill covers both corners",
     1,
     1,
     3,
     2,
     true,
     false,
     1,
     {".......", ".FFF...", ".FFF...", ".......", "......."}},
    {"single pixel",
     4,
     3,
     4,
     3,
     true,
     false,
     1,
     {".......", ".......", ".......", "....F..", "......."}},
    {"outline of width 1 inside the corners",
     1,
     0,
     5,
     4,
     true,
     true,
     1,
     {".OOOOO.", ".OFFFO.", ".OFFFO.", ".OFFFO.", ".OOOOO."}},
    {"outline of width 2",
     0,
     0,
     6,
     4,
     true,
     true,
     2,
     {"OOOOOOO", "OOOOOOO", "OOFFFOO", "OOOOOOO", "OOOOOOO"}},
    {"ring wider than half the rectangle",
     1,
     1,
     3,
     3,
     true,
     true,
     2,
     {".......", ".OOO...", ".OOO...", ".OOO...", "......."}},
    {"outline only leaves the inside alone",
     0,
     0,
     4,
     3,
     false,
     true,
     1,
     {"OOOOO..", "O...O..", "O...O..", "OOOOO..", "......."}},
    {"outline width 0 means no ring",
     1,
     1,
     2,
     2,
     true,
     true,
     0,
     {".......", ".FF....", ".FF....", ".......", "......."}},
    {"clipped at the top left: the ring's far edges show",
     -2,
     -2,
     1,
     1,
     true,
     true,
     1,
     {"FO.....", "OO.....", ".......", ".......", "......."}},
    {"clipped at the bottom right",
     5,
     3,
     9,
     9,
     true,
     true,
     1,
     {".......", ".......", ".......", ".....OO", ".....OF"}},
    {"covering more than the image",
     INT_MIN,
     INT_MIN,
     INT_MAX,
     INT_MAX,
     true,
     true,
     1,
     {"FFFFFFF", "FFFFFFF", "FFFFFFF", "FFFFFFF", "FFFFFFF"}},
    {"empty: x1 < x0",
     3,
     1,
     2,
     3,
     true,
     true,
     1,
     {".......", ".......", ".......", ".......", "......."}},
    {"wholly outside",
     7,
     0,
     9,
     4,
     true,
     true,
     1,
     {".......", ".......", ".......", ".......", "......."}},
};

// For corners (-2, -2) to (1, 1), the ring's left and top edges fall outside the image, so only
// its right and bottom edges at 1 show around the fill at (0, 0). With corners at the int limits
// the whole ring is outside, so the image is all fill. Empty and wholly outside rectangles leave
// the paper unchanged.
TEST(DrawRectangle, CoversTheInclusiveCornersWithTheRingInside) {
    for (const RectangleCase& c : CASES) {
        for (const int channels : {3, 4}) {
            Image image = Image::filled(7, 5, channels, PAPER);
            draw_rectangle(image, c.x0, c.y0, c.x1, c.y1,
                           c.with_fill ? std::optional<Rgba>(FILL) : std::nullopt,
                           c.with_outline ? std::optional<Rgba>(OUTLINE) : std::nullopt,
                           c.outline_width);
            const std::vector<std::string> got = letters(image);
            for (int y = 0; y < 5; ++y) {
                EXPECT_EQ(got[y], c.expected[y])
                    << c.name << " (" << channels << " channels), row " << y;
            }
        }
    }
}

// A colour swatch: corners (x, y) and (x + 19, y + 19) give a square of 20 x 20.
TEST(DrawRectangle, SwatchIsOnePixelLargerThanItsNominalSize) {
    Image image = Image::filled(40, 40, 4, PAPER);
    // Corners 5 and 24 are both drawn, so each side is 24 - 5 + 1 = 20 pixels.
    draw_rectangle(image, 5, 7, 5 + 19, 7 + 19, FILL, OUTLINE, 1);
    int columns = 0, rows = 0;
    // Row 7 is the ring's top edge and column 5 its left edge, so each holds exactly the side
    // length in outline pixels.
    for (int x = 0; x < 40; ++x) columns += letters(image)[7][x] == 'O';
    for (int y = 0; y < 40; ++y) rows += letters(image)[y][5] == 'O';
    EXPECT_EQ(columns, 20);
    EXPECT_EQ(rows, 20);
}

TEST(DrawRectangle, ReplacesOpacityRatherThanBlending) {
    Image image = Image::filled(3, 3, 4, PAPER);
    const Rgba clear{1, 2, 3, 0};
    // An outline with alpha 0 is written as is, not blended, so the corner holds it exactly while
    // the centre holds the fill.
    draw_rectangle(image, 0, 0, 2, 2, FILL, clear, 1);
    const std::uint8_t* centre = image.pixel(1, 1);
    EXPECT_EQ((Rgba{centre[0], centre[1], centre[2], centre[3]}), FILL);
    const std::uint8_t* corner = image.pixel(0, 0);
    EXPECT_EQ((Rgba{corner[0], corner[1], corner[2], corner[3]}), clear);
}

}  // namespace
}  // namespace ovanta
