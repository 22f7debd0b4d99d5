#include "framing/compose.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include "framing/elements.h"
#include "pixels/pixel_loops.h"

namespace ovanta {
namespace {

// The photo's RGB pixels as opaque RGBA paper (for the patches under the
// elements; plain rows copy the photo as it is).
void expand_rgb(const std::uint8_t* in, std::size_t pixels, std::uint8_t* out) {
    for (std::size_t x = 0; x < pixels; ++x) {
        std::memcpy(out + 4 * x, in + 3 * x, 3);
        out[4 * x + 3] = 255;
    }
}

// A translucent paint laid 'over' opaque RGB pixels: each channel q becomes
// (ink x a + q x (255 - a) + 127) / 255. The numerator stays below 65535,
// where (t + 1 + (t >> 8)) >> 8 is exactly t / 255, and x / 255 of a whole x
// never ends in one half, so rounding half up is the exact result.
struct Mix {
    std::uint32_t keep = 0;              // 255 - a
    std::array<std::uint32_t, 3> add{};  // ink x a + 127
};

Mix mix_of(Rgba paint) {
    const std::uint32_t a = paint.a;
    return Mix{255 - a, {paint.r * a + 127, paint.g * a + 127, paint.b * a + 127}};
}

OVANTA_PIXEL_LOOP void mix_pixels(std::uint32_t keep, const std::uint32_t* __restrict add,
                                  std::uint8_t* __restrict target, std::size_t pixels) {
    for (std::size_t x = 0; x < pixels; ++x) {
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t t = target[3 * x + c] * keep + add[c];
            target[3 * x + c] = static_cast<std::uint8_t>((t + 1 + (t >> 8)) >> 8);
        }
    }
}

// RGBA paper pixels with elements on them laid 'over' the opaque RGB framed
// pixels: opaque ones replace, translucent ones are mixed in as above.
void lay_over(const std::uint8_t* paper, std::uint8_t* framed, int pixels) {
    for (int x = 0; x < pixels; ++x) {
        const std::uint8_t* p = paper + 4 * x;
        std::uint8_t* q = framed + 3 * x;
        const int a = p[3];
        if (a == 255) {
            std::memcpy(q, p, 3);
        } else if (a != 0) {
            for (int c = 0; c < 3; ++c) {
                q[c] = static_cast<std::uint8_t>((p[c] * a + q[c] * (255 - a) + 127) / 255);
            }
        }
    }
}

bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

PixelRect bounding(const PixelRect& a, const PixelRect& b) {
    const int left = std::min(a.left, b.left);
    const int top = std::min(a.top, b.top);
    return {left, top, std::max(a.right(), b.right()) - left,
            std::max(a.bottom(), b.bottom()) - top};
}

PixelRect clipped(const PixelRect& r, int width, int height) {
    const int left = std::clamp(r.left, 0, width);
    const int top = std::clamp(r.top, 0, height);
    return {left, top, std::clamp(r.right(), left, width) - left,
            std::clamp(r.bottom(), top, height) - top};
}

// Where drawn text can leave ink: its measured box at the origin, a column
// more each side for the sub-pixel position and one more for safety.
PixelRect text_ink(const TextOrigin& origin, const TextBox& box) {
    if (box.width() <= 0 || box.height() <= 0) return {};
    const int left = static_cast<int>(std::floor(origin.x)) + box.left - 2;
    const int right = static_cast<int>(std::ceil(origin.x)) + box.right + 2;
    return {left, origin.y + box.top - 1, right - left, box.height() + 2};
}

}  // namespace

// The paper, row by row: fill, photo and outline ring as runs of pixels, and
// the patches that carry the elements.
class FrameComposer::PaperRows {
public:
    struct Patch {
        PixelRect rect;  // paper coordinates
        Image pixels;    // RGBA paper with the elements drawn on
    };

    PaperRows(const FrameLayout& layout, const Image& photo)
        : layout_(layout),
          photo_(photo),
          ring_width_(layout.outline_width.value_or(0)),
          fill_(layout.frame->paper_fill),
          ring_(layout.frame->outline ? layout.frame->outline->color : fill_),
          fill_row_(painted_row(fill_, 4)),
          ring_row_(painted_row(ring_, 4)),
          opaque_fill_row_(painted_row(fill_, 3)),
          opaque_ring_row_(painted_row(ring_, 3)),
          fill_mix_(mix_of(fill_)),
          ring_mix_(mix_of(ring_)) {}

    void set_patches(std::vector<Patch> patches) {
        patches_ = std::move(patches);
        std::sort(patches_.begin(), patches_.end(),
                  [](const Patch& a, const Patch& b) { return a.rect.left < b.rect.left; });
    }

