/*
 * Tests the pure geometry of the preview. A framed image is shrunk to the preview limits and its
 * photo rectangle is scaled with it. The held image is then fitted and centred in the label area
 * inside a 12-pixel margin. The photo rectangle is carried onto that area, and a click is turned
 * into ratios within the photo. No files or rendering are involved; every case is plain arithmetic
 * on sizes and rectangles.
 */
#include "preview/preview_geometry.h"

#include <gtest/gtest.h>

#include <optional>

#include "pixels/resample.h"
#include "preview/preview_render.h"

namespace ovanta::testing {
namespace {

TEST(PreviewShrink, FramedImageFitsTheHeldLimitWithItsPhotoRectScaled) {
    struct Case {
        const char* name;
        int width, height;
        PixelRect photo;
        Size held;
        RectF expected;
    };
    const Case cases[] = {
        {"at the limit: unchanged",
         1400,
         1000,
         {100, 80, 1200, 800},
         {1400, 1000},
         {100, 80, 1200, 800}},
        {"small: unchanged", 300, 500, {10, 10, 280, 380}, {300, 500}, {10, 10, 280, 380}},
        {"twice the limit: halved, fractions kept",
         2800,
         2000,
         {121, 81, 2001, 1501},
         {1400, 1000},
         {60.5, 40.5, 1000.5, 750.5}},
        {"tall", 1000, 2800, {50, 50, 900, 2600}, {500, 1400}, {25, 25, 450, 1300}},
    };
    for (const Case& c : cases) {
        // Each coordinate is scaled by held / original on its own axis and keeps its fraction:
        // halving 121 gives 60.5.
        const Size held = shrink_size(c.width, c.height, PREVIEW_MAX_WIDTH, PREVIEW_MAX_HEIGHT);
        EXPECT_EQ(held, c.held) << c.name;
        EXPECT_EQ(scale_rect(c.photo, c.width, c.height, held.width, held.height), c.expected)
            << c.name;
    }
}

TEST(PreviewDisplay, HeldImageIsFittedAndCentredInsideTheMargin) {
    struct Case {
        const char* name;
        int label_width, label_height;
        int image_width, image_height;
        std::optional<DisplayRect> expected;
    };
    // A 12-pixel margin leaves 776 x 576 of an 800 x 600 area. The scale is min(776 / 1400, 576 /
    // 1000), which gives 776 x 554, and the image is centred at y = (600 - 554) / 2 = 23. With 801
    // wide, the height becomes 555 and y = 45 / 2 = 22.5. An area 24 or less on either side leaves
    // no room, and the result is empty.
    const Case cases[] = {
        {"800 x 600 area", 800, 600, 1400, 1000, DisplayRect{12, 23, 776, 554}},
        {"odd difference ends in .5", 801, 600, 1400, 1000, DisplayRect{12, 22.5, 777, 555}},
        {"room to spare: never enlarged", 1000, 900, 400, 300, DisplayRect{300, 300, 400, 300}},
        {"exactly the image plus margin", 1424, 1024, 1400, 1000, DisplayRect{12, 12, 1400, 1000}},
        {"one pixel of room", 25, 25, 1400, 1000, DisplayRect{12, 12, 1, 1}},
        {"24 wide: nothing", 24, 600, 1400, 1000, std::nullopt},
        {"24 high: nothing", 800, 24, 1400, 1000, std::nullopt},
        {"empty area: nothing", 0, 0, 1400, 1000, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(display_rect(c.label_width, c.label_height, c.image_width, c.image_height),
                  c.expected)
            << c.name;
    }
}

TEST(PreviewPick, PhotoRectIsCarriedOntoTheArea) {
    // The 1400 x 1000 preview shown at 776 x 554 from (12, 23).
    const DisplayRect display{12, 23, 776, 554};
    // The photo rectangle is scaled by the displayed size over the held size on each axis, then
    // offset by the display's origin.
    const RectF on_label = photo_on_label(display, 1400, 1000, {100, 200, 700, 500});
    const double scale_x = 776.0 / 1400;
    const double scale_y = 554.0 / 1000;
    EXPECT_EQ(on_label,
              (RectF{12 + 100 * scale_x, 23 + 200 * scale_y, 700 * scale_x, 500 * scale_y}));
}

TEST(PreviewPick, HitTestIsHalfOpenOnBothAxes) {
    struct Case {
        const char* name;
        int x, y;
        std::optional<PickRatios> expected;
    };
    const RectF photo{12, 20, 100, 50};
    // Ratios are (x - left) / width and (y - top) / height: (111 - 12) / 100 = 0.99 and (69 - 20)
    // / 50 = 0.98. The right and bottom edges themselves lie outside.
    const Case cases[] = {
        {"top-left corner", 12, 20, PickRatios{0, 0}},
        {"left edge", 12, 45, PickRatios{0, 0.5}},
        {"top edge", 62, 20, PickRatios{0.5, 0}},
        {"last column and row", 111, 69, PickRatios{0.99, 0.98}},
        {"left + width", 112, 45, std::nullopt},
        {"top + height", 62, 70, std::nullopt},
        {"left of the photo", 11, 45, std::nullopt},
        {"above the photo", 62, 19, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<PickRatios> at = pick_ratios(c.x, c.y, photo);
        ASSERT_EQ(at.has_value(), c.expected.has_value()) << c.name;
        if (!at) continue;
        EXPECT_EQ(at->x_ratio, c.expected->x_ratio) << c.name;
        EXPECT_EQ(at->y_ratio, c.expected->y_ratio) << c.name;
    }
}

TEST(PreviewPick, FractionalEdgesAreComparedUnrounded) {
    // The right edge is 12.5 + 10.25 = 22.75 and the bottom edge is 20.5 + 4.5 = 25; integer
    // clicks are compared against these edges as they are.
    const RectF photo{12.5, 20.5, 10.25, 4.5};
    EXPECT_FALSE(pick_ratios(12, 21, photo)) << "left of 12.5";
    EXPECT_TRUE(pick_ratios(13, 21, photo));
    EXPECT_TRUE(pick_ratios(22, 24, photo)) << "22 < 22.75 and 24 < 25";
    EXPECT_FALSE(pick_ratios(23, 24, photo));
    EXPECT_FALSE(pick_ratios(13, 25, photo));
}

}  // namespace
}  // namespace ovanta::testing
