#include "framing/render.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "color/dominant_colors.h"
#include "framing/elements.h"
#include "framing/fonts.h"
#include "framing/surroundings.h"
#include "imaging/decode.h"
#include "imaging/photo_file.h"
#include "imaging/resample.h"
#include "metadata/caption.h"

namespace ovanta {
namespace {

constexpr Rgba FROSTED_OUTLINE{255, 255, 255, 220};

// Paper rows [begin, end).
struct RowSpan {
    int begin = 0;
    int end = 0;
    bool empty() const { return begin >= end; }
};

// Paper rows before anything is drawn on them: the fill, the frosted outline
// ring along the edges, and the photo, which always lies opaque.
class PaperRowMaker {
public:
    PaperRowMaker(const FrameLayout& layout, const Image& photo)
        : layout_(layout), photo_(photo), ring_(layout.outline_width.value_or(0)) {
        const std::size_t length = static_cast<std::size_t>(layout.paper_width) * 4;
        edge_row_.resize(length);
        body_row_.resize(length);
        for (int x = 0; x < layout.paper_width; ++x) {
            const bool in_ring = x < ring_ || x >= layout.paper_width - ring_;
            put(edge_row_.data(), x, ring_ > 0 ? FROSTED_OUTLINE : layout.frame->paper_fill);
            put(body_row_.data(), x, in_ring ? FROSTED_OUTLINE : layout.frame->paper_fill);
        }
    }

    // Writes paper row y into `out`, paper_width RGBA pixels.
    void row(int y, std::uint8_t* out) const {
        const bool edge = y < ring_ || y >= layout_.paper_height - ring_;
        std::memcpy(out, (edge ? edge_row_ : body_row_).data(), body_row_.size());
        if (photo_row(y)) photo_pixels(y, out + 4 * layout_.left_border);
    }

    bool photo_row(int y) const { return y >= layout_.top && y < layout_.top + layout_.photo_height; }

    // The photo's pixels on paper row y, opaque RGBA, into `out`.
    void photo_pixels(int y, std::uint8_t* out) const {
        const std::uint8_t* in = photo_.row(y - layout_.top);
        for (int x = 0; x < photo_.width(); ++x) {
            out[4 * x] = in[3 * x];
            out[4 * x + 1] = in[3 * x + 1];
            out[4 * x + 2] = in[3 * x + 2];
            out[4 * x + 3] = 255;
        }
    }

private:
    static void put(std::uint8_t* row, int x, Rgba p) {
        row[4 * x] = p.r;
        row[4 * x + 1] = p.g;
        row[4 * x + 2] = p.b;
        row[4 * x + 3] = p.a;
    }