    // The paper's own RGBA pixels [from, to) of row y, before any element.
    void paper_pixels(int y, int from, int to, std::uint8_t* out) const {
        for_each_run(y, from, to, [&](Run run) {
            std::uint8_t* target = out + 4 * static_cast<std::size_t>(run.begin - from);
            if (run.paint == Paint::photo) {
                expand_photo(y, run, target);
            } else {
                const std::vector<std::uint8_t>& painted =
                    run.paint == Paint::ring ? ring_row_ : fill_row_;
                std::memcpy(target, painted.data() + 4 * static_cast<std::size_t>(run.begin),
                            4 * static_cast<std::size_t>(run.end - run.begin));
            }
        });
    }

    // Lays paper row y over `target`, the framed RGB pixels under the
    // paper's paper_width columns, which hold the surroundings wherever the
    // paper does not hide them completely (covered_columns).
    void lay(int y, std::uint8_t* target) const {
        int x = 0;
        for (const Patch& patch : patches_) {
            const PixelRect& r = patch.rect;
            if (y < r.top || y >= r.bottom()) continue;
            lay_plain(y, x, r.left, target);
            lay_over(patch.pixels.row(y - r.top), target + 3 * static_cast<std::size_t>(r.left),
                     r.width);
            x = r.right();
        }
        lay_plain(y, x, layout_.paper_width, target);
    }

private:
    enum class Paint { ring, fill, photo };
    struct Run {
        int begin = 0;
        int end = 0;
        Paint paint = Paint::fill;
    };

    // A paper row of one paint, RGBA or (for opaque paint) RGB.
    std::vector<std::uint8_t> painted_row(Rgba paint, int channels) const {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(layout_.paper_width) * channels);
        const std::uint8_t bytes[4] = {paint.r, paint.g, paint.b, paint.a};
        for (std::size_t i = 0; i < row.size(); i += channels)
            std::memcpy(&row[i], bytes, channels);
        return row;
    }

    // Calls `use` for the runs of row y cut to [from, to), left to right:
    // the ring along the paper's edges lies over the fill and the photo.
    template <class Use>
    void for_each_run(int y, int from, int to, Use use) const {
        const int width = layout_.paper_width;
        const int ring = std::min(ring_width_, width);
        std::array<Run, 5> runs;
        int count = 0;
        if (y < ring || y >= layout_.paper_height - ring) {
            runs[count++] = Run{0, width, Paint::ring};
        } else {
            const PixelRect photo = layout_.photo_on_paper();
            const bool photo_row = y >= photo.top && y < photo.bottom();
            const int inner_end = std::max(ring, width - ring);
            const int photo_begin = photo_row ? std::clamp(photo.left, ring, inner_end) : inner_end;
            const int photo_end =
                photo_row ? std::clamp(photo.right(), photo_begin, inner_end) : inner_end;
            runs[count++] = Run{0, ring, Paint::ring};
            runs[count++] = Run{ring, photo_begin, Paint::fill};
            runs[count++] = Run{photo_begin, photo_end, Paint::photo};
            runs[count++] = Run{photo_end, inner_end, Paint::fill};
            runs[count++] = Run{inner_end, width, Paint::ring};
        }
        for (int i = 0; i < count; ++i) {
            const Run run{std::max(runs[i].begin, from), std::min(runs[i].end, to), runs[i].paint};
            if (run.begin < run.end) use(run);
        }
    }

    const std::uint8_t* photo_pixels(int y, const Run& run) const {
        return photo_.row(y - layout_.top) +
               3 * static_cast<std::size_t>(run.begin - layout_.left_border);
    }

    void expand_photo(int y, const Run& run, std::uint8_t* target) const {
        expand_rgb(photo_pixels(y, run), static_cast<std::size_t>(run.end - run.begin), target);
    }

    void lay_plain(int y, int from, int to, std::uint8_t* target) const {
        for_each_run(y, from, to, [&](Run run) {
            std::uint8_t* at = target + 3 * static_cast<std::size_t>(run.begin);
            const std::size_t pixels = static_cast<std::size_t>(run.end - run.begin);
            if (run.paint == Paint::photo) {
                std::memcpy(at, photo_pixels(y, run), 3 * pixels);
                return;
            }
            const Rgba paint = run.paint == Paint::ring ? ring_ : fill_;
            if (paint.a == 255) {
                const std::vector<std::uint8_t>& painted =
                    run.paint == Paint::ring ? opaque_ring_row_ : opaque_fill_row_;
                std::memcpy(at, painted.data() + 3 * static_cast<std::size_t>(run.begin),
                            3 * pixels);
            } else if (paint.a != 0) {
                const Mix& mix = run.paint == Paint::ring ? ring_mix_ : fill_mix_;
                mix_pixels(mix.keep, mix.add.data(), at, pixels);
            }
        });
    }

    const FrameLayout& layout_;
    const Image& photo_;
    int ring_width_;
    Rgba fill_, ring_;
    std::vector<std::uint8_t> fill_row_, ring_row_;                // RGBA, for patches
    std::vector<std::uint8_t> opaque_fill_row_, opaque_ring_row_;  // RGB, laid as they are
    Mix fill_mix_, ring_mix_;
    std::vector<Patch> patches_;  // disjoint, by left column
};

