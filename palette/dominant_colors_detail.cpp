/*
 * Picks `count` dominant colours from a list of colours with pixel counts, recording each
 * intermediate stage in a PaletteRun. Near colours are first merged into candidates, and their
 * pixel-weighted mean becomes the reference for contrast. A Selection object then accepts at most
 * one bright-neutral seed and one hue-family seed. Scored passes fill the rest, each taking the
 * best candidate not blocked by an accepted colour. Every accepted colour reads and grows the same
 * Selection, so acceptance order changes later blocking and scores. The accepted colours are
 * padded or trimmed to `count` and ordered around the colour wheel.
 */
#include "palette/dominant_colors_detail.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "core/error.h"
#include "core/rounding.h"
#include "palette/metrics.h"

// select_dominant_colors lives here, beside the traced run, and apart from the
// pixel sampling in dominant_colors.cpp: the selection needs no image code.

namespace ovanta {
namespace detail {
namespace {

// Every threshold of the selection, named once.
constexpr double MERGE_DISTANCE = 0.035;
constexpr double BLOCK_DISTANCE = 0.055;
constexpr double BRIGHT_NEUTRAL_LIGHTNESS = 0.84;
constexpr double BRIGHT_NEUTRAL_SATURATION = 0.18;
constexpr double BRIGHT_NEUTRAL_SEED_SHARE = 0.04;
constexpr double TINTED_LIGHTNESS = 0.3;
constexpr double TINTED_SATURATION = 0.2;
constexpr double FAMILY_HUE_DISTANCE = 0.055;
constexpr double FAMILY_MIN_SHARE = 0.01;
constexpr double REPRESENTATIVE_MIN_SHARE = 0.002;
constexpr double FIRST_PASS_SHARE = 0.015;
constexpr double DARK_LIGHTNESS = 0.28;
constexpr double MID_NEUTRAL_SATURATION = 0.12;
constexpr double GREY_GROUP_SATURATION = 0.11;
constexpr double PENALTY = -1.0;

// Largest pixel count first; equal counts by colour, larger first (red, then
// green, then blue). Stable, so equal entries keep their order.
void sort_by_share(std::vector<ColorCandidate>& colors) {
    std::stable_sort(colors.begin(), colors.end(),
                     [](const ColorCandidate& x, const ColorCandidate& y) {
                         if (x.pixels != y.pixels) return x.pixels > y.pixels;
                         if (x.color.r != y.color.r) return x.color.r > y.color.r;
                         if (x.color.g != y.color.g) return x.color.g > y.color.g;
                         return x.color.b > y.color.b;
                     });
}

// Running pixel-weighted mean of two colours; ties round to even. A candidate
// and an entry that both stand for no pixels keep the candidate's colour.
Rgb merged_color(const ColorCandidate& entry, const ColorCandidate& candidate) {
    // Worked case: an entry of 3 pixels at red 100 merging into a candidate of 1 pixel at red 200
    // gives (300 + 200) / 4 = 125.
    const std::int64_t summed = entry.pixels + candidate.pixels;
    if (summed == 0) return candidate.color;
    const auto channel = [&](std::uint8_t e, std::uint8_t c) {
        const double mean = (static_cast<double>(e) * static_cast<double>(entry.pixels) +
                             static_cast<double>(c) * static_cast<double>(candidate.pixels)) /
                            static_cast<double>(summed);
        return static_cast<std::uint8_t>(rounded(mean));
    };
    return Rgb{channel(entry.color.r, candidate.color.r), channel(entry.color.g, candidate.color.g),
               channel(entry.color.b, candidate.color.b)};
}

std::vector<ColorCandidate> merged_candidates(std::vector<ColorCandidate> colors_by_share) {
    // Sorting first lets the largest colour of each cluster found the candidate and pull smaller
    // neighbours into it.
    sort_by_share(colors_by_share);
    std::vector<ColorCandidate> candidates;
    for (const ColorCandidate& entry : colors_by_share) {
        // Each entry joins the first candidate in creation order within MERGE_DISTANCE. The
        // absorber's colour drifts with every merge, so later tests use the merged colour. Merged
        // counts can leave candidates out of share order.
        const auto absorber =
            std::find_if(candidates.begin(), candidates.end(), [&](const ColorCandidate& c) {
                return color_distance(c.color, entry.color) < MERGE_DISTANCE;
            });
        if (absorber == candidates.end()) {
            candidates.push_back(entry);
        } else {
            // The absorber is passed as the `candidate` argument, so when both counts are zero it
            // keeps its own colour.
            absorber->color = merged_color(entry, *absorber);
            absorber->pixels = entry.pixels + absorber->pixels;
        }
    }
    return candidates;
}

// Index of the greatest score, the first one on a tie. REQUIRES: items not empty.
template <typename Item, typename Score>
std::size_t index_of_greatest(const std::vector<Item>& items, Score score) {
    std::size_t best = 0;
    double best_score = score(items[0]);
    for (std::size_t i = 1; i < items.size(); ++i) {
        const double s = score(items[i]);
        // The strict comparison keeps the earlier index on equal scores.
        if (s > best_score) {
            best = i;
            best_score = s;
        }
    }
    return best;
}

// The state of one selection: the pixel total, the mean colour and the
// colours accepted so far, with the scores that read them.
class Selection {
public:
    // total_pixels must be positive for share() to divide. check_arguments guarantees this for any
    // non-empty input.
    Selection(std::int64_t total_pixels, Rgb weighted_rgb)
        : total_pixels_(total_pixels), weighted_rgb_(weighted_rgb) {}

