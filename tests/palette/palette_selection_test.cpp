/*
 * Checks how select_dominant_colors turns weighted colour candidates into a fixed-length palette,
 * first by its result and then stage by stage through detail::run_dominant_color_selection. The
 * run record exposes the stages in order: merged candidates with their pixel total and weighted
 * mean, the bright-neutral seed, hue families and their summed family candidates, the family seed,
 * then one SelectionPass per remaining slot with its available list, parallel scores and choice.
 * The stage test ends by tying the record's palette to the public function, so both paths must
 * agree. EIGHT_ENTRIES totals 100 pixels, so each of its pixel counts is also a percentage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "core/error.h"
#include "palette/dominant_colors.h"
#include "palette/dominant_colors_detail.h"

namespace ovanta {

// Lets gtest print a failing colour as numbers; the unary plus promotes each channel so a
// byte-sized channel is not written as a character.
void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "(" << +c.r << ", " << +c.g << ", " << +c.b << ")";
}
// Prints a candidate as its pixel count followed by its colour, reusing the Rgb printer.
void PrintTo(const ColorCandidate& c, std::ostream* os) {
    *os << "(" << c.pixels << ", ";
    PrintTo(c.color, os);
    *os << ")";
}

namespace {

constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb MID_GREY{128, 128, 128};

// The quantised colours of a photo with a light paper-like tone, two darks,
// a blue family, a red accent and a mid grey (100 pixels in all).
const std::vector<ColorCandidate> EIGHT_ENTRIES = {
    {30, {245, 245, 240}}, {25, {20, 20, 25}}, {15, {30, 35, 40}},   {12, {40, 90, 160}},
    {9, {60, 120, 200}},   {6, {200, 40, 40}}, {2, {120, 120, 120}}, {1, {246, 244, 241}},
};

TEST(SelectDominantColors, ChoosesAndOrdersTheSwatches) {
    struct Case {
        const char* name;
        std::vector<ColorCandidate> entries;
        int count;
        Palette expected;
    };
    const Rgb red{200, 30, 30};
    const Rgb blue{90, 140, 200};
    // With fewer distinct colours than slots, chosen colours repeat to fill the palette, and empty
    // input gives mid grey at any count. In the near-grey case, two 1-pixel greys average to 10.5
    // per channel, which rounds to the even 10. White at 4 of 100 pixels meets the seeding
    // threshold exactly, while at 3 it is only picked after the family seed.
    const Case cases[] = {
        {"one flat colour is repeated", {{4000, {17, 140, 201}}}, 5, Palette(5, Rgb{17, 140, 201})},
        {"no colours give mid grey", {}, 5, Palette(5, MID_GREY)},
        {"no colours with count 3", {}, 3, Palette(3, MID_GREY)},
        {"near greys merge and the mean rounds to even",
         {{1, {11, 11, 11}}, {1, {10, 10, 10}}},
         5,
         Palette(5, Rgb{10, 10, 10})},
        {"white seeded, red family seeded, red repeated",
         {{50, WHITE}, {50, red}},
         5,
         {red, red, red, red, WHITE}},
        {"count 1 cuts the list before ordering", {{50, WHITE}, {50, red}}, 1, {WHITE}},
        {"white at exactly 4% is seeded",
         {{4, WHITE}, {96, blue}},
         5,
         {blue, blue, blue, blue, WHITE}},
        {"white at 3% is chosen after the family seed",
         {{3, WHITE}, {97, blue}},
         5,
         {blue, WHITE, WHITE, WHITE, WHITE}},
        {"tiny families are dropped and found in the second pass",
         {{198, WHITE}, {1, red}, {1, {30, 30, 200}}},
         5,
         {{30, 30, 200}, {30, 30, 200}, {30, 30, 200}, red, WHITE}},
        {"eight entries",
         EIGHT_ENTRIES,
         5,
         {{40, 90, 160}, {30, 35, 40}, {200, 40, 40}, {245, 245, 240}, {120, 120, 120}}},
        {"eight entries, three colours",
         EIGHT_ENTRIES,
         3,
         {{40, 90, 160}, {200, 40, 40}, {245, 245, 240}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(select_dominant_colors(c.entries, c.count), c.expected) << c.name;
    }
}

// Reversing the entries must not change the result, so no stage may depend on input order; the
// one-argument call uses the default count.
TEST(SelectDominantColors, IgnoresTheOrderOfTheEntries) {
    std::vector<ColorCandidate> reversed(EIGHT_ENTRIES.rbegin(), EIGHT_ENTRIES.rend());
    EXPECT_EQ(select_dominant_colors(reversed), select_dominant_colors(EIGHT_ENTRIES));
}

TEST(SelectDominantColors, RefusesBadArguments) {
    struct Case {
        const char* name;
        std::vector<ColorCandidate> entries;
        int count;
    };
    // Argument checks come before the empty-input rule, since an empty list with count -1 throws
    // instead of giving mid grey. A single negative pixel count throws even beside a valid entry,
    // and entries totalling zero pixels throw as well.
    const Case cases[] = {
        {"count 0", {{10, WHITE}}, 0},
        {"negative count", {}, -1},
        {"negative pixel count", {{10, WHITE}, {-1, MID_GREY}}, 5},
        {"no pixels at all", {{0, WHITE}, {0, MID_GREY}}, 5},
    };
    for (const Case& c : cases)
        EXPECT_THROW(select_dominant_colors(c.entries, c.count), Error) << c.name;
}

TEST(DominantColorSelectionRun, EightEntriesGoThroughEveryStage) {
    // Count 5 with two seeds leaves three slots, which is why exactly three passes are recorded
    // below.
    const detail::PaletteRun run = detail::run_dominant_color_selection(EIGHT_ENTRIES, 5);

    // The near-white 1-pixel entry merges into the paper tone.
    const std::vector<ColorCandidate> candidates = {
        {31, {245, 245, 240}}, {25, {20, 20, 25}}, {15, {30, 35, 40}},   {12, {40, 90, 160}},
        {9, {60, 120, 200}},   {6, {200, 40, 40}}, {2, {120, 120, 120}},
    };
    EXPECT_EQ(run.candidates, candidates);
    EXPECT_EQ(run.total_pixels, 100);
    // The mean is pixel-weighted and rounded per channel. Red is (30·245 + 25·20 + 15·30 + 12·40 +
    // 9·60 + 6·200 + 2·120 + 1·246) / 100 = 110.06, giving 110.
    EXPECT_EQ(run.weighted_rgb, (Rgb{110, 113, 129}));

    // The paper tone, at 31 of 100 pixels, becomes the seed. The blue family's 12 and 9 pixels sum
    // to the 21-pixel family candidate, which keeps the larger member's colour.
    EXPECT_EQ(run.bright_neutral_seed, (ColorCandidate{31, {245, 245, 240}}));
    const std::vector<std::vector<ColorCandidate>> families = {
        {{12, {40, 90, 160}}, {9, {60, 120, 200}}},
        {{6, {200, 40, 40}}},
    };
    EXPECT_EQ(run.hue_families, families);
    const std::vector<ColorCandidate> family_candidates = {{21, {40, 90, 160}}, {6, {200, 40, 40}}};
    EXPECT_EQ(run.family_candidates, family_candidates);
    EXPECT_EQ(run.family_seed, (ColorCandidate{6, {200, 40, 40}}));

    ASSERT_EQ(run.selection_passes.size(), 3u);
    // Scores run parallel to the available list, so an index into one names the entry at the same
    // index in the other.
    for (const detail::SelectionPass& pass : run.selection_passes) {
        EXPECT_TRUE(pass.share_floor_met);
        EXPECT_EQ(pass.available.size(), pass.scores.size());
    }

    // Pass 1: the blue candidate and its family candidate tie (both coverages
    // are capped) and the candidate, first in order, wins.
    const detail::SelectionPass& first = run.selection_passes[0];
    // The seeded paper and red, and the red family candidate, are already absent. The family
    // candidate comes after the plain candidates, which is what lets the tie go to the plain blue.
    const std::vector<ColorCandidate> first_available = {
        {25, {20, 20, 25}},  {15, {30, 35, 40}},   {12, {40, 90, 160}},
        {9, {60, 120, 200}}, {2, {120, 120, 120}}, {21, {40, 90, 160}},
    };
    EXPECT_EQ(first.available, first_available);
    EXPECT_EQ(first.scores[2], first.scores[5]);
    EXPECT_EQ(first.chosen, (ColorCandidate{12, {40, 90, 160}}));

    // Pass 2: the second blue is blocked as the same family; the lighter dark wins.
    const detail::SelectionPass& second = run.selection_passes[1];
    // Once blue is chosen, both blues and the blue family candidate leave the list.
    const std::vector<ColorCandidate> second_available = {
        {25, {20, 20, 25}}, {15, {30, 35, 40}}, {2, {120, 120, 120}}};
    EXPECT_EQ(second.available, second_available);
    EXPECT_GT(second.scores[1], second.scores[0]);
    EXPECT_EQ(second.chosen, (ColorCandidate{15, {30, 35, 40}}));

    // Pass 3: a second dark colour is penalised, so the mid grey is taken.
    const detail::SelectionPass& third = run.selection_passes[2];
    const std::vector<ColorCandidate> third_available = {{25, {20, 20, 25}}, {2, {120, 120, 120}}};
    EXPECT_EQ(third.available, third_available);
    // The penalised dark scores exactly -1.0, below the grey's score.
    EXPECT_EQ(third.scores[0], -1.0);
    EXPECT_EQ(third.chosen, (ColorCandidate{2, {120, 120, 120}}));

    // Selection order is seeds first, then passes. The palette compared next lists the same
    // colours in a different order, so ordering happens after selection.
    const std::vector<ColorCandidate> selected = {
        {31, {245, 245, 240}}, {6, {200, 40, 40}},   {12, {40, 90, 160}},
        {15, {30, 35, 40}},    {2, {120, 120, 120}},
    };
    EXPECT_EQ(run.selected, selected);
    EXPECT_EQ(run.palette, select_dominant_colors(EIGHT_ENTRIES, 5));
}

TEST(DominantColorSelectionRun, UncoveredColoursWaitForTheSecondPass) {
    const detail::PaletteRun run = detail::run_dominant_color_selection(
        {{198, WHITE}, {1, {200, 30, 30}}, {1, {30, 30, 200}}}, 5);
    // At 1 of 200 pixels each, the red and blue families form but give no family candidate and no
    // family seed. The first pass then runs without meeting the share floor, and the passes take
    // red first, then blue.
    EXPECT_EQ(run.hue_families.size(), 2u);
    EXPECT_TRUE(run.family_candidates.empty());
    EXPECT_FALSE(run.family_seed.has_value());
    ASSERT_EQ(run.selection_passes.size(), 2u);
    EXPECT_FALSE(run.selection_passes[0].share_floor_met);
    EXPECT_EQ(run.selection_passes[0].chosen, (ColorCandidate{1, {200, 30, 30}}));
    EXPECT_EQ(run.selection_passes[1].chosen, (ColorCandidate{1, {30, 30, 200}}));
}

TEST(DominantColorSelectionRun, WhiteBelowFourPercentIsNotSeeded) {
    const detail::PaletteRun run =
        detail::run_dominant_color_selection({{3, WHITE}, {97, {90, 140, 200}}}, 5);
    // 3 of 100 pixels is below the 4% that seeds white, so blue becomes the family seed. White
    // only joins through a pass, giving two selected colours.
    EXPECT_FALSE(run.bright_neutral_seed.has_value());
    EXPECT_EQ(run.family_seed, (ColorCandidate{97, {90, 140, 200}}));
    const std::vector<ColorCandidate> selected = {{97, {90, 140, 200}}, {3, WHITE}};
    EXPECT_EQ(run.selected, selected);
}

}  // namespace
}  // namespace ovanta
