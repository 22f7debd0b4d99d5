/*
 * These tests cover the frame's drawing elements: centred text and its rounding, text drawn
 * through a PaperPatch, the brand mark as logo or text, the logo file cache, and colour swatches.
 * RecordingFont replaces glyph drawing with a fixed text box and keeps the last requested position
 * and ink, so the placement arithmetic can be checked exactly. Layout values come from
 * compute_layout; for a 1200 x 800 photo on the classic template, the paper is 1280 wide and the
 * logo box and swatches start at y 883. Logo files are written to a per-test temporary folder and
 * loaded through the cache.
 */
#include "framing/elements.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/error.h"
#include "framing/fonts.h"
#include "framing/frame_assets.h"
#include "framing/layout.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;

// A font with a fixed text box that records where it was asked to draw.
class RecordingFont : public Font {
public:
    // The same box is returned for any text, so only the box drives the placement being checked.
    explicit RecordingFont(TextBox box) : box_(box) {}
    int size_px() const override { return 10; }
    TextBox text_box(std::string_view) const override { return box_; }
    // The image is left untouched, so tests inspect only the recorded coordinates and ink.
    void draw(Image&, double x, int y, std::string_view, Rgba ink) const override {
        drawn_x = x;
        drawn_y = y;
        drawn_ink = ink;
    }
    // These are mutable because draw is const. -1 marks that no draw has happened.
    mutable double drawn_x = -1;
    mutable int drawn_y = -1;
    mutable Rgba drawn_ink;

private:
    TextBox box_;
};

const Rgba WHITE{255, 255, 255, 255};

TEST(Elements, DrawCenteredMayEndInAHalf) {
    Image paper = Image::filled(1000, 50, 4, WHITE);
    const RecordingFont font(TextBox{2, 4, 303, 20});  // 301 wide
    // (1000 - 301) / 2 gives 349.5. x is a double, so the half is kept, and the Rgb ink arrives as
    // opaque Rgba.
    draw_centered(paper, 17, "caption", font, Rgb{0x20, 0x20, 0x20}, 1000);
    EXPECT_EQ(font.drawn_x, 349.5);
    EXPECT_EQ(font.drawn_y, 17);
    EXPECT_EQ(font.drawn_ink, (Rgba{0x20, 0x20, 0x20, 255}));
}

// The ink spans 4 to 20, 16 tall. For top 883 and height 119, 883 + (119 - 16) / 2 - 4 = 930.5,
// and the half goes to the even 930. A height of 118 gives 930 exactly.
TEST(Elements, CenteredTextYRoundsHalfToEven) {
    const RecordingFont font(TextBox{0, 4, 100, 20});
    EXPECT_EQ(centered_text_y("caption", font, 883, 119), 930);  // 930.5
    EXPECT_EQ(centered_text_y("caption", font, 883, 118), 930);
    EXPECT_EQ(centered_text_y("caption", font, 0, 17), -4 + 0);  // 0.5 - 4 -> -3.5 -> -4
}

// Placed text lands on the same paper pixel whether drawn on the whole paper
// or on a patch of it: the centred origin is rounded on the paper (930.5 goes
// to 930), never after the patch's shift (47.5 would go to 48).
TEST(Elements, PlacedTextIsPlacedOnThePaperNotOnThePatch) {
    // The patch starts at paper (100, 883), so expected values are paper coordinates minus that
    // origin: 349.5 - 100 = 249.5.
    const RecordingFont font(TextBox{2, 4, 303, 20});
    Image patch = Image::filled(400, 200, 4, WHITE);
    struct Case {
        const char* name;
        PlacedText place;
        double x;
        int y;
    };
    // The first case puts the origin on the band top at 900. The second centres 930.5, rounds it
    // on the paper to 930, and only then shifts it to 47.
    const Case cases[] = {
        {"origin on the band's top", {{0, 900, 1000, 16}, false}, 349.5 - 100, 900 - 883},
        {"centred on the ink, a tie", {{0, 883, 1000, 119}, true}, 349.5 - 100, 930 - 883},
    };
    for (const Case& c : cases) {
        // Reusing the same font means each case reads the draw that case just made.
        draw_text(PaperPatch(patch, 100, 883), c.place, "caption", font, Rgb{1, 2, 3});
        EXPECT_EQ(font.drawn_x, c.x) << c.name;
        EXPECT_EQ(font.drawn_y, c.y) << c.name;
    }
}