    const std::vector<ColorCandidate>& selected() const { return selected_; }

    double share(std::int64_t pixels) const {
        return static_cast<double>(pixels) / static_cast<double>(total_pixels_);
    }
    double share(const ColorCandidate& candidate) const { return share(candidate.pixels); }

    // Too close to, or of the same family as, a colour already accepted.
    bool blocked(Rgb color) const {
        return std::any_of(selected_.begin(), selected_.end(), [&](const ColorCandidate& s) {
            // An identical colour is at distance 0, so once a colour is accepted, any later entry
            // of the same colour is blocked.
            return color_distance(s.color, color) < BLOCK_DISTANCE ||
                   same_color_family(s.color, color);
        });
    }

    bool add_candidate(const ColorCandidate& candidate) {
        // On an empty selection nothing blocks, so the first offered colour is always accepted.
        if (blocked(candidate.color)) return false;
        selected_.push_back(candidate);
        return true;
    }

    double visual_score(const ColorCandidate& candidate) const {
        const ColorMetrics m = metrics(candidate.color);
        // Coverage grows with the square root of share and caps at a 12% share. For example, a 3%
        // share gives sqrt(0.25) = 0.5. The three weights sum to 1.
        const double coverage = std::min(std::sqrt(share(candidate) / 0.12), 1.0);
        const double vividness = m.saturation * (0.4 + 0.6 * m.lightness);
        return 0.42 * coverage + 0.35 * vividness + 0.23 * contrast(candidate.color);
    }

    double family_score(const ColorCandidate& candidate) const {
        const ColorMetrics m = metrics(candidate.color);
        // Like visual_score, with coverage capping at 10% and colourfulness capping at lightness
        // 0.65. These weights also sum to 1.
        const double coverage = std::min(std::sqrt(share(candidate) / 0.1), 1.0);
        const double colorfulness = m.saturation * std::min(m.lightness / 0.65, 1.0);
        return 0.45 * coverage + 0.35 * colorfulness + 0.2 * contrast(candidate.color);
    }

