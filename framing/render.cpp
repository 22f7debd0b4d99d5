#include "framing/render.h"

#include <algorithm>
#include <utility>

#include "color/dominant_colors.h"
#include "framing/elements.h"
#include "framing/fonts.h"
#include "framing/surroundings.h"
#include "imaging/composite.h"
#include "imaging/decode.h"
#include "imaging/draw.h"
#include "imaging/photo_file.h"
#include "imaging/rounding.h"
#include "imaging/resample.h"
#include "metadata/caption.h"
#include "metadata/exif_data.h"

namespace ovanta {
namespace {

constexpr Rgba FROSTED_OUTLINE{255, 255, 255, 220};

Rgba opaque(Rgb c) { return Rgba{c.r, c.g, c.b, 255}; }

// The paper with photo, outline, brand mark, caption and swatches.
Image render_paper(const Image& photo, const FrameLayout& layout, const RenderOptions& options,
                   const Palette& colors, const std::string& caption) {
    const FrameTemplate& frame = *layout.frame;
    Image paper = Image::filled(layout.paper_width, layout.paper_height, 4, frame.paper_fill);
    paste(paper, photo, layout.left_border, layout.top);
    if (layout.outline_width) {
        draw_rectangle(paper, 0, 0, layout.paper_width - 1, layout.paper_height - 1, std::nullopt,
                       FROSTED_OUTLINE, *layout.outline_width);
    }

    int logo_height = layout.logo_height;
    if (options.show_logo) {
        logo_height = draw_brand_mark(paper, layout.logo_y, layout.logo_size, frame.logo_filename);
    }

    if (options.show_exif && !caption.empty()) {
        const std::shared_ptr<const Font> font = load_font(layout.caption_size);
        const int y = frame.top_logo
                          ? centered_text_y(caption, *font, layout.info_start, layout.bottom)
                          : std::min(layout.info_start + rounded(layout.bottom * 0.7),
                                     layout.logo_y + logo_height + rounded(layout.bottom * 0.12));
        draw_centered(paper, y, caption, *font, frame.caption_color, layout.paper_width);
    }

    if (options.show_colors) {
        draw_color_swatches(paper, colors, layout.paper_width, layout.short_edge,
                            layout.right_border, layout.info_start, layout.bottom, frame.id,
                            frame.swatch_outline);
    }
    return paper;
}

}  // namespace

RenderResult render_framed_image(const std::filesystem::path& source,
                                 const RenderOptions& options) {
    RenderResult result;
    Image photo;
    {
        const PhotoFile file = open_photo(source);
        result.exif_caption =
            options.caption_override ? *options.caption_override : read_exif_caption(file);
        result.exif = exif_for_output(file.exif);
        DecodeOptions decode;
        if (options.max_source_edge > 0 && options.palette_override) {
            decode.reduce_to_box = options.max_source_edge;
        }
        photo = decode_photo(file, decode);
    }

    if (options.show_colors) {
        result.palette_colors =
            options.palette_override ? *options.palette_override : dominant_colors(photo);
    }

    const int m = options.max_source_edge;
    if (m > 0 && std::max(photo.width(), photo.height()) > m) photo = shrink_to_fit(photo, m, m);

    const FrameTemplate& frame = frame_template(options.template_id);
    std::optional<Size> logo_size;
    if (const std::optional<Image> logo = load_brand_logo(frame.logo_filename)) {
        logo_size = Size{logo->width(), logo->height()};
    }
    const FrameLayout layout =
        compute_layout(photo.width(), photo.height(), options.template_id, logo_size,
                       static_cast<int>(result.palette_colors.size()));

    const Image paper = render_paper(photo, layout, options, result.palette_colors,
                                     result.exif_caption);
    result.framed_image = render_surroundings(photo, layout);
    composite_over(result.framed_image, paper, layout.paper_x, layout.paper_y);
    result.photo_rect = layout.photo_rect;
    return result;
}

}  // namespace ovanta
