// Every template with every choice of brand mark, caption and swatches, framed
// by the renderer's streamed rows, against the same frame composed the slow,
// obvious way: a full canvas for the surroundings and one for the paper, each
// element drawn on the whole paper with the plain operations where the
// drawing rules put it, the paper composited 'over' at the end. Equal, but for
// the two places where the fast path computes differently: the shadow (exact,
// in another order) and a blurred background made at reduced resolution.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "framing/elements.h"
#include "framing/fonts.h"
#include "framing/frame_assets.h"
#include "framing/frame_template.h"
#include "framing/layout.h"
#include "framing/render.h"
#include "framing/surroundings.h"
#include "pixels/composite.h"
#include "pixels/draw.h"
#include "pixels/resample.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;

// The shadow layer blurred directly: the sampled Gaussian cut at 4 standard
// deviations, normalised, edge pixels repeated, each channel in double
// precision and rounded once.
Image gaussian_blurred(const Image& image, double sigma) {
    const int radius = std::max(1, static_cast<int>(std::ceil(4.0 * sigma)));
    std::vector<double> kernel;
    double total = 0;
    for (int k = -radius; k <= radius; ++k) {
        kernel.push_back(std::exp(-(static_cast<double>(k) * k) / (2.0 * sigma * sigma)));
        total += kernel.back();
    }
    for (double& w : kernel) w /= total;
    const int w = image.width(), h = image.height(), n = image.channels();
    std::vector<double> across(static_cast<std::size_t>(w) * h * n, 0.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < n; ++c)
                for (int k = -radius; k <= radius; ++k)
                    across[(static_cast<std::size_t>(y) * w + x) * n + c] +=
                        kernel[k + radius] * image.pixel(std::clamp(x - k, 0, w - 1), y)[c];
    Image out(w, h, n);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < n; ++c) {
                double sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    sum +=
                        kernel[k + radius] *
                        across[(static_cast<std::size_t>(std::clamp(y - k, 0, h - 1)) * w + x) * n +
                               c];
                out.pixel(x, y)[c] = static_cast<std::uint8_t>(std::lround(sum));
            }
    return out;
}

Rgba opaque(Rgb c) {
    return Rgba{c.r, c.g, c.b, 255};
}

// What lies around the paper of `l` on a full canvas: the backdrop with its
// shadow layer blurred and composited, or the photo cover-fitted and blurred.
Image surroundings_slowly(const FrameLayout& l, const Image& photo) {
    if (const auto* backdrop = std::get_if<BackdropLayout>(&l.surroundings)) {
        Image framed = Image::filled(l.framed_width, l.framed_height, 4, opaque(backdrop->color));
        Image layer = Image::filled(l.framed_width, l.framed_height, 4, Rgba{0, 0, 0, 0});
        const Corners& r = backdrop->shadow;
        draw_rectangle(layer, r.x0, r.y0, r.x1, r.y1, backdrop->shadow_color);
        composite_over(framed, gaussian_blurred(layer, backdrop->shadow_blur), 0, 0);
        return framed;
    }
    return exact_blurred_background(photo, l.framed_width, l.framed_height,
                                    std::get<BlurredLayout>(l.surroundings).blur);
}

// The frame of `photo` composed on full canvases over `surroundings`.
// Positions come from the layout's measures and the drawing rules, not from
// its placed boxes.
Image compose_slowly(const Image& photo, const FrameChoices& choices, const Palette& colors,
                     const std::string& caption, const FrameAssets& assets, Image surroundings) {
    const std::optional<Size> logo_size =
        assets.logo ? std::optional<Size>(Size{assets.logo->width(), assets.logo->height()})
                    : std::nullopt;
    const FrameLayout l = compute_layout(photo.width(), photo.height(), choices.template_id,
                                         logo_size, static_cast<int>(colors.size()));
    const FrameTemplate& frame = *l.frame;

    // The paper: fill, photo, outline ring, brand mark, caption, swatches.
    Image paper = Image::filled(l.paper_width, l.paper_height, 4, frame.paper_fill);
    paste(paper, photo, l.left_border, l.top);
    if (l.outline_width) {
        draw_rectangle(paper, 0, 0, l.paper_width - 1, l.paper_height - 1, std::nullopt,
                       frame.outline->color, *l.outline_width);
    }
    if (choices.show_logo) {
        if (assets.logo) {
            const int target_width = logo_target_width(l.paper_width, l.logo_size);
            const int target_height = std::max(
                1, static_cast<int>(std::nearbyint(static_cast<double>(assets.logo->height()) *
                                                   target_width / assets.logo->width())));
            const Image shrunk = shrink_to_fit(*assets.logo, target_width, target_height);
            composite_over(paper, shrunk,
                           static_cast<int>(std::floor((l.paper_width - shrunk.width()) / 2.0)),
                           l.logo_y);
        } else {
            draw_centered(paper, l.logo_y, BRAND_TEXT, *assets.fonts(l.logo_size, true),
                          BRAND_TEXT_COLOR, l.paper_width);
        }
    }
    if (choices.show_exif && !caption.empty()) {
        const std::shared_ptr<const Font> font = assets.fonts(l.caption_size, false);
        const int y =
            l.caption_y ? *l.caption_y : centered_text_y(caption, *font, l.info_start, l.bottom);
        draw_centered(paper, y, caption, *font, frame.caption_color, l.paper_width);
    }
    if (choices.show_colors) {
        const SwatchRow row =
            swatch_row(static_cast<int>(colors.size()), l.paper_width, l.short_edge, l.right_border,
                       l.info_start, l.bottom, frame_template(choices.template_id).swatches);
        int x = row.x;
        for (const Rgb& color : colors) {
            draw_rectangle(paper, x, row.y, x + row.size, row.y + row.size, opaque(color),
                           opaque(frame.swatch_outline), row.outline_width);
            x += row.size + row.gap;
        }
    }

    composite_over(surroundings, paper, l.paper_x, l.paper_y);
    return surroundings;
}