// The logo is drawn in the box the layout placed it in, centred across the
// paper and shrunk to its target (never enlarged); the box's height is the
// predicted height that places the caption.
TEST(Elements, LogoIsDrawnInItsPlacedBox) {
    struct Case {
        const char* name;
        Size logo;
        PixelRect box;  // on the 1280-wide paper of a 1200 x 800 photo, brand size 38
    };
    // 600 x 200 scaled to 152 wide gives 200 x 152 / 600 = 50.67, rounded to 51. Both boxes are
    // centred: (1280 - 152) / 2 = 564 and (1280 - 100) / 2 = 590.
    const Case cases[] = {
        {"shrunk to 152 x 51", {600, 200}, {564, 883, 152, 51}},
        {"a small logo keeps its size", {100, 40}, {590, 883, 100, 40}},
    };
    for (const Case& c : cases) {
        const FrameLayout l = compute_layout(1200, 800, "classic", c.logo);
        EXPECT_EQ(l.mark.box, c.box) << c.name;
        EXPECT_TRUE(l.mark.logo) << c.name;
        EXPECT_EQ(l.logo_height, c.box.height) << c.name;

        const Image logo = Image::filled(c.logo.width, c.logo.height, 4, Rgba{200, 0, 0, 255});
        Image paper = Image::filled(l.paper_width, l.paper_height, 4, WHITE);
        // draw_brand_mark returns the height it drew, which must equal the height the layout
        // predicted.
        EXPECT_EQ(draw_brand_mark(paper, l.mark, &logo, nullptr), c.box.height) << c.name;
        const PixelRect& b = c.box;
        // The logo is pure red, so green is 0 inside the box and 255 on the white paper around it.
        EXPECT_EQ(paper.pixel(b.left, b.top)[1], 0) << c.name << ": top-left inside";
        EXPECT_EQ(paper.pixel(b.right() - 1, b.bottom() - 1)[1], 0)
            << c.name << ": bottom-right inside";
        EXPECT_EQ(paper.pixel(b.left - 1, b.top + 5)[1], 255) << c.name << ": left of the box";
        EXPECT_EQ(paper.pixel(b.right(), b.top + 5)[1], 255) << c.name << ": right of the box";
        EXPECT_EQ(paper.pixel(b.left + 5, b.bottom())[1], 255) << c.name << ": under the box";
    }
}

// Every logo size the brand mark can meet: the drawn size's height is the
// predicted height, so the caption never moves when the mark is drawn.
TEST(Elements, DrawnLogoHeightIsThePredictedHeight) {
    for (const int canvas : {300, 1280, 6405}) {
        for (const int size : {28, 38, 192}) {
            // Steps of 13 and 11 sweep wide, tall and tiny logos. ASSERT stops at the first
            // mismatch instead of flooding the output.
            for (int width = 1; width <= 700; width += 13) {
                for (int height = 1; height <= 400; height += 11) {
                    const Size logo{width, height};
                    ASSERT_EQ(brand_logo_size(canvas, size, logo).height,
                              brand_mark_height_for(canvas, size, logo))
                        << width << " x " << height << " on " << canvas << " at " << size;
                }
            }
        }
    }
}

TEST(Elements, TextMarkCountsItsSize) {
    // With no logo the mark is text: a box the full paper width at logo_y, logo_size tall.
    const FrameLayout l = compute_layout(300, 200, "classic", std::nullopt);
    EXPECT_FALSE(l.mark.logo);
    EXPECT_EQ(l.mark.box, (PixelRect{0, l.logo_y, l.paper_width, l.logo_size}));
    EXPECT_EQ(l.logo_height, l.logo_size);
    Image paper = Image::filled(l.paper_width, l.paper_height, 4, WHITE);
    // The text mark needs a font at the mark's size, and the true argument loads the bold face.
    const std::shared_ptr<const Font> bold = load_font(l.logo_size, true);
    EXPECT_EQ(draw_brand_mark(paper, l.mark, nullptr, bold.get()), l.logo_size);
    bool inked = false;
    // Any pixel whose red channel is 0x11 shows the text was inked.
    for (int y = 0; y < paper.height() && !inked; ++y)
        for (int x = 0; x < paper.width() && !inked; ++x) inked = paper.pixel(x, y)[0] == 0x11;
    EXPECT_TRUE(inked) << "Quorvel is drawn in #111111";
}

// Logo files go through the cache from a folder of the test's own.
class LogoFileTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testing::fresh_temp_dir("logos"); }
    fs::path logo(const char* name, int width, int height) {
        testing::PngFixture fixture;
        fixture.kind = testing::PngKind::rgba;
        testing::write_test_png(dir_ / name, Image::filled(width, height, 4, Rgba{200, 0, 0, 255}),
                                fixture);
        return dir_ / name;
    }
    fs::path dir_;
};

