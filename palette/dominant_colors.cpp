#include "palette/dominant_colors.h"

#include <string>
#include <utility>

#include "core/error.h"
#include "pixels/quantize.h"
#include "pixels/resample.h"

namespace ovanta {
namespace {

// The colour count bounds every step after the quantisation.
constexpr int ANALYSIS_COLORS = 64;

std::vector<ColorCandidate> colors_by_share(const Image& rgb) {
    std::vector<ColorCandidate> colors;
    for (const QuantizedColor& q : median_cut(rgb, ANALYSIS_COLORS)) {
        if (q.pixels <= 0) continue;  // an index no pixel uses is not a colour of the photo
        colors.push_back(ColorCandidate{q.pixels, Rgb{q.color[0], q.color[1], q.color[2]}});
    }
    return colors;
}

void check_input(const Image& rgb, int count) {
    if (rgb.empty() || rgb.channels() != 3) {
        throw Error(
            "Cannot find the dominant colours of the photo: it must have pixels in three "
            "colour channels (red, green, blue).");
    }
    if (count < 1) {
        throw Error("Cannot choose " + std::to_string(count) +
                    " dominant colours: at least one is needed.");
    }
}

}  // namespace

std::optional<ResampleJob> palette_sample_job(int width, int height) {
    return shrink_job(width, height, PALETTE_SAMPLE_EDGE, PALETTE_SAMPLE_EDGE);
}

Palette dominant_colors_of_sample(const Image& sample, int count) {
    check_input(sample, count);
    return select_dominant_colors(colors_by_share(sample), count);
}

Palette dominant_colors(const Image& rgb, int count) {
    check_input(rgb, count);
    // A photo that already fits is analysed as it stands; the shrink would only copy it.
    const std::optional<ResampleJob> job = palette_sample_job(rgb.width(), rgb.height());
    if (!job) return dominant_colors_of_sample(rgb, count);
    return dominant_colors_of_sample(
        resample_region(rgb, job->region, job->width, job->height, job->oversampling), count);
}

}  // namespace ovanta
