#include "framing/render.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "color/dominant_colors.h"
#include "framing/elements.h"
#include "framing/fonts.h"
#include "framing/surroundings.h"
#include "imaging/composite.h"
#include "imaging/decode.h"
#include "imaging/photo_file.h"
#include "imaging/resample.h"
#include "imaging/rounding.h"
#include "metadata/caption.h"
#include "metadata/exif_data.h"

namespace ovanta {
namespace {

constexpr Rgba FROSTED_OUTLINE{255, 255, 255, 220};

// The paper is laid straight into the framed image row by row; only the rows
// that carry the brand mark, caption or swatches are drawn on a separate band
// of paper first, because drawing replaces the paper's own opacity before it
// is laid over the background.
struct PaperRows {
    int begin = 0;  // paper rows [begin, end)
    int end = 0;
    bool empty() const { return begin >= end; }
    void include(int top, int bottom) {
        if (top >= bottom) return;
        if (empty()) {
            begin = top;
            end = bottom;
        } else {
            begin = std::min(begin, top);
            end = std::max(end, bottom);
        }
    }
};

// What a paper pixel is before anything is drawn on it, for one paper row:
// the fill, the frosted outline ring, or (inside the photo) nothing, because
// the photo is laid there.
class PaperSurface {
public:
    PaperSurface(const FrameLayout& layout) : layout_(layout) {}

    Rgba at(int x, int y) const {
        const int ring = layout_.outline_width.value_or(0);
        if (x < ring || y < ring || x >= layout_.paper_width - ring ||
            y >= layout_.paper_height - ring) {
            return FROSTED_OUTLINE;
        }
        return layout_.frame->paper_fill;
    }

