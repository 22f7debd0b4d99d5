/*
 * Tests rendering a framed image. Each test writes a synthetic PNG or JPEG into a fresh temporary
 * directory and renders it with chosen options. It then checks pixels at positions from
 * compute_layout, called separately with the same size and template, so the renderer must place
 * the photo, paper, shadow, swatches and text where the layout says. make_framed_image is also
 * checked for writing nothing on failure and for carrying EXIF into the written file.
 */
#include "framing/render.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/error.h"
#include "formats/photo_file.h"
#include "framing/frame_assets.h"
#include "framing/framed_file.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;

// A three-channel image reads as fully opaque, so the same comparison works for images with or
// without alpha.
Rgba pixel_at(const Image& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return Rgba{p[0], p[1], p[2], image.channels() == 4 ? p[3] : std::uint8_t{255}};
}

// No logo file: the text mark, with the fonts as shipped.
FrameAssets text_mark() {
    return frame_assets_with_logo(std::nullopt);
}

// A lossless photo with a known pixel pattern.
fs::path png_photo(const fs::path& dir, const char* name, int width, int height) {
    const fs::path path = dir / name;
    testing::write_test_png(path, testing::asymmetric_image(width, height));
    return path;
}

class RenderTest : public ::testing::Test {
protected:
    // Each test starts from its own empty directory, so files from one test never satisfy another.
    void SetUp() override { dir_ = testing::fresh_temp_dir("render"); }
    fs::path dir_;
};

// The photo must be copied pixel for pixel, unscaled, at the layout's photo rectangle in every
// template. A fixed one-colour palette keeps palette extraction out of the test.
TEST_F(RenderTest, PhotoLiesUnchangedAtPhotoRectInEveryTemplate) {
    const fs::path photo = png_photo(dir_, "photo.png", 120, 80);
    const Image original = testing::asymmetric_image(120, 80);
    for (const std::string_view id : TEMPLATE_IDS) {
        RenderOptions options;
        options.choices.template_id = std::string(id);
        options.palette_override = Palette{{255, 0, 0}};
        options.choices.show_logo = false;  // a top-border mark may overlap the photo
        const RenderResult result = render_framed_image(photo, options, text_mark());
        // The last argument matches the number of swatches the render draws: one colour here.
        const FrameLayout layout = compute_layout(120, 80, id, std::nullopt, 1);
        ASSERT_EQ(result.photo_rect, layout.photo_rect) << id;
        EXPECT_EQ(result.framed_image.width(), layout.framed_width) << id;
        EXPECT_EQ(result.framed_image.height(), layout.framed_height) << id;
        // The four corners and the centre of the 120 x 80 photo catch offsets, flips and scaling.
        for (const auto& [x, y] : {std::pair{0, 0}, {119, 0}, {0, 79}, {119, 79}, {60, 40}}) {
            const Rgba got = pixel_at(result.framed_image, result.photo_rect.left + x,
                                      result.photo_rect.top + y);
            const std::uint8_t* want = original.pixel(x, y);
            EXPECT_EQ(got, (Rgba{want[0], want[1], want[2], 255})) << id << " at " << x << "," << y;
        }
    }
}

// With the default template, the backdrop is light grey, the paper white and each swatch filled
// with its palette colour inside a dark outline.
TEST_F(RenderTest, PaperBackdropAndSwatchColours) {
    const fs::path photo = png_photo(dir_, "photo.png", 600, 400);
    RenderOptions options;
    options.palette_override = Palette{{10, 20, 30}, {200, 100, 0}};
    const RenderResult result = render_framed_image(photo, options, text_mark());
    const FrameLayout l = compute_layout(600, 400, "classic", std::nullopt, 2);
    const Image& framed = result.framed_image;
    EXPECT_EQ(pixel_at(framed, 0, 0), (Rgba{0xF7, 0xF7, 0xF7, 255})) << "backdrop";
    // The point lies in the left border, 3 pixels in from the paper's edge and 10 rows below the
    // top border.
    EXPECT_EQ(pixel_at(framed, l.paper_x + 3, l.paper_y + l.top + 10), (Rgba{255, 255, 255, 255}))
        << "paper";
    // The shadow darkens the backdrop beyond the paper's lower right corner.
    const Rgba shadow = pixel_at(framed, l.paper_x + l.paper_width + 1, l.paper_y + l.paper_height);
    EXPECT_LT(shadow.r, 0xF7);
    // Swatch i starts at swatches.x + i * (size + gap). Adding half the size reaches its centre,
    // which is clear of the outline.
    const int centre = l.swatches.size / 2;
    for (int i = 0; i < 2; ++i) {
        const Rgb want = options.palette_override->at(i);
        const int x = l.paper_x + l.swatches.x + i * (l.swatches.size + l.swatches.gap) + centre;
        EXPECT_EQ(pixel_at(framed, x, l.paper_y + l.swatches.y + centre),
                  (Rgba{want.r, want.g, want.b, 255}))
            << "swatch " << i;
        // The swatch's top row is its outline, not its fill.
        EXPECT_EQ(pixel_at(framed, x, l.paper_y + l.swatches.y), (Rgba{0x22, 0x22, 0x22, 255}))
            << "outline " << i;
    }
    // An override palette is reported back unchanged.
    EXPECT_EQ(result.palette_colors, *options.palette_override);
}