    // A second dark colour or a second mid grey scores below every unpenalised
    // candidate, so it is taken only when nothing else is left.
    double selection_score(const ColorCandidate& candidate) const {
        int dark_count = 0;
        int mid_neutral_count = 0;
        for (const ColorCandidate& s : selected_) {
            const ColorMetrics m = metrics(s.color);
            if (is_dark(m)) ++dark_count;
            if (is_mid_neutral(m)) ++mid_neutral_count;
        }
        const ColorMetrics m = metrics(candidate.color);
        // Every unpenalised score is a sum of non-negative terms, so PENALTY ranks below all of
        // them.
        if (is_dark(m) && dark_count >= 1) return PENALTY;
        if (is_mid_neutral(m) && mid_neutral_count >= 1) return PENALTY;

        // With nothing accepted yet, 0.22 / 0.18 exceeds 1, so the first pick gets the full 0.25
        // bonus.
        double difference = 0.22;
        if (!selected_.empty()) {
            difference = std::numeric_limits<double>::infinity();
            for (const ColorCandidate& s : selected_) {
                difference = std::min(difference, color_distance(candidate.color, s.color));
            }
        }
        return visual_score(candidate) + 0.25 * std::min(difference / 0.18, 1.0);
    }

    // (0 for tinted, 1 for grey; negated hue): ascending order puts tinted
    // colours first, each group by falling hue.
    static std::pair<int, double> color_wheel_key(Rgb rgb) {
        const HueSaturation hs = hue_saturation(rgb);
        // std::pair compares the group first, then -hue. Greys all have hue 0 and so compare equal
        // to each other.
        return {hs.saturation < GREY_GROUP_SATURATION ? 1 : 0, -hs.hue};
    }

private:
    static bool is_dark(const ColorMetrics& m) { return m.lightness <= DARK_LIGHTNESS; }
    static bool is_mid_neutral(const ColorMetrics& m) {
        return DARK_LIGHTNESS < m.lightness && m.lightness < BRIGHT_NEUTRAL_LIGHTNESS &&
               m.saturation < MID_NEUTRAL_SATURATION;
    }

    double contrast(Rgb color) const {
        return std::min(color_distance(color, weighted_rgb_) / 0.22, 1.0);
    }

