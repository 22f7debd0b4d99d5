#ifndef OVANTA_PREVIEW_COLOR_SAMPLING_H_
#define OVANTA_PREVIEW_COLOR_SAMPLING_H_

#include <filesystem>

#include "palette/rgb.h"
#include "pixels/image.h"

namespace ovanta {

// The palette editor's slot count.
inline constexpr int PALETTE_SLOTS = 5;

// `colors` made exactly PALETTE_SLOTS long: its first five entries, padded
// with copies of its last entry, or black when it is empty.
Palette five_slot_palette(const Palette& colors);

// The colour of `image` (3 or 4 channels; opacity ignored) around the relative
// position (x_ratio, y_ratio), each limited to [0, 1]: the pixel at
// rounded(ratio * (size - 1)) (ties to even) and its neighbours within one
// pixel, clipped to the image (9, 6 at an edge, 4 at a corner, fewer in an
// image one or two pixels across); per channel, the value at index floor(n/2)
// of the n sorted values. Channels may come from different pixels.
Rgb sample_color_at(const Image& image, double x_ratio, double y_ratio);

// sample_color_at on the photo at `source` decoded at full resolution, turned
// upright by its EXIF orientation, so the point matches what the preview
// shows. Throws Error naming the file when it cannot be read or decoded.
// Thread-safe.
Rgb sample_source_color(const std::filesystem::path& source, double x_ratio, double y_ratio);

// The automatic five-colour palette of the photo at `source`: dominant_colors
// of the whole photo at full resolution, upright, RGB; the same image the
// renderer analyses when given no palette. Throws Error naming the file when
// it cannot be read or decoded. Thread-safe.
Palette sample_palette(const std::filesystem::path& source);

}  // namespace ovanta

#endif  // OVANTA_PREVIEW_COLOR_SAMPLING_H_
