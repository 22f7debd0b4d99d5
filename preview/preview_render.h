#ifndef OVANTA_PREVIEW_PREVIEW_RENDER_H_
#define OVANTA_PREVIEW_PREVIEW_RENDER_H_

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "framing/layout.h"
#include "palette/rgb.h"
#include "pixels/image.h"
#include "preview/preview_request.h"

namespace ovanta {

// The long edge to which the photo is reduced before a preview is framed, and
// the box the framed preview is shrunk into before it reaches the window, so
// that a re-display on the window thread scales at most that much.
inline constexpr int PREVIEW_MAX_SOURCE_EDGE = 1200;
inline constexpr int PREVIEW_MAX_WIDTH = 1400;
inline constexpr int PREVIEW_MAX_HEIGHT = 1400;

// A rectangle in fractional pixels: left, top, width, height.
struct RectF {
    double left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const RectF&, const RectF&) = default;
};

// One rendered preview request, as the "preview" event carries it. A success
// has result, photo_rect, colors and caption and no error; a failure has only
// error, as data: the window words it in its own language.
struct PreviewPayload {
    std::int64_t token = 0;  // the preview_token the request was made with
    std::filesystem::path source;
    std::optional<Image> result;  // the framed preview, at most 1400 x 1400
    std::optional<Error> error;
    std::optional<RectF> photo_rect;  // the photo inside result, in its pixels
    std::optional<Palette> colors;    // empty when colours were off
    std::optional<std::string> caption;
    // The ICC profile the colours of result and display_image are in (the
    // photo's own RGB profile); empty for sRGB and after a failure.
    std::vector<std::uint8_t> color_profile;
    // `result` already fitted to the request's preview area size (as
    // display_rect fits it); absent when the area was unknown or too small.
    // The window uses it when the area still has that size.
    std::optional<Image> display_image;
};

// `rect` of an image `from_width` x `from_height` carried into the same image
// resized to `to_width` x `to_height`: each edge times the axis' factor
// (new / old), fractional and unrounded; unchanged when the size is.
RectF scale_rect(const PixelRect& rect, int from_width, int from_height, int to_width,
                 int to_height);

// The preview of one request: the photo framed with the request's choices at
// a reduced source size (PREVIEW_MAX_SOURCE_EDGE, its palette and caption as
// overrides), shrunk to fit PREVIEW_MAX_WIDTH x PREVIEW_MAX_HEIGHT, with the
// photo's rectangle scaled alike; with the request's area size, also the
// image fitted to that area. Never throws: a failure comes back as the
// payload's error (current_error's Error). Thread-safe (any worker thread).
PreviewPayload render_preview(const PreviewRequest& request);

}  // namespace ovanta

#endif  // OVANTA_PREVIEW_PREVIEW_RENDER_H_
