/*
 * Tests render_preview end to end on PNG files written to temporary folders. A successful payload
 * echoes the token and source and carries a framed image within the preview limits, the photo
 * rectangle, a five-colour palette and a caption. Overrides replace the caption and the palette.
 * Large sources are reduced before framing, and a fitted display image comes along only when the
 * area has room. Failures come back inside the payload, not as exceptions.
 */
#include "preview/preview_render.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pixels/resample.h"
#include "tests/support/fixtures.h"

namespace ovanta::testing {
namespace {

TEST(RenderPreview, SuccessCarriesImageRectPaletteAndCaption) {
    const std::filesystem::path dir = fresh_temp_dir("render_preview");
    const std::filesystem::path file = dir / "gradient.png";
    write_test_png(file, asymmetric_image(300, 200));
    PreviewRequest request;
    request.token = 42;
    request.source = file;
    request.choices.template_id = "classic";

    const PreviewPayload preview = render_preview(request);
    // The error must be empty here; its message is printed only when one is present.
    ASSERT_FALSE(preview.error) << preview.error->what();
    EXPECT_EQ(preview.token, 42);
    EXPECT_EQ(preview.source, file);
    ASSERT_TRUE(preview.result);
    EXPECT_LE(preview.result->width(), PREVIEW_MAX_WIDTH);
    EXPECT_LE(preview.result->height(), PREVIEW_MAX_HEIGHT);
    ASSERT_TRUE(preview.photo_rect);
    // At 300 x 200 the source is under the reduction limit, so the photo keeps its own size inside
    // the frame.
    EXPECT_EQ(preview.photo_rect->width, 300) << "a small photo is framed at its own size";
    EXPECT_EQ(preview.photo_rect->height, 200);
    ASSERT_TRUE(preview.colors);
    EXPECT_EQ(preview.colors->size(), 5u);
    // The PNG carries no EXIF, so the caption is present but empty, unlike the absent caption of a
    // failed render.
    EXPECT_EQ(preview.caption, "") << "no EXIF: the empty caption";

    // The same request is reused: turning colours off gives an empty palette rather than none, and
    // the override becomes the caption as given.
    request.choices.show_colors = false;
    request.caption_override = "50mm f/2";
    const PreviewPayload plain = render_preview(request);
    ASSERT_TRUE(plain.colors);
    EXPECT_TRUE(plain.colors->empty()) << "colours off";
    EXPECT_EQ(plain.caption, "50mm f/2");

    request.choices.show_colors = true;
    // The given palette comes back as it is, with two colours, not padded to five slots.
    request.palette_override = Palette{{1, 2, 3}, {4, 5, 6}};
    const PreviewPayload given = render_preview(request);
    EXPECT_EQ(given.colors, (Palette{{1, 2, 3}, {4, 5, 6}}));
}

TEST(RenderPreview, LargePhotoIsReducedBeforeFraming) {
    const std::filesystem::path dir = fresh_temp_dir("render_preview_large");
    const std::filesystem::path file = dir / "wide.png";
    write_test_png(file, asymmetric_image(2400, 1600));
    PreviewRequest request;
    request.source = file;
    const PreviewPayload preview = render_preview(request);
    ASSERT_TRUE(preview.photo_rect);
    // A 2400-wide source must be reduced to the source edge limit before the frame is drawn around
    // it.
    EXPECT_LE(preview.photo_rect->width, PREVIEW_MAX_SOURCE_EDGE);
    EXPECT_LE(preview.result->width(), PREVIEW_MAX_WIDTH);
}

TEST(RenderPreview, ImageFittedToTheAreaComesAlong) {
    const std::filesystem::path dir = fresh_temp_dir("render_preview_area");
    const std::filesystem::path file = dir / "wide.png";
    write_test_png(file, asymmetric_image(900, 600));
    struct Case {
        const char* name;
        int area_width, area_height;
        bool fitted;
    };
    // A 500 x 400 area less 12 pixels of margin on each side leaves 476 x 376. A zero area or one
    // only 24 wide gives no display image, though the framed result is still made.
    const Case cases[] = {
        {"area known", 500, 400, true},
        {"area unknown", 0, 0, false},
        {"area without room", 24, 400, false},
    };
    for (const Case& c : cases) {
        PreviewRequest request;
        request.source = file;
        request.area_width = c.area_width;
        request.area_height = c.area_height;
        const PreviewPayload preview = render_preview(request);
        ASSERT_TRUE(preview.result) << c.name;
        ASSERT_EQ(preview.display_image.has_value(), c.fitted) << c.name;
        if (!c.fitted) continue;
        // The expected display size is worked out with the same shrink, applied to the result and
        // the 476 x 376 room.
        const Size fitted =
            shrink_size(preview.result->width(), preview.result->height(), 476, 376);
        EXPECT_EQ(preview.display_image->width(), fitted.width) << c.name;
        EXPECT_EQ(preview.display_image->height(), fitted.height) << c.name;
    }
}

TEST(RenderPreview, FailuresComeBackAsData) {
    const std::filesystem::path dir = fresh_temp_dir("render_preview_bad");
    // Only the first four bytes of the PNG signature are written, so the file ends inside the
    // signature.
    write_bytes(dir / "cut.png", {0x89, 'P', 'N', 'G'});
    struct Case {
        const char* name;
        std::filesystem::path file;
        ErrorKind kind;
    };
    const Case cases[] = {
        {"missing", dir / "missing.jpg", ErrorKind::not_found},
        {"cut inside the signature", dir / "cut.png", ErrorKind::not_an_image},
        {"a folder", dir, ErrorKind::not_regular_file},
    };
    for (const Case& c : cases) {
        PreviewRequest request;
        request.token = 3;
        request.source = c.file;
        const PreviewPayload preview = render_preview(request);
        EXPECT_EQ(preview.token, 3) << c.name;
        ASSERT_TRUE(preview.error) << c.name;
        // The failure travels as data, for the window to word.
        EXPECT_EQ(preview.error->kind(), c.kind) << c.name << ": " << preview.error->what();
        // The error carries the path of the file that failed, so the window can name it.
        EXPECT_EQ(preview.error->file(), c.file) << c.name;
        EXPECT_FALSE(preview.result) << c.name;
        EXPECT_FALSE(preview.photo_rect) << c.name;
        EXPECT_FALSE(preview.colors) << c.name;
        // On failure the caption is absent, not an empty string.
        EXPECT_FALSE(preview.caption) << c.name;
    }
}

}  // namespace
}  // namespace ovanta::testing