FrameComposer::FrameComposer(Image photo, const FrameLayout& layout, const PaperContent& content,
                             const FrameAssets& assets,
                             std::unique_ptr<SurroundingsRows> surroundings)
    : photo_(std::move(photo)),
      layout_(layout),
      surroundings_(std::move(surroundings)),
      paper_(std::make_unique<PaperRows>(layout_, photo_)),
      row_(static_cast<std::size_t>(layout.framed_width) * 3) {
    const FrameTemplate& frame = *layout_.frame;

    // Each shown element: where it may leave ink, and how it is drawn.
    struct Element {
        PixelRect ink;
        std::function<void(PaperPatch)> draw;
    };
    std::vector<Element> elements;
    std::shared_ptr<const Font> mark_font;
    if (content.choices.show_logo) {
        if (layout_.mark.logo) {
            const Image* logo = assets.logo.get();
            elements.push_back({layout_.mark.box, [this, logo](PaperPatch patch) {
                                    draw_brand_mark(patch, layout_.mark, logo, nullptr);
                                }});
        } else {
            mark_font = assets.fonts(layout_.logo_size, true);
            const TextOrigin origin =
                text_origin(PlacedText{layout_.mark.box, false}, BRAND_TEXT, *mark_font);
            elements.push_back(
                {text_ink(origin, mark_font->text_box(BRAND_TEXT)), [&](PaperPatch patch) {
                     draw_brand_mark(patch, layout_.mark, nullptr, mark_font.get());
                 }});
        }
    }
    std::shared_ptr<const Font> caption_font;
    if (content.choices.show_exif && !content.caption.empty()) {
        caption_font = assets.fonts(layout_.caption_size, false);
        const TextOrigin origin = text_origin(layout_.caption, content.caption, *caption_font);
        elements.push_back(
            {text_ink(origin, caption_font->text_box(content.caption)), [&](PaperPatch patch) {
                 draw_text(patch, layout_.caption, content.caption, *caption_font,
                           frame.caption_color);
             }});
    }
    if (content.choices.show_colors && !content.colors.empty()) {
        PixelRect ink = layout_.swatch_squares.squares.empty()
                            ? PixelRect{}
                            : layout_.swatch_squares.squares.front();
        for (const PixelRect& square : layout_.swatch_squares.squares) ink = bounding(ink, square);
        elements.push_back({ink, [&](PaperPatch patch) {
                                draw_color_swatches(patch, content.colors, layout_.swatch_squares,
                                                    frame.swatch_outline);
                            }});
    }

    // Elements whose ink meets share one patch, drawn in layer order.
    struct Group {
        PixelRect rect;
        std::vector<std::size_t> members;
    };
    std::vector<Group> groups;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        Group group{clipped(elements[i].ink, layout_.paper_width, layout_.paper_height), {i}};
        if (group.rect.width <= 0 || group.rect.height <= 0) continue;
        for (bool merged = true; merged;) {
            merged = false;
            for (auto it = groups.begin(); it != groups.end(); ++it) {
                if (!overlap(it->rect, group.rect)) continue;
                group.rect = bounding(group.rect, it->rect);
                group.members.insert(group.members.end(), it->members.begin(), it->members.end());
                groups.erase(it);
                merged = true;
                break;
            }
        }
        std::sort(group.members.begin(), group.members.end());
        groups.push_back(std::move(group));
    }
    std::vector<PaperRows::Patch> patches;
    for (const Group& group : groups) {
        const PixelRect& r = group.rect;
        Image pixels(r.width, r.height, 4);
        for (int y = 0; y < r.height; ++y)
            paper_->paper_pixels(r.top + y, r.left, r.right(), pixels.row(y));
        for (const std::size_t member : group.members)
            elements[member].draw(PaperPatch(pixels, r.left, r.top));
        patches.push_back(PaperRows::Patch{r, std::move(pixels)});
    }
    paper_->set_patches(std::move(patches));
}

FrameComposer::~FrameComposer() = default;

const std::uint8_t* FrameComposer::row(int y) {
    surroundings_->row(y, row_.data(), covered_columns(layout_, y));
    const int paper_y = y - layout_.paper_y;
    if (paper_y >= 0 && paper_y < layout_.paper_height) {
        paper_->lay(paper_y, row_.data() + 3 * static_cast<std::size_t>(layout_.paper_x));
    }
    return row_.data();
}

}  // namespace ovanta