    bool photo_row(int y) const {
        return y >= layout_.top && y < layout_.top + layout_.photo_height;
    }

private:
    const FrameLayout& layout_;
};

// Writes paper row `y` (fill, ring and photo pixels, before elements) into the
// RGBA row `out`, paper_width pixels long.
void paper_row(const FrameLayout& layout, const Image& photo, int y, std::uint8_t* out) {
    const PaperSurface surface(layout);
    for (int x = 0; x < layout.paper_width; ++x) {
        const Rgba p = surface.at(x, y);
        out[4 * x] = p.r;
        out[4 * x + 1] = p.g;
        out[4 * x + 2] = p.b;
        out[4 * x + 3] = p.a;
    }
    if (surface.photo_row(y)) {
        const std::uint8_t* in = photo.row(y - layout.top);
        std::uint8_t* at = out + 4 * layout.left_border;
        for (int x = 0; x < photo.width(); ++x) {
            std::memcpy(at + 4 * x, in + 3 * x, 3);
            at[4 * x + 3] = 255;
        }
    }
}

// Lays paper rows [begin, end) straight into the framed image: opaque paper
// replaces what lies there, translucent paper is mixed over it ('over' on an
// opaque background), the photo always replaces.
void lay_paper(Image& framed, const FrameLayout& layout, const Image& photo, int begin, int end) {
    const bool opaque = layout.frame->paper_fill.a == 255 && !layout.outline_width;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(layout.paper_width) * 4);
    for (int y = begin; y < end; ++y) {
        std::uint8_t* target = framed.pixel(layout.paper_x, layout.paper_y + y);
        paper_row(layout, photo, y, row.data());
        if (opaque) {
            std::memcpy(target, row.data(), row.size());
            continue;
        }
        for (int x = 0; x < layout.paper_width; ++x) {
            const std::uint8_t* p = row.data() + 4 * x;
            std::uint8_t* q = target + 4 * x;
            const int a = p[3];
            if (a == 255) {
                std::memcpy(q, p, 4);
                continue;
            }
            // Over an opaque pixel; x / 255 of a whole x never ends in one half,
            // so rounding half up equals the exact 'over'.
            for (int c = 0; c < 3; ++c) q[c] = static_cast<std::uint8_t>((p[c] * a + q[c] * (255 - a) + 127) / 255);
            q[3] = 255;
        }
    }
}

struct Elements {
    bool logo = false;
    bool caption = false;
    int caption_y = 0;
    std::shared_ptr<const Font> caption_font;
    bool swatches = false;
};

// Which elements are drawn, where the caption goes, and the paper rows they
// may touch.
PaperRows plan_elements(const FrameLayout& layout, const RenderOptions& options,
                        const Palette& colors, const std::string& caption, Elements& elements) {
    const FrameTemplate& frame = *layout.frame;
    PaperRows rows;
    elements.logo = options.show_logo;
    if (elements.logo) {
        if (load_brand_logo(frame.logo_filename)) {
            rows.include(layout.logo_y, layout.logo_y + layout.logo_height);
        } else {
            const TextBox box = load_font(layout.logo_size, true)->text_box("Quorvel");
            rows.include(layout.logo_y + std::min(0, box.top),
                         layout.logo_y + std::max(box.bottom, layout.logo_size));
        }
    }
    elements.caption = options.show_exif && !caption.empty();
    if (elements.caption) {
        elements.caption_font = load_font(layout.caption_size);
        // The mark's drawn height equals its predicted height (logo_height), so
        // the caption of the bottom-logo templates sits where it would with the
        // mark shown, whether it is shown or not.
        elements.caption_y =
            frame.top_logo
                ? centered_text_y(caption, *elements.caption_font, layout.info_start, layout.bottom)
                : *layout.caption_y;
        const TextBox box = elements.caption_font->text_box(caption);
        rows.include(elements.caption_y + box.top, elements.caption_y + box.bottom);
    }
    elements.swatches = options.show_colors && !colors.empty();
    if (elements.swatches) {
        rows.include(layout.swatches.y, layout.swatches.y + layout.swatches.size + 1);
    }
    rows.begin = std::clamp(rows.begin, 0, layout.paper_height);
    rows.end = std::clamp(rows.end, 0, layout.paper_height);
    return rows;
}

// Draws the elements on the paper rows `rows` and lays them over the framed
// image.
void draw_elements(Image& framed, const FrameLayout& layout, const Image& photo,
                   const Palette& colors, const std::string& caption, const Elements& elements,
                   PaperRows rows) {
    const FrameTemplate& frame = *layout.frame;
    Image band(layout.paper_width, rows.end - rows.begin, 4);
    for (int y = rows.begin; y < rows.end; ++y) paper_row(layout, photo, y, band.row(y - rows.begin));
    const int shift = -rows.begin;  // paper row -> band row

    if (elements.logo) draw_brand_mark(band, layout.logo_y + shift, layout.logo_size, frame.logo_filename);
    if (elements.caption) {
        draw_centered(band, elements.caption_y + shift, caption, *elements.caption_font,
                      frame.caption_color, layout.paper_width);
    }
    if (elements.swatches) {
        draw_color_swatches(band, colors, layout.paper_width, layout.short_edge, layout.right_border,
                            layout.info_start + shift, layout.bottom, frame.id, frame.swatch_outline);
    }
    composite_over(framed, band, layout.paper_x, layout.paper_y + rows.begin);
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

    Elements elements;
    const PaperRows rows =
        plan_elements(layout, options, result.palette_colors, result.exif_caption, elements);
    result.framed_image = render_surroundings(photo, layout);
    if (rows.empty()) {
        lay_paper(result.framed_image, layout, photo, 0, layout.paper_height);
    } else {
        lay_paper(result.framed_image, layout, photo, 0, rows.begin);
        lay_paper(result.framed_image, layout, photo, rows.end, layout.paper_height);
        draw_elements(result.framed_image, layout, photo, result.palette_colors,
                      result.exif_caption, elements, rows);
    }
    result.photo_rect = layout.photo_rect;
    return result;
}

}  // namespace ovanta
