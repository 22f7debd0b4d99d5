#include "framing/surroundings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "imaging/blur.h"
#include "imaging/composite.h"
#include "imaging/draw.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

int max_difference(const Image& a, const Image& b, std::optional<PixelRect> skip = std::nullopt) {
    EXPECT_EQ(a.width(), b.width());
    EXPECT_EQ(a.height(), b.height());
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (skip && x >= skip->left && x < skip->left + skip->width && y >= skip->top &&
                y < skip->top + skip->height)
                continue;
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(a.pixel(x, y)[c] - b.pixel(x, y)[c]));
        }
    }
    return worst;
}

// Something like a photo: smooth gradients, hard-edged shapes and grain.
Image photo_like(int width, int height) {
    Image image = testing::asymmetric_image(width, height);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> grain(-12, 12);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            const bool stripe = (x / 9) % 4 == 0 && y > height / 2;
            const bool disc = (x - width * 2 / 3) * (x - width * 2 / 3) + (y - height / 3) * (y - height / 3) <
                              (height / 5) * (height / 5);
            for (int c = 0; c < 3; ++c) {
                int v = p[c] + grain(random);
                if (stripe) v = c == 0 ? 250 : 10;
                if (disc) v = c == 2 ? 240 : 30;
                p[c] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
            }
        }
    }
    return image;
}

TEST(Surroundings, ReducedBlurredBackgroundStaysWithinTwoLevels) {
    struct Case {
        int photo_width, photo_height, width, height;
        double sigma;
    };
    const Case cases[] = {
        {300, 200, 480, 330, 16},    // reduced by 2
        {400, 600, 620, 700, 24},    // portrait, by 3
        {500, 400, 900, 700, 40},    // by 5
        {600, 400, 960, 660, 64},    // by 8
        {600, 400, 1500, 1000, 100}, // by 12
    };
    for (const Case& c : cases) {
        const Image photo = photo_like(c.photo_width, c.photo_height);
        const Image fast = render_blurred_background(photo, c.width, c.height, c.sigma);
        const Image exact = exact_blurred_background(photo, c.width, c.height, c.sigma);
        EXPECT_LE(max_difference(fast, exact), 2) << "sigma " << c.sigma;
    }
}

TEST(Surroundings, BackdropShadowMatchesABlurredLayer) {
    for (const char* id : {"classic", "sample2"}) {
        const FrameLayout layout = compute_layout(500, 300, id, std::nullopt);
        const Image fast = render_surroundings(layout, testing::asymmetric_image(500, 300));

        const BackdropLayout& plan = std::get<BackdropLayout>(layout.surroundings);
        const Rgb backdrop = plan.color;
        Image exact = Image::filled(layout.framed_width, layout.framed_height, 4,
                                    Rgba{backdrop.r, backdrop.g, backdrop.b, 255});
        Image layer = Image::filled(layout.framed_width, layout.framed_height, 4, Rgba{0, 0, 0, 0});
        const Corners r = plan.shadow;
        draw_rectangle(layer, r.x0, r.y0, r.x1, r.y1, plan.shadow_color);
        gaussian_blur(layer, plan.shadow_blur);
        composite_over(exact, layer, 0, 0);
        EXPECT_LE(max_difference(fast, exact), 2) << id;
        EXPECT_LT(fast.pixel(r.x1 + 1, r.y1 + 1)[0], backdrop.r) << id << ": the shadow shows";
        EXPECT_EQ(fast.pixel(0, 0)[0], backdrop.r) << id;
    }
}

}  // namespace
}  // namespace ovanta
