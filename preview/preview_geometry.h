#ifndef OVANTA_PREVIEW_PREVIEW_GEOMETRY_H_
#define OVANTA_PREVIEW_PREVIEW_GEOMETRY_H_

#include <optional>

#include "preview/preview_render.h"

namespace ovanta {

// Space kept free around the preview image inside the preview area, in pixels
// (the sum of both sides).
inline constexpr int PREVIEW_MARGIN = 24;

// Where an image is shown inside the preview area: fractional left and top,
// whole-pixel width and height.
struct DisplayRect {
    double left = 0, top = 0;
    int width = 0, height = 0;
    friend bool operator==(const DisplayRect&, const DisplayRect&) = default;
};

// Where a held preview of image_width x image_height is shown in a preview
// area of label_width x label_height: shrunk to fit the area less
// PREVIEW_MARGIN on each axis (never enlarged) and centred, the left and top
// ending in .5 when the difference is odd. nullopt when the area leaves no
// positive space (smaller than 25 pixels on either axis). Image sizes must be
// positive.
std::optional<DisplayRect> display_rect(int label_width, int label_height, int image_width,
                                        int image_height);

// The photo's rectangle inside the preview area: `photo_rect` (in pixels of
// the held preview of result_width x result_height) carried through the
// display rectangle's scale. Fractional, unrounded.
RectF photo_on_label(const DisplayRect& display, int result_width, int result_height,
                     const RectF& photo_rect);

// A position inside the photo, each axis in [0, 1).
struct PickRatios {
    double x_ratio = 0, y_ratio = 0;
};

// A click at whole pixel (x, y) of the preview area against the photo's
// rectangle there (photo_on_label): its relative position when
// left <= x < left + width and top <= y < top + height, else nullopt.
std::optional<PickRatios> pick_ratios(int x, int y, const RectF& photo);

}  // namespace ovanta

#endif  // OVANTA_PREVIEW_PREVIEW_GEOMETRY_H_