// The largest channel difference, and the number of pixels that differ.
struct Difference {
    int largest = 0;
    int pixels = 0;
};
Difference difference(const Image& a, const Image& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            int worst = 0;
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(a.pixel(x, y)[c] - b.pixel(x, y)[c]));
            d.largest = std::max(d.largest, worst);
            d.pixels += worst > 0;
        }
    }
    return d;
}

// A logo with every kind of opacity: clear, translucent and opaque parts.
Image test_logo() {
    Image logo(90, 30, 4);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 90; ++x) {
            std::uint8_t* p = logo.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 2);
            p[1] = 40;
            p[2] = static_cast<std::uint8_t>(200 - y * 5);
            p[3] = static_cast<std::uint8_t>(x < 20 ? 0 : (x < 50 ? 120 : 255));
        }
    }
    return logo;
}

TEST(FrameReference, StreamedRowsMatchTheFrameComposedOnFullCanvases) {
    const fs::path dir = testing::fresh_temp_dir("frame_reference");
    struct Photo {
        const char* name;
        int width, height;
    };
    // Odd sizes, a portrait, and one small enough for every floor and to clip
    // its swatches.
    const Photo photos[] = {
        {"odd", 61, 47}, {"portrait", 47, 73}, {"tiny", 13, 9}, {"wide", 301, 199}};
    const auto shipped_fonts = frame_assets_with_logo(std::nullopt).fonts;
    const FrameAssets with_logo{std::make_shared<const Image>(test_logo()), shipped_fonts};
    const FrameAssets text_mark{nullptr, shipped_fonts};
    const std::string caption = "35mm  f/2.8  1/250  ISO100";

    for (const Photo& p : photos) {
        const Image photo = testing::asymmetric_image(p.width, p.height);
        const fs::path file = dir / (std::string(p.name) + ".png");
        testing::write_test_png(file, photo);
        for (const FrameTemplate& frame : TEMPLATES) {
            // The surroundings do not depend on the choices or the logo.
            const Image around = surroundings_slowly(
                compute_layout(p.width, p.height, frame.id, std::nullopt), photo);
            for (int flags = 0; flags < 8; ++flags) {
                for (const FrameAssets* assets : {&with_logo, &text_mark}) {
                    RenderOptions options;
                    options.choices = FrameChoices{std::string(frame.id), (flags & 1) != 0,
                                                   (flags & 2) != 0, (flags & 4) != 0};
                    options.caption_override = caption;
                    const RenderResult streamed = render_framed_image(file, options, *assets);
                    const Image slow =
                        compose_slowly(photo, options.choices, streamed.palette_colors, caption,
                                       *assets, around.clone());
                    const std::string name =
                        std::string(p.name) + " in " + std::string(frame.id) +
                        (flags & 1 ? (assets->logo ? " +logo" : " +text mark") : "") +
                        (flags & 2 ? " +caption" : "") + (flags & 4 ? " +swatches" : "");
                    ASSERT_EQ(streamed.framed_image.width(), slow.width()) << name;
                    ASSERT_EQ(streamed.framed_image.height(), slow.height()) << name;
                    const Difference d = difference(streamed.framed_image, slow);
                    // The shadow's opacity is the same real number computed
                    // in another order, so a value right on a rounding edge
                    // may land one level apart; everything else is equal.
                    const bool backdrop = std::holds_alternative<Backdrop>(frame.surroundings);
                    EXPECT_LE(d.largest, backdrop ? 1 : 0)
                        << name << ": " << d.pixels << " pixels differ";
                }
            }
        }
    }
}

// A photo whose blurred background is made at half resolution and enlarged:
// within the 2 levels that background keeps from the full-size one, and only
// where it shows.
TEST(FrameReference, ReducedBackgroundStaysWithinTwoLevels) {
    const fs::path dir = testing::fresh_temp_dir("frame_reference_reduced");
    const Image photo = testing::asymmetric_image(1001, 1003);
    const fs::path file = dir / "large.png";
    testing::write_test_png(file, photo);
    const FrameAssets assets{std::make_shared<const Image>(test_logo()),
                             frame_assets_with_logo(std::nullopt).fonts};
    for (const FrameTemplate& frame : TEMPLATES) {
        if (!std::holds_alternative<BlurredBackground>(frame.surroundings)) continue;
        for (const bool shown : {true, false}) {
            RenderOptions options;
            options.choices = FrameChoices{std::string(frame.id), shown, shown, shown};
            options.caption_override = "35mm  f/2.8  1/250  ISO100";
            const RenderResult streamed = render_framed_image(file, options, assets);
            const FrameLayout l = compute_layout(1001, 1003, frame.id, Size{90, 30});
            const Image slow =
                compose_slowly(photo, options.choices, streamed.palette_colors,
                               *options.caption_override, assets, surroundings_slowly(l, photo));
            ASSERT_GE(std::get<BlurredLayout>(l.surroundings).blur, 16) << "reduced by at least 2";
            const Difference d = difference(streamed.framed_image, slow);
            EXPECT_LE(d.largest, 2) << frame.id << (shown ? " with everything" : " with nothing");
        }
    }
}

}  // namespace
}  // namespace ovanta
