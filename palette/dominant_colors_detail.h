#ifndef OVANTA_PALETTE_DOMINANT_COLORS_DETAIL_H_
#define OVANTA_PALETTE_DOMINANT_COLORS_DETAIL_H_

// The working record of one dominant-colour selection, for tests that check
// the intermediate stages. Production code calls select_dominant_colors.

#include <cstdint>
#include <optional>
#include <vector>

#include "palette/dominant_colors.h"

namespace ovanta::detail {

// One pass of the selection loop.
struct SelectionPass {
    // False when nothing unblocked reached a 1.5% share, so every unblocked
    // member became available whatever its share.
    bool share_floor_met = true;
    std::vector<ColorCandidate> available;  // in selection-candidate order
    std::vector<double> scores;             // selection score of each available member
    ColorCandidate chosen;
};

struct PaletteRun {
    std::vector<ColorCandidate> candidates;  // after merging, in creation order
    std::int64_t total_pixels = 0;
    Rgb weighted_rgb;
    std::optional<ColorCandidate> bright_neutral_seed;      // offered (and so accepted) when set
    std::vector<std::vector<ColorCandidate>> hue_families;  // every family, dropped ones too
    std::vector<ColorCandidate> family_candidates;          // one per retained family
    std::optional<ColorCandidate> family_seed;  // offered; accepted unless the first seed blocks it
    std::vector<SelectionPass> selection_passes;
    std::vector<ColorCandidate> selected;  // in order of acceptance
    Palette palette;                       // the result of select_dominant_colors
};

// select_dominant_colors with its working data kept. Same arguments, same
// failures; run.palette is exactly what select_dominant_colors returns. An
// empty input gives a run with only `palette` filled.
PaletteRun run_dominant_color_selection(std::vector<ColorCandidate> colors_by_share, int count);

}  // namespace ovanta::detail

#endif  // OVANTA_PALETTE_DOMINANT_COLORS_DETAIL_H_
