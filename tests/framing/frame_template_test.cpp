/*
 * Tests the template table and the layout rules it feeds. Template ids mirror TEMPLATES in order,
 * and a lookup by id returns the table row itself, with any unknown id falling back to the first
 * row. compute_layout is also given a row that is not in the table, and every measure it reports
 * is derived from that row alone.
 */
#include "framing/frame_template.h"

#include <gtest/gtest.h>

#include <set>

#include "framing/frame_choices.h"
#include "framing/layout.h"

namespace ovanta {
namespace {

// The unknown ids include the empty string and near misses in case and spacing, so the lookup is
// an exact match. The default choices are the first row with all three flags on.
TEST(FrameTemplates, IdsComeFromTheTableInItsOrder) {
    ASSERT_EQ(TEMPLATE_IDS.size(), std::size(TEMPLATES));
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < TEMPLATE_IDS.size(); ++i) {
        EXPECT_EQ(TEMPLATE_IDS[i], TEMPLATES[i].id);
        EXPECT_TRUE(seen.insert(TEMPLATE_IDS[i]).second) << TEMPLATE_IDS[i] << " is listed twice";
        EXPECT_EQ(&frame_template(TEMPLATE_IDS[i]), &TEMPLATES[i]);
    }
    for (const char* unknown : {"sample7", "", "Classic", "classic "}) {
        EXPECT_EQ(&frame_template(unknown), &TEMPLATES[0]) << "'" << unknown << "'";
    }
    EXPECT_EQ(TEMPLATES[0].id, "classic");
    EXPECT_EQ(FrameChoices{}, (FrameChoices{"classic", true, true, true}));
}

// A template that is not in the table lays out from its row alone: the rules
// are data, and nothing in the layout knows a template by name.
TEST(FrameTemplates, AMadeUpRowLaysOutFromItsRowAlone) {
    const FrameTemplate seventh{
        .id = "made-up",
        .right_border = {0.06, 30},
        .top_border = {0.05, 24},
        .bottom_border = {0.25, 3},
        .paper_fill = {250, 248, 240, 255},
        .outline = OutlineRing{{0.002, 1}, Rgba{0, 0, 0, 255}},
        .mark = DownFromPaperTop{0.01},
        .logo_filename = "made_up_logo.png",
        .caption = CentredInBottomBorder{},
        .caption_color = {1, 2, 3},
        .swatches = CentredInBottomBorder{},
        .swatch_outline = {4, 5, 6},
        .surroundings = Backdrop{.color = {10, 20, 30},
                                 .margin = {0.1, 40},
                                 .shadow = BarShadow{0.05, {0.002, 3}, 0.02},
                                 .shadow_color = {0, 0, 0, 100},
                                 .shadow_blur = {0.01, 5}},
    };
    // s = 800: borders 40, max(30, 48), 40, max(200, 120); margin 80.
    const FrameLayout l = compute_layout(1000, 800, seventh, std::nullopt, 5);
    // The layout keeps a pointer to the row it was given, so the row must outlive the layout.
    EXPECT_EQ(l.frame, &seventh);
    EXPECT_EQ((std::array{l.left_border, l.right_border, l.top, l.bottom}),
              (std::array{40, 48, 40, 200}));
    // The paper is left + photo + right = 40 + 1000 + 48 wide, and top + photo + bottom = 40 + 800
    // + 200 high.
    EXPECT_EQ(l.paper_width, 1088);
    EXPECT_EQ(l.paper_height, 1040);
    // 0.002 × 800 = 1.6, which rounds to 2, above the floor of 1.
    EXPECT_EQ(l.outline_width, 2);
    // 0.01 × 800 = 8 rows below the paper's top.
    EXPECT_EQ(l.logo_y, 8);
    EXPECT_FALSE(l.caption_y) << "centred on its ink";
    // The band is the whole bottom border, starting at top + photo height = 840.
    EXPECT_EQ(l.caption.band, (PixelRect{0, 840, 1088, 200}));
    EXPECT_EQ(l.swatches.y, 840 + (200 - 19) / 2);
    const auto* backdrop = std::get_if<BackdropLayout>(&l.surroundings);
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(backdrop->margin, 80);
    // Bar: inset rounded(1088 x 0.05) = 54, from 3 rows under the paper, 16 more rows down.
    EXPECT_EQ(backdrop->shadow,
              (Corners{80 + 54, 80 + 1040 + 3, 80 + 1088 - 54, 80 + 1040 + 3 + 16}));
    // 0.01 × 800 = 8, above the floor of 5.
    EXPECT_EQ(backdrop->shadow_blur, 8);
    EXPECT_EQ(l.framed_width, 1088 + 160);
    // The photo sits at margin plus border: 80 + 40 = 120 on both axes.
    EXPECT_EQ(l.photo_rect, (PixelRect{120, 120, 1000, 800}));
}

}  // namespace
}  // namespace ovanta