    const FrameLayout& layout_;
    const Image& photo_;
    int ring_;
    std::vector<std::uint8_t> edge_row_;  // a row within the ring's width of the top or bottom
    std::vector<std::uint8_t> body_row_;
};

// Lays the RGBA paper pixels `paper` over the opaque framed pixels `framed`:
// opaque paper replaces, translucent paper is mixed in ('over' on an opaque
// pixel; x / 255 of a whole x never ends in one half, so rounding half up is
// the exact result).
void lay_over(const std::uint8_t* paper, std::uint8_t* framed, int pixels) {
    for (int x = 0; x < pixels; ++x) {
        const std::uint8_t* p = paper + 4 * x;
        std::uint8_t* q = framed + 4 * x;
        const int a = p[3];
        if (a == 255) {
            std::memcpy(q, p, 4);
        } else if (a != 0) {
            for (int c = 0; c < 3; ++c) {
                q[c] = static_cast<std::uint8_t>((p[c] * a + q[c] * (255 - a) + 127) / 255);
            }
        }
    }
}

// Which elements are drawn, where, and the paper rows each may touch.
struct Elements {
    bool logo = false;
    RowSpan logo_rows;
    bool caption = false;
    int caption_y = 0;
    std::shared_ptr<const Font> caption_font;
    RowSpan caption_rows;
    bool swatches = false;
    RowSpan swatch_rows;
};

Elements plan_elements(const FrameLayout& layout, const RenderOptions& options,
                       const Palette& colors, const std::string& caption) {
    const FrameTemplate& frame = *layout.frame;
    const auto on_paper = [&](int top, int bottom) {
        return RowSpan{std::clamp(top, 0, layout.paper_height),
                       std::clamp(bottom, 0, layout.paper_height)};
    };
    Elements elements;
    elements.logo = options.show_logo;
    if (elements.logo) {
        if (layout.logo) {
            elements.logo_rows = on_paper(layout.logo_y, layout.logo_y + layout.logo_height);
        } else {
            const TextBox box = load_font(layout.logo_size, true)->text_box("Quorvel");
            elements.logo_rows = on_paper(layout.logo_y + std::min(0, box.top),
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
        elements.caption_rows = on_paper(elements.caption_y + box.top, elements.caption_y + box.bottom);
    }
    elements.swatches = options.show_colors && !colors.empty();
    if (elements.swatches) {
        elements.swatch_rows =
            on_paper(layout.swatches.y, layout.swatches.y + layout.swatches.size + 1);
    }
    return elements;
}

// The spans merged where they overlap, in order from the top.
std::vector<RowSpan> merged(std::vector<RowSpan> spans) {
    std::erase_if(spans, [](const RowSpan& span) { return span.empty(); });
    std::sort(spans.begin(), spans.end(),
              [](const RowSpan& a, const RowSpan& b) { return a.begin < b.begin; });
    std::vector<RowSpan> out;
    for (const RowSpan& span : spans) {
        if (!out.empty() && span.begin < out.back().end) {
            out.back().end = std::max(out.back().end, span.end);
        } else {
            out.push_back(span);
        }
    }
    return out;
}

}  // namespace

// The framed image, produced one row at a time: surroundings, then the paper
// laid over them. The rows that carry the brand mark, caption and swatches are
// drawn once, on a band of paper, when the composer is made.
class FrameComposer {
public:
    FrameComposer(Image photo, const FrameLayout& layout, const RenderOptions& options,
                  const Palette& colors, const std::string& caption)
        : photo_(std::move(photo)),
          layout_(layout),
          paper_(layout_, photo_),
          row_(static_cast<std::size_t>(layout.framed_width) * 4) {
        if (layout_.frame->surroundings == Surroundings::backdrop) {
            // Backdrop templates have opaque paper: what lies under it is never seen.
            backdrop_.emplace(layout_, PixelRect{layout_.paper_x, layout_.paper_y,
                                                 layout_.paper_width, layout_.paper_height});
        } else {
            blurred_.emplace(photo_, layout_.framed_width, layout_.framed_height,
                             *layout_.background_blur);
        }
        opaque_paper_ = layout_.frame->paper_fill.a == 255 && !layout_.outline_width;
        fill_mix_ = mix_table(layout_.frame->paper_fill);
        ring_mix_ = mix_table(FROSTED_OUTLINE);

        // Elements are drawn once, on bands of paper: one for a mark in the top
        // border, one for the bottom border's elements (merged where they meet).
        const Elements elements = plan_elements(layout_, options, colors, caption);
        for (const RowSpan rows :
             merged({elements.logo_rows, elements.caption_rows, elements.swatch_rows})) {
            bands_.push_back(Band{rows, draw_band(rows, colors, caption, elements)});
        }
    }

    // Row y of the framed image, RGBA; valid until the next call. Cheapest in
    // order from the top.
    const std::uint8_t* row(int y) {
        const int paper_y = y - layout_.paper_y;
        const bool on_paper = paper_y >= 0 && paper_y < layout_.paper_height;
        if (backdrop_) {
            backdrop_->row(y, row_.data());
        } else if (on_paper && opaque_paper_) {
            blurred_->row(y, row_.data(), layout_.paper_x, layout_.paper_x + layout_.paper_width);
        } else if (on_paper && paper_.photo_row(paper_y)) {
            const int photo_x = layout_.paper_x + layout_.left_border;
            blurred_->row(y, row_.data(), photo_x, photo_x + layout_.photo_width);
        } else {
            blurred_->row(y, row_.data(), 0, 0);
        }
        if (!on_paper) return row_.data();
        std::uint8_t* target = row_.data() + 4 * static_cast<std::size_t>(layout_.paper_x);
        if (const Band* band = band_at(paper_y)) {
            lay_over(band->paper.row(paper_y - band->rows.begin), target, layout_.paper_width);
        } else if (opaque_paper_) {
            paper_.row(paper_y, target);
        } else {
            lay_frosted_row(paper_y, target);
        }
        return row_.data();
    }

private:
    // The result of laying one translucent paper colour over each 8-bit value.
    using Mix = std::array<std::array<std::uint8_t, 256>, 3>;
    static Mix mix_table(Rgba paint) {
        Mix mix;
        const int ink[3] = {paint.r, paint.g, paint.b};
        for (int c = 0; c < 3; ++c) {
            for (int q = 0; q < 256; ++q) {
                mix[c][q] = static_cast<std::uint8_t>((ink[c] * paint.a + q * (255 - paint.a) + 127) / 255);
            }
        }
        return mix;
    }
    static void mix_span(const Mix& mix, std::uint8_t* target, int from, int to) {
        for (int x = from; x < to; ++x) {
            for (int c = 0; c < 3; ++c) target[4 * x + c] = mix[c][target[4 * x + c]];
        }
    }

    // A frosted paper row without elements, laid over the background in
    // `target`: the ring and the fill mixed in, the photo copied.
    void lay_frosted_row(int paper_y, std::uint8_t* target) const {
        const int width = layout_.paper_width;
        const int ring = std::min(layout_.outline_width.value_or(0), width);
        if (paper_y < ring || paper_y >= layout_.paper_height - ring) {
            mix_span(ring_mix_, target, 0, width);
            return;
        }
        mix_span(ring_mix_, target, 0, ring);
        mix_span(ring_mix_, target, width - ring, width);
        if (!paper_.photo_row(paper_y)) {
            mix_span(fill_mix_, target, ring, width - ring);
            return;
        }
        const int photo_begin = layout_.left_border;
        const int photo_end = photo_begin + layout_.photo_width;
        mix_span(fill_mix_, target, ring, photo_begin);
        paper_.photo_pixels(paper_y, target + 4 * photo_begin);
        mix_span(fill_mix_, target, photo_end, width - ring);
    }

    struct Band {
        RowSpan rows;
        Image paper;
    };

    const Band* band_at(int paper_y) const {
        for (const Band& band : bands_) {
            if (paper_y >= band.rows.begin && paper_y < band.rows.end) return &band;
        }
        return nullptr;
    }

    // The paper rows `rows` with every element that lies in them drawn on.
    Image draw_band(RowSpan rows, const Palette& colors, const std::string& caption,
                    const Elements& elements) const {
        const FrameTemplate& frame = *layout_.frame;
        Image band(layout_.paper_width, rows.end - rows.begin, 4);
        for (int y = rows.begin; y < rows.end; ++y) paper_.row(y, band.row(y - rows.begin));
        const auto inside = [&](RowSpan span) {
            return !span.empty() && span.begin >= rows.begin && span.end <= rows.end;
        };
        const int shift = -rows.begin;  // paper row -> band row
        if (elements.logo && inside(elements.logo_rows)) {
            draw_brand_mark(band, layout_.logo_y + shift, layout_.logo_size, frame.logo_filename);
        }
        if (elements.caption && inside(elements.caption_rows)) {
            draw_centered(band, elements.caption_y + shift, caption, *elements.caption_font,
                          frame.caption_color, layout_.paper_width);
        }
        if (elements.swatches && inside(elements.swatch_rows)) {
            draw_color_swatches(band, colors, layout_.paper_width, layout_.short_edge,
                                layout_.right_border, layout_.info_start + shift, layout_.bottom,
                                frame.id, frame.swatch_outline);
        }
        return band;
    }

    Image photo_;
    FrameLayout layout_;
    PaperRowMaker paper_;
    std::optional<BackdropRows> backdrop_;
    std::optional<BlurredBackgroundRows> blurred_;
    bool opaque_paper_ = true;
    std::vector<Band> bands_;
    Mix fill_mix_{};
    Mix ring_mix_{};
    std::vector<std::uint8_t> row_;
};

PreparedFrame::PreparedFrame() = default;
PreparedFrame::PreparedFrame(PreparedFrame&&) noexcept = default;
PreparedFrame& PreparedFrame::operator=(PreparedFrame&&) noexcept = default;
PreparedFrame::~PreparedFrame() = default;

const std::uint8_t* PreparedFrame::row(int y) { return composer_->row(y); }

PreparedFrame prepare_framed_image(const std::filesystem::path& source,
                                   const RenderOptions& options) {
    PreparedFrame frame;
    RenderResult& result = frame.result;
    Image photo;
    PhotoFile metadata_source;  // the opened photo without its bytes
    {
        PhotoFile file = open_photo(source);
        result.exif_caption =
            options.caption_override ? *options.caption_override : read_exif_caption(file);
        DecodeOptions decode;
        if (options.max_source_edge > 0 && options.palette_override) {
            decode.reduce_to_box = options.max_source_edge;
        }
        photo = decode_photo(file, decode);
        file.bytes = decltype(file.bytes)();  // released now, not when the frame is done
        metadata_source = std::move(file);
    }

    if (options.show_colors) {
        result.palette_colors =
            options.palette_override ? *options.palette_override : dominant_colors(photo);
    }

    const int m = options.max_source_edge;
    if (m > 0 && std::max(photo.width(), photo.height()) > m) photo = shrink_to_fit(photo, m, m);

    const FrameTemplate& frame_look = frame_template(options.template_id);
    std::optional<Size> logo_size;
    if (const std::optional<Image> logo = load_brand_logo(frame_look.logo_filename)) {
        logo_size = Size{logo->width(), logo->height()};
    }
    const FrameLayout layout =
        compute_layout(photo.width(), photo.height(), options.template_id, logo_size,
                       static_cast<int>(result.palette_colors.size()));
    result.photo_rect = layout.photo_rect;
    frame.width_ = layout.framed_width;
    frame.height_ = layout.framed_height;
    result.metadata = framed_metadata(metadata_source, frame.width_, frame.height_);
    result.exif = result.metadata.exif;
    frame.composer_ = std::make_unique<FrameComposer>(std::move(photo), layout, options,
                                                      result.palette_colors, result.exif_caption);
    return frame;
}

RenderResult render_framed_image(const std::filesystem::path& source,
                                 const RenderOptions& options) {
    PreparedFrame frame = prepare_framed_image(source, options);
    Image framed(frame.width(), frame.height(), 4);
    for (int y = 0; y < frame.height(); ++y) {
        std::memcpy(framed.row(y), frame.row(y), framed.stride());
    }
    frame.result.framed_image = std::move(framed);
    return std::move(frame.result);
}

}  // namespace ovanta
