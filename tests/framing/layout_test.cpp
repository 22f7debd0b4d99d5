/*
 * Pins compute_layout's geometry to fixed numbers. For a photo size, a template id and an optional
 * logo size, it returns a FrameLayout holding the border widths, the paper (photo plus borders)
 * and where the brand mark, caption and swatch row sit. Its surroundings are a variant: either a
 * backdrop with a drop shadow or a blurred surround. The expected values are tied to each other by
 * sums, so changing one sizing rule usually moves several fields at once. The helpers
 * brand_mark_height_for and swatch_row are also checked on their own, with numbers that match the
 * worked example.
 */
#include "framing/layout.h"

#include <gtest/gtest.h>

namespace ovanta {
namespace {

// The surroundings of each kind; nullptr for the other kind.
const BackdropLayout* backdrop_of(const FrameLayout& l) {
    // Passing the variant's address makes get_if return a pointer instead of throwing as std::get
    // would, so the result can go straight into ASSERT_TRUE or EXPECT_FALSE.
    return std::get_if<BackdropLayout>(&l.surroundings);
}
const BlurredLayout* blurred_of(const FrameLayout& l) {
    return std::get_if<BlurredLayout>(&l.surroundings);
}

// The 1200 x 800 photo (a 3:2 photo at preview size), s = 800, in every template.
struct WorkedExample {
    const char* id;
    int left, right, top, bottom;
    // paper_width is left + 1200 + right and paper_height is top + 800 + bottom: classic gives 40
    // + 1200 + 40 = 1280 and 40 + 800 + 160 = 1000. info_start is top + 800: 840 for classic, 883
    // for sample4.
    int paper_width, paper_height, info_start;
    int logo_size, logo_y, caption_size;
    int swatch_size, swatch_gap, swatch_x, swatch_y;
    // The framed size adds the surroundings to the paper: classic 1280 + 2 × 56 = 1392, sample3
    // 220 + 1281 + 215 = 1716 wide and 66 + 1002 + 71 = 1139 high.
    int framed_width, framed_height;
    // The photo's place in the framed image is surround plus border: classic 56 + 40 = 96 on both
    // axes, sample3 220 + 40 = 260 and 66 + 41 = 107, sample4 66 + 83 = 149.
    PixelRect photo_rect;
};

TEST(Layout, WorkedExampleForEveryTemplate) {
    // Rows with identical numbers differ only in what the surroundings test checks. sample4 to
    // sample6 put the logo at y 25, inside their 83-pixel top border, while the others place it
    // below the photo.
    const WorkedExample cases[] = {
        {"classic",
         40,
         40,
         40,
         160,
         1280,
         1000,
         840,
         38,
         883,
         16,
         19,
         10,
         1105,
         883,
         1392,
         1112,
         {96, 96, 1200, 800}},
        {"sample2",
         40,
         40,
         40,
         160,
         1280,
         1000,
         840,
         38,
         883,
         16,
         19,
         10,
         1105,
         883,
         1392,
         1112,
         {96, 96, 1200, 800}},
        {"sample3",
         40,
         41,
         41,
         161,
         1281,
         1002,
         841,
         38,
         884,
         16,
         19,
         10,
         1105,
         864,
         1716,
         1139,
         {260, 107, 1200, 800}},
        {"sample4",
         40,
         41,
         83,
         119,
         1281,
         1002,
         883,
         38,
         25,
         16,
         19,
         10,
         1105,
         933,
         1716,
         1139,
         {260, 149, 1200, 800}},
        {"sample5",
         40,
         41,
         83,
         119,
         1281,
         1002,
         883,
         38,
         25,
         16,
         19,
         10,
         1105,
         933,
         1716,
         1139,
         {260, 149, 1200, 800}},
        {"sample6",
         40,
         41,
         83,
         119,
         1281,
         1002,
         883,
         38,
         25,
         16,
         19,
         10,
         1105,
         933,
         1716,
         1139,
         {260, 149, 1200, 800}},
    };
    for (const WorkedExample& c : cases) {
        const FrameLayout l = compute_layout(1200, 800, c.id, std::nullopt);
        // Confirms that each id resolved to its own template rather than falling back to classic.
        EXPECT_EQ(l.frame->id, c.id);
        EXPECT_EQ(l.left_border, c.left) << c.id;
        EXPECT_EQ(l.right_border, c.right) << c.id;
        EXPECT_EQ(l.top, c.top) << c.id;
        EXPECT_EQ(l.bottom, c.bottom) << c.id;
        EXPECT_EQ(l.paper_width, c.paper_width) << c.id;
        EXPECT_EQ(l.paper_height, c.paper_height) << c.id;
        EXPECT_EQ(l.info_start, c.info_start) << c.id;
        EXPECT_EQ(l.logo_size, c.logo_size) << c.id;
        EXPECT_EQ(l.logo_y, c.logo_y) << c.id;
        EXPECT_EQ(l.caption_size, c.caption_size) << c.id;
        EXPECT_EQ(l.swatches.size, c.swatch_size) << c.id;
        EXPECT_EQ(l.swatches.gap, c.swatch_gap) << c.id;
        EXPECT_EQ(l.swatches.x, c.swatch_x) << c.id;
        EXPECT_EQ(l.swatches.y, c.swatch_y) << c.id;
        EXPECT_EQ(l.framed_width, c.framed_width) << c.id;
        EXPECT_EQ(l.framed_height, c.framed_height) << c.id;
        EXPECT_EQ(l.photo_rect, c.photo_rect) << c.id;
    }
}

TEST(Layout, WorkedExampleSurroundings) {
    // classic's shadow starts at 61, which is the 56 margin plus a 5-pixel offset.
    const FrameLayout classic = compute_layout(1200, 800, "classic", std::nullopt);
    ASSERT_TRUE(backdrop_of(classic));
    EXPECT_EQ(backdrop_of(classic)->margin, 56);
    EXPECT_EQ(backdrop_of(classic)->shadow, (Corners{61, 61, 1340, 1060}));
    EXPECT_EQ(backdrop_of(classic)->shadow_blur, 14);
    EXPECT_FALSE(blurred_of(classic));
    // outline_width is optional. Among these templates only sample5 and sample6 get one, 1 pixel
    // at this size.
    EXPECT_FALSE(classic.outline_width);

    const FrameLayout sample2 = compute_layout(1200, 800, "sample2", std::nullopt);
    ASSERT_TRUE(backdrop_of(sample2));
    EXPECT_EQ(backdrop_of(sample2)->margin, 56);
    // sample2's shadow is an 8-pixel band from y 1058 to 1066, not a shadow under the whole paper.
    EXPECT_EQ(backdrop_of(sample2)->shadow, (Corners{107, 1058, 1285, 1066}));
    EXPECT_EQ(backdrop_of(sample2)->shadow_blur, 8);

    // All four blurred templates share one surround. Its unequal sides (220 against 215, 66
    // against 71) are what make the framed size 1716 × 1139.
    for (const char* id : {"sample3", "sample4", "sample5", "sample6"}) {
        const FrameLayout l = compute_layout(1200, 800, id, std::nullopt);
        ASSERT_TRUE(blurred_of(l)) << id;
        EXPECT_EQ(blurred_of(l)->outer_left, 220) << id;
        EXPECT_EQ(blurred_of(l)->outer_right, 215) << id;
        EXPECT_EQ(blurred_of(l)->outer_top, 66) << id;
        EXPECT_EQ(blurred_of(l)->outer_bottom, 71) << id;
        EXPECT_EQ(blurred_of(l)->blur, 13) << id;
        EXPECT_FALSE(backdrop_of(l)) << id;
    }
    EXPECT_EQ(compute_layout(1200, 800, "sample5", std::nullopt).outline_width, 1);
    EXPECT_EQ(compute_layout(1200, 800, "sample6", std::nullopt).outline_width, 1);
    EXPECT_FALSE(compute_layout(1200, 800, "sample4", std::nullopt).outline_width);
}

// With s as the short edge, 6000 × 4000 scales classic's 40/40/40/160 at s = 800 by five to
// 200/200/200/800. At 400 × 300 the plain scale would give 0.375 × 40 = 15, so the 24 and 72 show
// a lower bound taking over.
TEST(Layout, FullSizeAndSmallClassic) {
    struct Case {
        const char* name;
        int width, height;
        std::array<int, 4> borders;  // left, right, top, bottom
        int paper_width, paper_height, logo_size, logo_y, caption_size;
        int swatch_size, swatch_gap, swatch_x;
        int margin, framed_width, framed_height, shadow_offset, shadow_blur;
        PixelRect photo_rect;
    };
    const Case cases[] = {
        {"6000 x 4000",
         6000,
         4000,
         {200, 200, 200, 800},
         6400,
         5000,
         192,
         4416,
         80,
         96,
         48,
         5528,
         280,
         6960,
         5560,
         24,
         72,
         {480, 480, 6000, 4000}},
        {"400 x 300",
         400,
         300,
         {24, 24, 24, 72},
         448,
         396,
         28,
         343,
         16,
         16,
         5,
         324,
         32,
         512,
         460,
         3,
         8,
         {56, 56, 400, 300}},
    };
    for (const Case& c : cases) {
        const FrameLayout l = compute_layout(c.width, c.height, "classic", std::nullopt);
        EXPECT_EQ((std::array{l.left_border, l.right_border, l.top, l.bottom}), c.borders)
            << c.name;
        EXPECT_EQ(l.paper_width, c.paper_width) << c.name;
        EXPECT_EQ(l.paper_height, c.paper_height) << c.name;
        EXPECT_EQ(l.logo_size, c.logo_size) << c.name;
        EXPECT_EQ(l.logo_y, c.logo_y) << c.name;
        EXPECT_EQ(l.caption_size, c.caption_size) << c.name;
        EXPECT_EQ(l.swatches.size, c.swatch_size) << c.name;
        EXPECT_EQ(l.swatches.gap, c.swatch_gap) << c.name;
        EXPECT_EQ(l.swatches.x, c.swatch_x) << c.name;
        ASSERT_TRUE(backdrop_of(l)) << c.name;
        EXPECT_EQ(backdrop_of(l)->margin, c.margin) << c.name;
        EXPECT_EQ(l.framed_width, c.framed_width) << c.name;
        EXPECT_EQ(l.framed_height, c.framed_height) << c.name;
        // The shadow offset is read back as its left corner minus the margin: 24 at 6000 × 4000
        // and 3 at 400 × 300. For 6000 × 4000 the swatches end at 5528 + 4 × (96 + 48) + 96 = 6200
        // = 6400 − 200.
        EXPECT_EQ(backdrop_of(l)->shadow.x0 - backdrop_of(l)->margin, c.shadow_offset) << c.name;
        EXPECT_EQ(backdrop_of(l)->shadow_blur, c.shadow_blur) << c.name;
        EXPECT_EQ(l.photo_rect, c.photo_rect) << c.name;
    }
}

// Every case lands exactly on .5, and rounding half up would give one more in each.
TEST(Layout, TiesGoToTheEvenNeighbour) {
    // s = 530: left border rounded(26.5) = 26.
    EXPECT_EQ(compute_layout(530, 800, "classic", std::nullopt).left_border, 26);
    // s = 2000: blurred-background right border rounded(102.5) = 102.
    EXPECT_EQ(compute_layout(3000, 2000, "sample3", std::nullopt).right_border, 102);
    // s = 3000: top-logo logo_y rounded(94.5) = 94.
    EXPECT_EQ(compute_layout(3000, 4500, "sample4", std::nullopt).logo_y, 94);
    // s = 5000: top-logo bottom max(rounded(744.5), 500) = 744.
    EXPECT_EQ(compute_layout(7500, 5000, "sample6", std::nullopt).bottom, 744);
    // s = 400: floors take over.
    const FrameLayout s400 = compute_layout(600, 400, "sample3", std::nullopt);
    // At s = 400 the blurred template's side borders are 24, the same lower bound classic shows at
    // 400 × 300.
    EXPECT_EQ(s400.left_border, 24);
    EXPECT_EQ(s400.right_border, 24);
    EXPECT_EQ(compute_layout(600, 400, "classic", std::nullopt).bottom, 80);
}

TEST(Layout, TinyPhotoClipsSwatchesAtTheLeft) {
    // paper_width 58 = 24 + 10 + 24 and paper_height 106 = 24 + 10 + 72. The swatch row keeps size
    // 16 and still ends at 58 − 24 = 34, so its start falls to −66, left of the paper, with no
    // clamping.
    const FrameLayout l = compute_layout(10, 10, "classic", std::nullopt);
    EXPECT_EQ(l.paper_width, 58);
    EXPECT_EQ(l.paper_height, 106);
    EXPECT_EQ(l.swatches.size, 16);
    EXPECT_EQ(l.swatches.x, -66);
}

TEST(Layout, UnknownIdsLayOutAsClassic) {
    const FrameLayout classic = compute_layout(1200, 800, "classic", std::nullopt);
    for (const char* id : {"sample7", "", "Classic"}) {
        const FrameLayout l = compute_layout(1200, 800, id, std::nullopt);
        // Ids are matched exactly: an unlisted id, the empty string and a differently cased
        // "Classic" all resolve to classic.
        EXPECT_EQ(l.frame->id, "classic") << id;
        EXPECT_EQ(l.bottom, classic.bottom) << id;
        ASSERT_TRUE(backdrop_of(l)) << id;
        EXPECT_EQ(backdrop_of(l)->shadow, backdrop_of(classic)->shadow) << id;
        EXPECT_EQ(l.photo_rect, classic.photo_rect) << id;
    }
}

TEST(Layout, CaptionFollowsThePredictedMarkHeight) {
    // Text mark: logo_height = logo_size, caption at logo_y + 38 + rounded(19.2).
    const FrameLayout text_mark = compute_layout(1200, 800, "classic", std::nullopt);
    EXPECT_EQ(text_mark.logo_height, 38);
    // The mark ends at 883 + 38 + 19 = 940, below the cap 840 + 112 = 952, so the mark decides the
    // caption position.
    EXPECT_EQ(text_mark.caption_y, std::min(840 + 112, 883 + 38 + 19));
    // A 600 x 200 logo on the 1280-wide paper is shrunk to 152 x 51.
    const FrameLayout logo = compute_layout(1200, 800, "classic", Size{600, 200});
    EXPECT_EQ(logo.logo_height, 51);
    // With the logo, 883 + 51 + 19 = 953 is over 952, so the cap decides.
    EXPECT_EQ(logo.caption_y, std::min(952, 883 + 51 + 19));
    // Top-logo templates centre the caption by its text box instead.
    EXPECT_FALSE(compute_layout(1200, 800, "sample4", std::nullopt).caption_y);
}

TEST(BrandMarkHeight, LogoSizes) {
    struct Case {
        const char* name;
        int canvas_width, size;
        std::optional<Size> logo;
        int expected;
    };
    const Case cases[] = {
        {"shrunk to 152 wide", 1280, 38, Size{600, 200}, 51},
        {"small logo kept", 1280, 38, Size{100, 40}, 40},
        {"narrow paper caps the width at 69", 300, 38, Size{690, 100}, 10},
        {"narrow paper, big brand size", 300, 200, Size{690, 100}, 10},
        {"text fallback", 1280, 38, std::nullopt, 38},
        {"never below one", 1280, 38, Size{5000, 1}, 1},
    };
    // The mark is scaled to fit a width limit and its height is returned. 600 × 200 at 152 wide
    // gives 200 × 152 / 600 ≈ 50.7, so 51. A logo already within the limit keeps its 40. On
    // 300-wide paper the limit is 69 whatever the brand size, so 690 × 100 becomes 10. With no
    // logo the text size comes back, and a 5000 × 1 logo that would round to 0 is raised to 1.
    for (const Case& c : cases)
        EXPECT_EQ(brand_mark_height_for(c.canvas_width, c.size, c.logo), c.expected) << c.name;
}

TEST(SwatchRow, GeometryAndOutlineWidths) {
    const SwatchRow row =
        swatch_row(5, 1280, 800, 40, 840, 160, frame_template("classic").swatches);
    EXPECT_EQ(row.x, 1105);
    // The last square covers columns x4 .. x4 + size, ending at paper_width - right_border.
    EXPECT_EQ(row.x + 4 * (row.size + row.gap), 1221);
    EXPECT_EQ(row.x + 4 * (row.size + row.gap) + row.size, 1240);
    // For sample4 the row sits 50 below info_start, which matches swatch_y 933 in the worked
    // example.
    EXPECT_EQ(swatch_row(5, 1281, 800, 41, 883, 119, frame_template("sample4").swatches).y,
              883 + 50);

    struct Case {
        int short_edge, outline_width;
    };
    // The outline widens with the short edge: 1 at 800, 2 at 3000 and 5000, 4 at 7000.
    for (const Case c : {Case{800, 1}, Case{3000, 2}, Case{5000, 2}, Case{7000, 4}})
        EXPECT_EQ(swatch_row(5, 9000, c.short_edge, 40, 0, 100, frame_template("classic").swatches)
                      .outline_width,
                  c.outline_width)
            << c.short_edge;
}

}  // namespace
}  // namespace ovanta