TEST_F(LogoFileTest, CopiesAreTheCallersAndBadFilesFail) {
    const fs::path path = logo("logo.png", 30, 20);
    // The cached load hands out a copy, so editing it leaves the cached pixel at 200.
    Image first = load_brand_logo_cached(path);
    first.pixel(0, 0)[0] = 1;
    EXPECT_EQ(load_brand_logo_cached(path).pixel(0, 0)[0], 200) << "the cached logo is untouched";
    // Repeated calls return the same shared pointer, which shows the file was decoded once.
    EXPECT_EQ(shared_brand_logo(path), shared_brand_logo(path)) << "one decode, shared";
    EXPECT_EQ(frame_assets_with_logo(path).logo, shared_brand_logo(path));
    EXPECT_FALSE(frame_assets_with_logo(std::nullopt).logo) << "no file: the text mark";

    const fs::path bad = dir_ / "bad.png";
    testing::write_bytes(bad, {'n', 'o', 'p', 'e'});
    // The second attempt must fail the same way, which shows a failed decode is not cached.
    for (const char* attempt : {"first", "again: nothing was cached"}) {
        try {
            frame_assets_with_logo(bad);
            ADD_FAILURE() << attempt << ": a logo that is no image was used";
        } catch (const Error& error) {
            // The logo's problem, with its own failure kept as data for the window.
            EXPECT_EQ(error.kind(), ErrorKind::logo_unusable) << attempt;
            EXPECT_EQ(error.file(), bad) << attempt;
            ASSERT_NE(error.cause(), nullptr) << attempt;
            EXPECT_EQ(error.cause()->kind(), ErrorKind::not_an_image) << attempt;
            // The message names the logo file and not the photo passed in.
            EXPECT_EQ(error_text(error, "photo.jpg"),
                      "cannot use the brand logo " + bad.string() +
                          ": not a JPEG, PNG, HEIC, AVIF, WebP or TIFF image")
                << attempt;
        }
    }
    // A missing file gives a false result here instead of an exception.
    EXPECT_FALSE(load_brand_logo("no-such-logo.png"));
}

TEST(Elements, SwatchesFillOutlineAndClip) {
    const Palette colors = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}};
    // The last argument is 5, matching the five colours drawn below.
    const FrameLayout l = compute_layout(1200, 800, "classic", std::nullopt, 5);
    Image paper = Image::filled(1280, 1000, 4, WHITE);
    draw_color_swatches(paper, colors, l.swatch_squares, Rgb{0x22, 0x22, 0x22});
    // Squares of 20 pixels (inclusive corners) at x = 1105 + 29 i, y = 883.
    EXPECT_EQ(paper.pixel(1105, 883)[0], 0x22) << "outline";
    EXPECT_EQ(paper.pixel(1106, 884)[0], 1) << "fill";
    EXPECT_EQ(paper.pixel(1240, 902)[0], 0x22) << "last column and row of the last square";
    EXPECT_EQ(paper.pixel(1240, 903)[0], 255);
    EXPECT_EQ(paper.pixel(1241, 903)[0], 255);
    EXPECT_EQ(paper.pixel(1125, 890)[0], 255) << "gap";
    EXPECT_EQ(paper.pixel(1230, 893)[0], 13);

    const FrameLayout tiny = compute_layout(10, 10, "classic", std::nullopt, 5);
    // On this tiny layout the first square starts at -66, off the paper. Drawing clips instead of
    // failing, and the last square's right edge lands at x 34.
    ASSERT_EQ(tiny.swatch_squares.squares.front().left, -66);
    Image small = Image::filled(58, 106, 4, WHITE);
    draw_color_swatches(small, colors, tiny.swatch_squares, Rgb{0x22, 0x22, 0x22});
    EXPECT_EQ(small.pixel(34, 53)[0], 0x22) << "right edge of the last square";
    Image untouched = Image::filled(58, 106, 4, WHITE);
    draw_color_swatches(untouched, {}, tiny.swatch_squares, Rgb{0x22, 0x22, 0x22});
    // Every row of the paper is compared with a white row, so any stray pixel fails.
    for (int y = 0; y < 106; ++y)
        ASSERT_EQ(std::memcmp(untouched.row(y), Image::filled(58, 1, 4, WHITE).row(0), 58 * 4), 0)
            << "an empty palette draws nothing";
}

}  // namespace
}  // namespace ovanta
