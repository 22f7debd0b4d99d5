#include "color/dominant_colors.h"

#include <string>
#include <utility>

#include "imaging/error.h"
#include "imaging/quantize.h"
#include "imaging/resample.h"

namespace ovanta {
namespace {

// The analysis size bounds the cost whatever the photo's size; the colour
// count bounds every later step.
constexpr int ANALYSIS_EDGE = 420;
constexpr int ANALYSIS_COLORS = 64;

std::vector<ColorCandidate> colors_by_share(const Image& rgb) {
    std::vector<ColorCandidate> colors;
    for (const QuantizedColor& q : median_cut(rgb, ANALYSIS_COLORS)) {
        if (q.pixels <= 0) continue;  // an index no pixel uses is not a colour of the photo
        colors.push_back(ColorCandidate{q.pixels, Rgb{q.color[0], q.color[1], q.color[2]}});
    }
    return colors;
}

}  // namespace

Palette dominant_colors(const Image& rgb, int count) {
    if (rgb.empty() || rgb.channels() != 3) {
        throw Error("Cannot find the dominant colours of the photo: it must have pixels in three "
                    "colour channels (red, green, blue).");
    }
    if (count < 1) {
        throw Error("Cannot choose " + std::to_string(count) + " dominant colours: at least one is needed.");
    }
    // A photo that already fits is analysed as it stands; the shrink would only copy it.
    if (rgb.width() <= ANALYSIS_EDGE && rgb.height() <= ANALYSIS_EDGE) {
        return select_dominant_colors(colors_by_share(rgb), count);
    }
    const Image sample = shrink_to_fit(rgb, ANALYSIS_EDGE, ANALYSIS_EDGE);
    return select_dominant_colors(colors_by_share(sample), count);
}

}  // namespace ovanta
