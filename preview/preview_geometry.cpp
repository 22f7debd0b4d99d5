/*
 * Places the held preview inside the preview area and maps clicks back onto the photo.
 * display_rect fits and centres the image, photo_on_label carries the photo's rectangle into area
 * coordinates with that same scale, and pick_ratios turns a click against that rectangle into the
 * ratios that colour sampling takes.
 */
#include "preview/preview_geometry.h"

#include "pixels/resample.h"

namespace ovanta {

std::optional<DisplayRect> display_rect(int label_width, int label_height, int image_width,
                                        int image_height) {
    const int available_width = label_width - PREVIEW_MARGIN;
    const int available_height = label_height - PREVIEW_MARGIN;
    if (available_width <= 0 || available_height <= 0) return std::nullopt;
    const Size shown = shrink_size(image_width, image_height, available_width, available_height);
    // For example, a 300-pixel-wide area showing a 201-pixel-wide image gives left = 99 / 2 =
    // 49.5.
    return DisplayRect{static_cast<double>(label_width - shown.width) / 2,
                       static_cast<double>(label_height - shown.height) / 2, shown.width,
                       shown.height};
}

RectF photo_on_label(const DisplayRect& display, int result_width, int result_height,
                     const RectF& photo_rect) {
    const double scale_x = static_cast<double>(display.width) / result_width;
    const double scale_y = static_cast<double>(display.height) / result_height;
    return {display.left + photo_rect.left * scale_x, display.top + photo_rect.top * scale_y,
            photo_rect.width * scale_x, photo_rect.height * scale_y};
}

std::optional<PickRatios> pick_ratios(int x, int y, const RectF& photo) {
    // The right and bottom edges are excluded, so each ratio stays below 1.
    const bool inside_x = photo.left <= x && x < photo.left + photo.width;
    const bool inside_y = photo.top <= y && y < photo.top + photo.height;
    if (!inside_x || !inside_y) return std::nullopt;
    return PickRatios{(x - photo.left) / photo.width, (y - photo.top) / photo.height};
}

}  // namespace ovanta
