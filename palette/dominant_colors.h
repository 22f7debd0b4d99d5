#ifndef OVANTA_PALETTE_DOMINANT_COLORS_H_
#define OVANTA_PALETTE_DOMINANT_COLORS_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "palette/rgb.h"
#include "pixels/image.h"
#include "pixels/resample.h"

namespace ovanta {

// A colour with the number of pixels it stands for.
struct ColorCandidate {
    std::int64_t pixels = 0;
    Rgb color;
    friend bool operator==(const ColorCandidate&, const ColorCandidate&) = default;
};

// The `count` swatch colours of a photo whose quantised colours are
// `colors_by_share` (any order): near-identical colours merged, a light neutral
// first when it covers at least 4%, then the strongest hue family, then
// prominent, vivid colours distinct from each other and from the mean colour.
// Exactly `count` colours in colour-wheel order (tinted by falling hue, then
// greys); repeats the last choice when too few are distinct. No entries give
// `count` x (128, 128, 128). Deterministic to the last bit; thread-safe.
// Throws Error when count < 1, a pixel count is negative, or every count is 0.
Palette select_dominant_colors(std::vector<ColorCandidate> colors_by_share, int count = 5);

// The `count` swatch colours of a whole photo (3 channels, at least one pixel):
// a copy shrunk to fit within 420 x 420 is median-cut to at most 64 colours,
// and those colours with their pixel counts go to select_dominant_colors.
// Never writes to `rgb`; thread-safe. Throws Error for an empty or non-RGB
// image, and passes on failures of the shrink or the quantisation.
Palette dominant_colors(const Image& rgb, int count = 5);

// The number of colours a frame's automatic palette has.
inline constexpr int PALETTE_SIZE = 5;

// The copy of a width x height photo that dominant_colors analyses: the photo
// shrunk to fit within PALETTE_SAMPLE_EDGE square, as a resampling job, or
// nullopt when the photo already fits and is analysed as it stands.
inline constexpr int PALETTE_SAMPLE_EDGE = 420;
std::optional<ResampleJob> palette_sample_job(int width, int height);

// dominant_colors from that copy (or the photo itself when it fits), for a
// caller that makes the copy in one pass with other reductions of the photo:
// the same palette, bit for bit. Fails like dominant_colors.
Palette dominant_colors_of_sample(const Image& sample, int count = 5);

}  // namespace ovanta

#endif  // OVANTA_PALETTE_DOMINANT_COLORS_H_
