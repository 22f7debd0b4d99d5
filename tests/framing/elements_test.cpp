#include "framing/elements.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "framing/assets.h"
#include "imaging/error.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;

// A font with a fixed text box that records where it was asked to draw.
class RecordingFont : public Font {
public:
    explicit RecordingFont(TextBox box) : box_(box) {}
    int size_px() const override { return 10; }
    TextBox text_box(std::string_view) const override { return box_; }
    void draw(Image&, double x, int y, std::string_view, Rgba ink) const override {
        drawn_x = x;
        drawn_y = y;
        drawn_ink = ink;
    }
    mutable double drawn_x = -1;
    mutable int drawn_y = -1;
    mutable Rgba drawn_ink;

private:
    TextBox box_;
};

TEST(Elements, DrawCenteredMayEndInAHalf) {
    Image paper = Image::filled(1000, 50, 4, Rgba{255, 255, 255, 255});
    const RecordingFont font(TextBox{2, 4, 303, 20});  // 301 wide
    draw_centered(paper, 17, "caption", font, Rgb{0x20, 0x20, 0x20}, 1000);
    EXPECT_EQ(font.drawn_x, 349.5);
    EXPECT_EQ(font.drawn_y, 17);
    EXPECT_EQ(font.drawn_ink, (Rgba{0x20, 0x20, 0x20, 255}));
}

TEST(Elements, CenteredTextYRoundsHalfToEven) {
    const RecordingFont font(TextBox{0, 4, 100, 20});
    EXPECT_EQ(centered_text_y("caption", font, 883, 119), 930);  // 930.5
    EXPECT_EQ(centered_text_y("caption", font, 883, 118), 930);
    EXPECT_EQ(centered_text_y("caption", font, 0, 17), -4 + 0);  // 0.5 - 4 -> -3.5 -> -4
}

// Logos are found beside the test program, under names of this process's own.
class LogoTest : public ::testing::Test {
protected:
    std::string logo(int width, int height) {
        const std::string name = "test-logo-" + std::to_string(width) + "x" +
                                 std::to_string(height) + "-" + std::to_string(getpid()) + ".png";
        const fs::path path = app_directory() / "assets" / name;
        fs::create_directories(path.parent_path());
        testing::PngFixture fixture;
        fixture.kind = testing::PngKind::rgba;
        testing::write_test_png(path, Image::filled(width, height, 4, Rgba{200, 0, 0, 255}), fixture);
        created_.push_back(path);
        return name;
    }
    void TearDown() override {
        for (const fs::path& path : created_) fs::remove(path);
    }
    std::vector<fs::path> created_;
};

TEST_F(LogoTest, ShrunkLogoIsCentredAndItsHeightPredicted) {
    const std::string wide = logo(600, 200);
    Image paper = Image::filled(1280, 300, 4, Rgba{255, 255, 255, 255});
    EXPECT_EQ(brand_mark_height(1280, 38, wide), 51);
    EXPECT_EQ(draw_brand_mark(paper, 10, 38, wide), 51);
    // 152 x 51 at x = 564: the corners inside are red, the pixels beside white.
    EXPECT_EQ(paper.pixel(564, 10)[1], 0);
    EXPECT_EQ(paper.pixel(564 + 151, 10 + 50)[1], 0);
    EXPECT_EQ(paper.pixel(563, 30)[1], 255);
    EXPECT_EQ(paper.pixel(564 + 152, 30)[1], 255);
    EXPECT_EQ(paper.pixel(600, 10 + 51)[1], 255);
}

TEST_F(LogoTest, SmallLogoIsNeverEnlarged) {
    const std::string small = logo(100, 40);
    Image paper = Image::filled(1280, 100, 4, Rgba{255, 255, 255, 255});
    EXPECT_EQ(brand_mark_height(1280, 38, small), 40);
    EXPECT_EQ(draw_brand_mark(paper, 0, 38, small), 40);
    EXPECT_EQ(paper.pixel(590, 0)[1], 0);
    EXPECT_EQ(paper.pixel(589, 0)[1], 255);
    EXPECT_EQ(paper.pixel(690, 0)[1], 255);
}