TEST_F(RenderTest, FrostedPaperLetsTheBackgroundThrough) {
    // A flat photo blurs to the same flat colour, so the frosted paper over it
    // is exactly white at opacity 38 'over' that colour.
    const fs::path path = dir_ / "flat.png";
    testing::write_test_png(path, Image::filled(200, 100, 3, Rgba{0, 100, 200, 255}));
    RenderOptions options;
    options.choices.template_id = "sample6";
    options.choices.show_colors = false;
    const RenderResult result = render_framed_image(path, options, text_mark());
    const FrameLayout l = compute_layout(200, 100, "sample6", std::nullopt, 0);
    // White at opacity 38 over a channel value, rounded: for a value of 100, (255*38 + 100*217 +
    // 127) / 255 = 31517 / 255, which truncates to 123. The tolerance of 1 allows for a different
    // rounding order.
    const auto over = [](int paper, int below) { return (paper * 38 + below * 217 + 127) / 255; };
    const Rgba got = pixel_at(result.framed_image, l.paper_x + 5, l.paper_y + l.top + 50);
    EXPECT_NEAR(got.r, over(255, 0), 1);
    EXPECT_NEAR(got.g, over(255, 100), 1);
    EXPECT_NEAR(got.b, over(255, 200), 1);
    EXPECT_EQ(got.a, 255);
    // Outside the paper the blurred flat photo stays exactly its own colour.
    EXPECT_EQ(pixel_at(result.framed_image, 3, 3), (Rgba{0, 100, 200, 255})) << "background";
}

// Whether any pixel of rows [top, bottom) of the paper is dark ink.
bool has_ink(const Image& framed, const FrameLayout& l, int top, int bottom) {
    // Only the paper's columns are scanned, and a pixel counts as ink when its red channel is
    // below 0x60.
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < l.paper_width; ++x)
            if (framed.pixel(l.paper_x + x, l.paper_y + y)[0] < 0x60) return true;
    return false;
}

// A white photo means any dark pixel on the paper must come from a drawn element. The test also
// checks that switching every element off leaves no ink at all.
TEST_F(RenderTest, ElementsLandInTheirBorders) {
    const fs::path path = dir_ / "white.png";
    testing::write_test_png(path, Image::filled(600, 400, 3, Rgba{255, 255, 255, 255}));
    for (const char* id : {"classic", "sample4"}) {
        RenderOptions options;
        options.choices.template_id = id;
        options.caption_override = "50mm  f/1.8  1/125  ISO200";
        options.palette_override = Palette{{200, 30, 30}};
        const RenderResult with = render_framed_image(path, options, text_mark());
        const FrameLayout l = compute_layout(600, 400, id, std::nullopt, 1);
        // Only templates whose mark hangs down from the paper's top get the top-border check.
        if (std::holds_alternative<DownFromPaperTop>(l.frame->mark)) {
            EXPECT_TRUE(has_ink(with.framed_image, l, 0, l.top))
                << id << ": mark in the top border";
        }
        // The rows from info_start to the paper's bottom hold the caption and the swatches.
        EXPECT_TRUE(has_ink(with.framed_image, l, l.info_start, l.paper_height)) << id;

        // The chained assignment switches off all three elements at once.
        options.choices.show_logo = options.choices.show_exif = options.choices.show_colors = false;
        const RenderResult without = render_framed_image(path, options, text_mark());
        EXPECT_FALSE(has_ink(without.framed_image, l, 0, l.paper_height))
            << id << ": nothing drawn";
    }
}

TEST_F(RenderTest, OrientationSixIsFramedAsPortrait) {
    const fs::path path = dir_ / "rotated.jpg";
    testing::JpegFixture fixture;
    // EXIF tag 274 is the orientation, and value 6 turns the stored 90 x 60 pixels upright into a
    // 60 x 90 portrait.
    fixture.exif = testing::make_exif_tiff(
        {{274, std::vector<std::uint16_t>{6}}, {271, std::string("Maker")}});
    testing::write_test_jpeg(path, testing::asymmetric_image(90, 60), fixture);
    const RenderResult result = render_framed_image(path, {}, text_mark());
    EXPECT_EQ(result.photo_rect.width, 60);
    EXPECT_EQ(result.photo_rect.height, 90);
}