    std::int64_t total_pixels_;
    Rgb weighted_rgb_;
    std::vector<ColorCandidate> selected_;
};

Rgb weighted_mean(const std::vector<ColorCandidate>& candidates, std::int64_t total_pixels) {
    std::int64_t r = 0, g = 0, b = 0;
    for (const ColorCandidate& c : candidates) {
        // Sums are held in 64 bits before the single division. For example, 3 pixels at 10 and 1
        // pixel at 30 give 60 / 4 = 15.
        r += c.pixels * c.color.r;
        g += c.pixels * c.color.g;
        b += c.pixels * c.color.b;
    }
    const auto channel = [&](std::int64_t sum) {
        return static_cast<std::uint8_t>(
            rounded(static_cast<double>(sum) / static_cast<double>(total_pixels)));
    };
    return Rgb{channel(r), channel(g), channel(b)};
}

std::optional<ColorCandidate> bright_neutral_seed(const std::vector<ColorCandidate>& candidates,
                                                  const Selection& selection) {
    std::vector<ColorCandidate> bright_neutrals;
    std::int64_t neutral_pixels = 0;
    for (const ColorCandidate& c : candidates) {
        const ColorMetrics m = metrics(c.color);
        if (m.lightness >= BRIGHT_NEUTRAL_LIGHTNESS && m.saturation <= BRIGHT_NEUTRAL_SATURATION) {
            bright_neutrals.push_back(c);
            neutral_pixels += c.pixels;
        }
    }
    // When this test passes, neutral_pixels is positive, so bright_neutrals is non-empty for
    // index_of_greatest.
    if (selection.share(neutral_pixels) < BRIGHT_NEUTRAL_SEED_SHARE) {
        return std::nullopt;
    }
    return bright_neutrals[index_of_greatest(bright_neutrals, [](const ColorCandidate& c) {
        // Pixel count is weighted towards lighter colours. 100 pixels at lightness 0.9 score 100 ×
        // 0.955 = 95.5, which beats 98 pixels at 0.85 (98 × 0.9325 = 91.385).
        return static_cast<double>(c.pixels) * (0.55 + 0.45 * metrics(c.color).lightness);
    })];
}

std::vector<std::vector<ColorCandidate>> hue_families(
    const std::vector<ColorCandidate>& candidates) {
    std::vector<ColorCandidate> tinted;
    for (const ColorCandidate& c : candidates) {
        const ColorMetrics m = metrics(c.color);
        // These thresholds equal the tinted test in same_color_family, so only colours that can
        // share a family are grouped.
        if (m.lightness >= TINTED_LIGHTNESS && m.saturation >= TINTED_SATURATION)
            tinted.push_back(c);
    }
    sort_by_share(tinted);

    // A family's reference hue is its first member's, so members of one family
    // may lie up to twice the joining distance apart.
    std::vector<std::vector<ColorCandidate>> families;
    for (const ColorCandidate& c : tinted) {
        const auto family = std::find_if(families.begin(), families.end(), [&](const auto& f) {
            // A colour joins the first family in creation order whose first member is close enough
            // in hue. Families are therefore led by their largest member.
            return hue_distance(f.front().color, c.color) <= FAMILY_HUE_DISTANCE;
        });
        if (family == families.end()) {
            families.push_back({c});
        } else {
            family->push_back(c);
        }
    }
    return families;
}

std::vector<ColorCandidate> family_candidates(
    const std::vector<std::vector<ColorCandidate>>& families, const Selection& selection) {
    std::vector<ColorCandidate> result;
    for (const std::vector<ColorCandidate>& family : families) {
        std::int64_t family_pixels = 0;
        double brightest = -std::numeric_limits<double>::infinity();
        for (const ColorCandidate& member : family) {
            family_pixels += member.pixels;
            brightest = std::max(brightest, metrics(member.color).lightness);
        }
        // A family below a 1% combined share yields no candidate but stays in the run's
        // hue_families.
        if (selection.share(family_pixels) < FAMILY_MIN_SHARE) continue;

        // The representative is a lighter, well-covered member where there is
        // one, so that a family of mostly shadowed tones still shows its colour.
        const double lightness_floor = std::max(0.4, brightest - 0.15);
        std::vector<ColorCandidate> representative_pool;
        for (const ColorCandidate& member : family) {
            if (metrics(member.color).lightness >= lightness_floor &&
                selection.share(member) >= REPRESENTATIVE_MIN_SHARE) {
                representative_pool.push_back(member);
            }
        }
        // If no member meets both the lightness and the share test, the whole family is
        // considered.
        if (representative_pool.empty()) representative_pool = family;

        const ColorCandidate& representative = representative_pool[index_of_greatest(
            representative_pool, [&](const ColorCandidate& c) {
                return std::sqrt(selection.share(c)) * (0.4 + 0.6 * metrics(c.color).saturation);
            })];
        // The representative colour carries the whole family's pixel count, so scores read the
        // family's coverage rather than the member's.
        result.push_back(ColorCandidate{family_pixels, representative.color});
    }
    return result;
}

void check_arguments(const std::vector<ColorCandidate>& colors_by_share, int count) {
    if (count < 1) {
        throw Error("Cannot choose " + std::to_string(count) +
                    " dominant colours: at least one is needed.");
    }
    std::int64_t total = 0;
    for (const ColorCandidate& c : colors_by_share) {
        if (c.pixels < 0) {
            throw Error("Cannot choose dominant colours: colour " + color_code(c.color) +
                        " has a negative pixel count (" + std::to_string(c.pixels) + ").");
        }
        total += c.pixels;
    }
    // An empty list passes and is handled by the caller. A non-empty list must count at least one
    // pixel so share() never divides by zero.
    if (!colors_by_share.empty() && total == 0) {
        throw Error("Cannot choose dominant colours: the colours given stand for no pixels.");
    }
}

}  // namespace

PaletteRun run_dominant_color_selection(std::vector<ColorCandidate> colors_by_share, int count) {
    check_arguments(colors_by_share, count);
    PaletteRun run;
    if (colors_by_share.empty()) {
        // With no colours, every slot is a mid grey and the other fields keep their defaults.
        run.palette.assign(static_cast<std::size_t>(count), Rgb{128, 128, 128});
        return run;
    }

    run.candidates = merged_candidates(std::move(colors_by_share));
    for (const ColorCandidate& c : run.candidates) run.total_pixels += c.pixels;
    run.weighted_rgb = weighted_mean(run.candidates, run.total_pixels);
    Selection selection(run.total_pixels, run.weighted_rgb);

    run.bright_neutral_seed = bright_neutral_seed(run.candidates, selection);
    // The selection is empty here, so a bright-neutral seed, when found, is always accepted.
    if (run.bright_neutral_seed) selection.add_candidate(*run.bright_neutral_seed);

    run.hue_families = hue_families(run.candidates);
    run.family_candidates = family_candidates(run.hue_families, selection);
    if (!run.family_candidates.empty()) {
        run.family_seed = run.family_candidates[index_of_greatest(
            run.family_candidates,
            [&](const ColorCandidate& c) { return selection.family_score(c); })];
        // The family seed can be refused if it lies within BLOCK_DISTANCE of the bright-neutral
        // seed.
        selection.add_candidate(*run.family_seed);
    }

    // One colour may stand twice: with its own count and with its family's.
    std::vector<ColorCandidate> selection_candidates = run.candidates;
    selection_candidates.insert(selection_candidates.end(), run.family_candidates.begin(),
                                run.family_candidates.end());
    while (selection.selected().size() < static_cast<std::size_t>(count)) {
        SelectionPass pass;
        for (const ColorCandidate& c : selection_candidates) {
            // Each chosen colour was unblocked against the same selection it is added to, so each
            // pass grows the selection by one. The loop therefore ends after at most `count`
            // passes or at the break.
            if (selection.share(c) >= FIRST_PASS_SHARE && !selection.blocked(c.color))
                pass.available.push_back(c);
        }
        if (pass.available.empty()) {
            pass.share_floor_met = false;
            for (const ColorCandidate& c : selection_candidates) {
                if (!selection.blocked(c.color)) pass.available.push_back(c);
            }
        }
        if (pass.available.empty()) break;

        for (const ColorCandidate& c : pass.available)
            pass.scores.push_back(selection.selection_score(c));
        // index_of_greatest is reused on the score list, so on equal scores the earlier candidate,
        // in selection-candidate order, is chosen.
        pass.chosen = pass.available[index_of_greatest(pass.scores, [](double s) { return s; })];
        selection.add_candidate(pass.chosen);
        run.selection_passes.push_back(std::move(pass));
    }
    run.selected = selection.selected();

    Palette colors;
    for (const ColorCandidate& s : run.selected) colors.push_back(s.color);
    if (colors.empty()) colors.push_back(run.candidates.front().color);
    while (colors.size() < static_cast<std::size_t>(count)) colors.push_back(colors.back());
    // Both seeds can push the selection past `count`. For example, with count 1, the trim keeps
    // only the first accepted colour, since it happens before sorting.
    colors.resize(static_cast<std::size_t>(count));
    // The stable sort keeps equal keys, such as greys and the padded repeats, in acceptance order.
    std::stable_sort(colors.begin(), colors.end(), [](Rgb x, Rgb y) {
        return Selection::color_wheel_key(x) < Selection::color_wheel_key(y);
    });
    run.palette = std::move(colors);
    return run;
}

}  // namespace detail

Palette select_dominant_colors(std::vector<ColorCandidate> colors_by_share, int count) {
    // Only the palette is kept. Failures are the same Error throws as the detailed run.
    return detail::run_dominant_color_selection(std::move(colors_by_share), count).palette;
}

}  // namespace ovanta