TEST_F(LogoTest, CopiesAreTheCallersAndBadFilesFail) {
    const std::string name = logo(30, 20);
    std::optional<Image> first = load_brand_logo(name);
    ASSERT_TRUE(first);
    first->pixel(0, 0)[0] = 1;
    EXPECT_EQ(load_brand_logo(name)->pixel(0, 0)[0], 200) << "the cached logo is untouched";

    const fs::path bad = app_directory() / "assets" / ("bad-" + std::to_string(getpid()) + ".png");
    testing::write_bytes(bad, {'n', 'o', 'p', 'e'});
    created_.push_back(bad);
    try {
        brand_mark_height(1280, 38, bad.filename().string());
        ADD_FAILURE() << "a logo that is no image was used";
    } catch (const Error& error) {
        // The logo's problem, with its own failure kept as data for the window.
        EXPECT_EQ(error.kind(), ErrorKind::logo_unusable);
        EXPECT_EQ(error.file(), bad);
        ASSERT_NE(error.cause(), nullptr);
        EXPECT_EQ(error.cause()->kind(), ErrorKind::not_an_image);
        EXPECT_EQ(error_text(error, "photo.jpg"),
                  "cannot use the brand logo " + bad.string() + ": not a JPEG, PNG, HEIC, AVIF, WebP or TIFF image");
    }
    EXPECT_FALSE(load_brand_logo("no-such-logo.png"));
}

TEST(Elements, TextFallbackCountsItsSize) {
    Image paper = Image::filled(400, 100, 4, Rgba{255, 255, 255, 255});
    EXPECT_EQ(brand_mark_height(400, 38, "no-such-logo.png"), 38);
    EXPECT_EQ(draw_brand_mark(paper, 10, 38, "no-such-logo.png"), 38);
    bool inked = false;
    for (int y = 0; y < 100 && !inked; ++y)
        for (int x = 0; x < 400 && !inked; ++x) inked = paper.pixel(x, y)[0] == 0x11;
    EXPECT_TRUE(inked) << "Quorvel is drawn in #111111";
}

TEST(Elements, SwatchesFillOutlineAndClip) {
    Image paper = Image::filled(1280, 1000, 4, Rgba{255, 255, 255, 255});
    const Palette colors = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}};
    draw_color_swatches(paper, colors, 1280, 800, 40, 840, 160, "classic");
    // Squares of 20 pixels (inclusive corners) at x = 1105 + 29 i, y = 883.
    EXPECT_EQ(paper.pixel(1105, 883)[0], 0x22) << "outline";
    EXPECT_EQ(paper.pixel(1106, 884)[0], 1) << "fill";
    EXPECT_EQ(paper.pixel(1240, 902)[0], 0x22) << "last column and row of the last square";
    EXPECT_EQ(paper.pixel(1240, 903)[0], 255);
    EXPECT_EQ(paper.pixel(1241, 903)[0], 255);
    EXPECT_EQ(paper.pixel(1125, 890)[0], 255) << "gap";
    EXPECT_EQ(paper.pixel(1230, 893)[0], 13);

    Image small = Image::filled(58, 106, 4, Rgba{255, 255, 255, 255});
    draw_color_swatches(small, colors, 58, 10, 24, 34, 72, "classic");  // starts at x = -66
    EXPECT_EQ(small.pixel(34, 53)[0], 0x22) << "right edge of the last square";
    Image untouched = Image::filled(10, 10, 4, Rgba{255, 255, 255, 255});
    draw_color_swatches(untouched, {}, 10, 10, 2, 0, 5, "classic");
    EXPECT_EQ(untouched.pixel(0, 0)[0], 255);
}

}  // namespace
}  // namespace ovanta