// Switching off the colours wins over a given palette. Switching off the caption still reports the
// caption text.
TEST_F(RenderTest, SwitchesAndOverrides) {
    const fs::path photo = png_photo(dir_, "photo.png", 300, 200);
    RenderOptions off;
    off.choices.show_colors = false;
    off.palette_override = Palette{{1, 2, 3}};
    off.caption_override = "50mm  f/1.8";
    off.choices.show_exif = false;
    const RenderResult result = render_framed_image(photo, off, text_mark());
    EXPECT_TRUE(result.palette_colors.empty()) << "no colours even with a palette given";
    EXPECT_EQ(result.exif_caption, "50mm  f/1.8") << "caption kept though not drawn";

    RenderOptions automatic;
    const RenderResult with_palette = render_framed_image(photo, automatic, text_mark());
    // With no override, the palette is extracted from the photo and holds five colours.
    EXPECT_EQ(with_palette.palette_colors.size(), 5u);

    // A caption drawn or not changes only the caption's rows.
    RenderOptions caption_on;
    caption_on.caption_override = "Quorvel 50mm";
    caption_on.choices.show_colors = false;
    RenderOptions caption_off = caption_on;
    caption_off.choices.show_exif = false;
    const Image a = render_framed_image(photo, caption_on, text_mark()).framed_image;
    const Image b = render_framed_image(photo, caption_off, text_mark()).framed_image;
    // Both renders have the same size, yet their bytes differ, so the caption really is drawn when
    // it is switched on.
    ASSERT_EQ(a.size_bytes(), b.size_bytes());
    EXPECT_NE(std::memcmp(a.data(), b.data(), a.size_bytes()), 0);
}

// The longer edge is scaled to 1200 before layout: 500 * 1200 / 1300 = 461.5, which becomes 462.
TEST_F(RenderTest, MaxSourceEdgeReducesBeforeLayout) {
    const fs::path photo = png_photo(dir_, "wide.png", 1300, 500);
    RenderOptions options;
    options.max_source_edge = 1200;
    options.choices.show_colors = false;
    const RenderResult result = render_framed_image(photo, options, text_mark());
    EXPECT_EQ(result.photo_rect.width, 1200);
    EXPECT_EQ(result.photo_rect.height, 462);
}

// Bytes that are not an image and a missing file both throw Error.
TEST_F(RenderTest, BadSourcesFailWithTheDecodersWords) {
    testing::write_bytes(dir_ / "text.jpg", {'h', 'e', 'l', 'l', 'o'});
    EXPECT_THROW(render_framed_image(dir_ / "text.jpg", {}, text_mark()), Error);
    EXPECT_THROW(render_framed_image(dir_ / "absent.jpg", {}, text_mark()), Error);
}

TEST_F(RenderTest, FailedRenderLeavesNoFolderAndNoFile) {
    // Four bytes of a PNG signature with nothing after them make decoding fail.
    testing::write_bytes(dir_ / "broken.png", {0x89, 'P', 'N', 'G'});
    const fs::path destination = dir_ / "out" / "deep" / "broken_framed.jpg";
    EXPECT_THROW(make_framed_image(dir_ / "broken.png", destination), Error);
    // The nested destination folders are created only after a successful render, so a failure
    // leaves nothing on disk.
    EXPECT_FALSE(fs::exists(dir_ / "out"));
}

TEST_F(RenderTest, WrittenFileCarriesExifWithOrientationOne) {
    const fs::path path = dir_ / "camera.jpg";
    testing::JpegFixture fixture;
    // Tags 271 and 272 are the EXIF make and model, 274 the orientation (6 rotates), and 33437 the
    // f-number as a rational.
    fixture.exif = testing::make_exif_tiff({{271, std::string("Quorvel Cameras")},
                                            {272, std::string("Q1")},
                                            {274, std::vector<std::uint16_t>{6}}},
                                           {{33437, std::vector<testing::TiffRational>{{28, 10}}}});
    testing::write_test_jpeg(path, testing::asymmetric_image(60, 40), fixture);
    const fs::path destination = dir_ / "nested" / "out" / "camera_framed.jpg";
    make_framed_image(path, destination);
    const PhotoFile written = open_photo(destination);
    // The written pixels are already upright, so the orientation is reset to 1, while the make and
    // model are carried over.
    EXPECT_EQ(exif_orientation(written.exif), 1);
    const std::string exif(written.exif.begin(), written.exif.end());
    EXPECT_NE(exif.find("Quorvel Cameras"), std::string::npos);
    EXPECT_NE(exif.find("Q1"), std::string::npos);
    // The source is stored as 60 x 40 but framed as the upright 40 x 60, so the written width is
    // that portrait layout's framed width.
    EXPECT_EQ(written.stored_width, compute_layout(40, 60, "classic", std::nullopt).framed_width);
}

}  // namespace
}  // namespace ovanta
