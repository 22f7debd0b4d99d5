/*
 * Turns one preview request into a payload. It frames the photo at a reduced source size, shrinks
 * the result into PREVIEW_MAX_WIDTH x PREVIEW_MAX_HEIGHT, scales the photo rectangle to match,
 * and, when the area size allows, also fits the image to the preview area. Any exception replaces
 * every result field with the error alone.
 */
#include "preview/preview_render.h"

#include <exception>
#include <utility>

#include "core/error.h"
#include "framing/frame_assets.h"
#include "framing/render.h"
#include "pixels/resample.h"
#include "preview/preview_geometry.h"

namespace ovanta {

RectF scale_rect(const PixelRect& rect, int from_width, int from_height, int to_width,
                 int to_height) {
    const double scale_x = static_cast<double>(to_width) / from_width;
    const double scale_y = static_cast<double>(to_height) / from_height;
    return {rect.left * scale_x, rect.top * scale_y, rect.width * scale_x, rect.height * scale_y};
}

namespace {

// A failed render's payload: its error and nothing else.
void failed(PreviewPayload& payload, Error error) {
    // Fields may already be set when a later step throws; for example, photo_rect is assigned
    // before display_image. Clearing them keeps a failure error-only.
    payload.result.reset();
    payload.photo_rect.reset();
    payload.colors.reset();
    payload.caption.reset();
    payload.display_image.reset();
    payload.color_profile.clear();
    payload.error = std::move(error);
}

}  // namespace

PreviewPayload render_preview(const PreviewRequest& request) {
    PreviewPayload payload;
    // Set before the try block, so a failed payload can still be matched to its request.
    payload.token = request.token;
    payload.source = request.source;
    try {
        RenderOptions options;
        options.choices = request.choices;
        options.max_source_edge = PREVIEW_MAX_SOURCE_EDGE;
        options.palette_override = request.palette_override;
        options.caption_override = request.caption_override;
        // Looked up for every preview, so a replaced logo shows at once.
        RenderResult rendered =
            render_framed_image(request.source, options, frame_assets(options.choices.template_id));

        // The size is read before the move, because the framed image is empty afterwards.
        const int width = rendered.framed_image.width();
        const int height = rendered.framed_image.height();
        Image shown = std::move(rendered.framed_image);
        if (width > PREVIEW_MAX_WIDTH || height > PREVIEW_MAX_HEIGHT) {
            shown = shrink_to_fit(shown, PREVIEW_MAX_WIDTH, PREVIEW_MAX_HEIGHT);
        }
        payload.photo_rect =
            scale_rect(rendered.photo_rect, width, height, shown.width(), shown.height());
        // An unknown area size of 0 leaves no positive space, so display_rect returns nullopt and
        // display_image stays absent.
        if (const std::optional<DisplayRect> area = display_rect(
                request.area_width, request.area_height, shown.width(), shown.height())) {
            payload.display_image = shrink_to_fit(shown, area->width, area->height);
        }
        // The move comes last because `shown` is still read by the area fit above.
        payload.result = std::move(shown);
        payload.colors = std::move(rendered.palette_colors);
        payload.caption = std::move(rendered.exif_caption);
        payload.color_profile = std::move(rendered.metadata.icc_profile);
    } catch (...) {
        failed(payload, current_error());
    }
    return payload;
}

}  // namespace ovanta
