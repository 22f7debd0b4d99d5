#include "framing/surroundings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "formats/decode.h"
#include "formats/photo_file.h"
#include "pixels/blur.h"
#include "pixels/composite.h"
#include "pixels/draw.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

// The largest difference of the colour channels of two images of one size,
// outside `skip`.
int max_difference(const Image& a, const Image& b, std::optional<PixelRect> skip = std::nullopt) {
    EXPECT_EQ(a.width(), b.width());
    EXPECT_EQ(a.height(), b.height());
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (skip && x >= skip->left && x < skip->right() && y >= skip->top &&
                y < skip->bottom())
                continue;
            for (int c = 0; c < 3; ++c)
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
            const bool disc =
                (x - width * 2 / 3) * (x - width * 2 / 3) + (y - height / 3) * (y - height / 3) <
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

// Stripes `width` pixels wide in full contrast, upright in the top half and
// lying in the bottom half: the hardest input for a background computed at
// reduced resolution (and for the cover fit's ringing at the edges).
Image stripes(int image_width, int image_height, int width) {
    Image image(image_width, image_height, 3);
    for (int y = 0; y < image_height; ++y) {
        for (int x = 0; x < image_width; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            const bool on = ((y < image_height / 2 ? x : y) / width) % 2 == 0;
            p[0] = on ? 250 : 5;
            p[1] = on ? 20 : 230;
            p[2] = static_cast<std::uint8_t>(x * 255 / image_width);
        }
    }
    return image;
}

// The blurred background computed directly in double precision, at the rows
// and columns given: the cover fit as a separable three-lobe Lanczos filter
// over the exact region (windows widened by the reduction, cut at the photo's
// edges and renormalised), then the sampled Gaussian cut at 4 standard
// deviations with edges repeated, rounded once at the end.
class DirectBackground {
public:
    DirectBackground(const Image& photo, int width, int height, double sigma)
        : width_(width), height_(height) {
        const Region r = cover_region(photo.width(), photo.height(), width, height);
        const std::vector<Window> across = lanczos(r.x0, r.x1, photo.width(), width);
        const std::vector<Window> down = lanczos(r.y0, r.y1, photo.height(), height);
        // Across first, then down, never rounded.
        std::vector<double> wide(static_cast<std::size_t>(photo.height()) * width * 3);
        for (int y = 0; y < photo.height(); ++y) {
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    double sum = 0;
                    for (std::size_t k = 0; k < across[x].weights.size(); ++k)
                        sum += across[x].weights[k] *
                               photo.pixel(across[x].first + static_cast<int>(k), y)[c];
                    wide[(static_cast<std::size_t>(y) * width + x) * 3 + c] = sum;
                }
            }
        }
        fit_.assign(static_cast<std::size_t>(height) * width * 3, 0.0);
        for (int y = 0; y < height; ++y) {
            for (std::size_t k = 0; k < down[y].weights.size(); ++k) {
                const double w = down[y].weights[k];
                const double* in = &wide[static_cast<std::size_t>(down[y].first + k) * width * 3];
                double* out = &fit_[static_cast<std::size_t>(y) * width * 3];
                for (int i = 0; i < width * 3; ++i) out[i] += w * in[i];
            }
        }
        // The cover fit is an image: its ringing is clipped to the channel's
        // range, or a negative edge value repeated past the edge would darken
        // the blur there.
        for (double& v : fit_) v = std::clamp(v, 0.0, 255.0);
        radius_ = static_cast<int>(std::ceil(4.0 * sigma));
        double total = 0;
        for (int k = -radius_; k <= radius_; ++k) {
            kernel_.push_back(std::exp(-(static_cast<double>(k) * k) / (2.0 * sigma * sigma)));
            total += kernel_.back();
        }
        for (double& w : kernel_) w /= total;
    }

    // Channel c of the blurred background at (x, y), rounded.
    std::vector<std::uint8_t> row_samples(int y, const std::vector<int>& columns) const {
        // Down first at this row, then across at the columns asked for.
        std::vector<double> column_blurred(static_cast<std::size_t>(width_) * 3, 0.0);
        for (int k = -radius_; k <= radius_; ++k) {
            const int source = std::clamp(y - k, 0, height_ - 1);
            const double w = kernel_[k + radius_];
            const double* in = &fit_[static_cast<std::size_t>(source) * width_ * 3];
            for (int i = 0; i < width_ * 3; ++i) column_blurred[i] += w * in[i];
        }
        std::vector<std::uint8_t> out;
        for (const int x : columns) {
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (int k = -radius_; k <= radius_; ++k)
                    sum += kernel_[k + radius_] *
                           column_blurred[std::clamp(x - k, 0, width_ - 1) * 3 + c];
                out.push_back(static_cast<std::uint8_t>(std::clamp(std::lround(sum), 0L, 255L)));
            }
        }
        return out;
    }

private:
    struct Window {
        int first = 0;
        std::vector<double> weights;
    };
    static double sinc(double x) { return x == 0.0 ? 1.0 : std::sin(x * M_PI) / (x * M_PI); }
    static std::vector<Window> lanczos(double from, double to, int size, int samples) {
        const double scale = (to - from) / samples;
        const double stretch = std::max(1.0, scale);
        std::vector<Window> windows(samples);
        for (int i = 0; i < samples; ++i) {
            const double centre = from + (i + 0.5) * scale;
            const int first = std::max(0, static_cast<int>(std::floor(centre - 3 * stretch)));
            const int last = std::min(size - 1, static_cast<int>(std::ceil(centre + 3 * stretch)));
            double total = 0;
            windows[i].first = first;
            for (int k = first; k <= last; ++k) {
                const double t = (k + 0.5 - centre) / stretch;
                const double w = std::abs(t) < 3 ? sinc(t) * sinc(t / 3) : 0.0;
                windows[i].weights.push_back(w);
                total += w;
            }
            for (double& w : windows[i].weights) w /= total;
        }
        return windows;
    }

    int width_, height_;
    std::vector<double> fit_;
    int radius_ = 0;
    std::vector<double> kernel_;
};

// The largest difference between the renderer's background and the direct
// one, over every `step`th row and column (edges included).
int difference_from_direct(const Image& photo, int width, int height, double sigma, int step) {
    const DirectBackground direct(photo, width, height, sigma);
    BlurredBackgroundRows rows(photo, width, height, sigma);
    std::vector<int> columns;
    for (int x = 0; x < width; x += step) columns.push_back(x);
    columns.push_back(width - 1);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    int worst = 0;
    for (int y = 0; y < height; ++y) {
        rows.row(y, row.data(), ColumnSpan{});
        if (y % step != 0 && y != height - 1) continue;
        const std::vector<std::uint8_t> want = direct.row_samples(y, columns);
        for (std::size_t i = 0; i < columns.size(); ++i)
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(row[columns[i] * 3 + c] - want[i * 3 + c]));
    }
    return worst;
}

// The background against its direct computation: synthetic grain and
// hard-edged shapes within 2 levels, stripes one to twelve pixels wide within
// 3, at full size and at reductions by 2 and 5; real photos within 1 (below).
TEST(Surroundings, BlurredBackgroundStaysCloseToTheDirectComputation) {
    struct Case {
        const char* name;
        Image photo;
        int width, height;
        double sigma;
        int tolerance;
    };
    Case cases[] = {
        {"photo-like, at full size", photo_like(300, 200), 470, 330, 10, 2},
        {"photo-like, reduced by 2", photo_like(600, 400), 960, 640, 16, 2},
        {"photo-like, portrait, reduced by 3", photo_like(400, 600), 650, 800, 24, 2},
        {"1-pixel stripes, at full size", stripes(300, 200, 1), 470, 330, 10, 3},
        {"1-pixel stripes, reduced by 2", stripes(600, 400, 1), 950, 650, 17, 3},
        {"2-pixel stripes, reduced by 2", stripes(600, 400, 2), 950, 650, 17, 3},
        {"3-pixel stripes, reduced by 5", stripes(900, 700, 3), 1400, 1000, 40, 3},
        {"12-pixel stripes, reduced by 5", stripes(900, 700, 12), 1400, 1000, 40, 3},
    };
    for (const Case& c : cases) {
        EXPECT_LE(difference_from_direct(c.photo, c.width, c.height, c.sigma, 7), c.tolerance)
            << c.name;
    }
}

// Every real camera photo, framed as sample3 frames it (larger ones decoded
// at half size to keep the direct computation short).
TEST(Surroundings, BlurredBackgroundOfRealPhotosIsWithinOneLevel) {
    const auto dir = testing::samples_dir();
    if (!dir) GTEST_SKIP() << "OVANTA_SAMPLES_DIR is not set";
    int photos = 0;
    for (const auto& entry : std::filesystem::directory_iterator(*dir)) {
        DecodeOptions options;
        options.reduce_to_box = 1000;
        const Image photo = decode_photo(open_photo(entry.path()), options);
        const FrameLayout l =
            compute_layout(photo.width(), photo.height(), "sample3", std::nullopt);
        const int sigma = std::get<BlurredLayout>(l.surroundings).blur;
        EXPECT_LE(difference_from_direct(photo, l.framed_width, l.framed_height, sigma, 24), 1)
            << entry.path().filename() << " blurred by " << sigma;
        ++photos;
    }
    EXPECT_GT(photos, 0);
}

TEST(Surroundings, ReducedBlurredBackgroundStaysWithinTwoLevels) {
    struct Case {
        int photo_width, photo_height, width, height;
        double sigma;
    };
    const Case cases[] = {
        {300, 200, 480, 330, 16},     // reduced by 2
        {400, 600, 620, 700, 24},     // portrait, by 3
        {500, 400, 900, 700, 40},     // by 5
        {600, 400, 960, 660, 64},     // by 8
        {600, 400, 1500, 1000, 100},  // by 12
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

TEST(Surroundings, CoveredColumnsAreWhatThePaperHidesCompletely) {
    struct Case {
        const char* name;
        const char* id;
        int y;  // framed row
        ColumnSpan covered;
    };
    // A 200 x 100 photo: paper 248 wide at (32, 32) with the photo at paper
    // (24, 24); classic's opaque paper is 196 high, sample6's frosted paper
    // 172 high with a 1-pixel ring.
    const Case cases[] = {
        {"above the paper", "classic", 31, {}},
        {"opaque paper, border row", "classic", 32, {32, 32 + 248}},
        {"opaque paper, photo row", "classic", 32 + 24, {32, 32 + 248}},
        {"opaque paper, last row", "classic", 32 + 195, {32, 32 + 248}},
        {"below the paper", "classic", 32 + 196, {}},
        {"frosted paper, ring row", "sample6", 32, {}},
        {"frosted paper, border row", "sample6", 32 + 23, {}},
        {"frosted paper, first photo row", "sample6", 32 + 24, {32 + 24, 32 + 24 + 200}},
        {"frosted paper, last photo row", "sample6", 32 + 123, {32 + 24, 32 + 24 + 200}},
        {"frosted paper, under the photo", "sample6", 32 + 124, {}},
    };
    for (const Case& c : cases) {
        const FrameLayout l = compute_layout(200, 100, c.id, std::nullopt);
        ASSERT_EQ(l.paper_box(), c.id == std::string("classic") ? (PixelRect{32, 32, 248, 196})
                                                                : (PixelRect{32, 32, 248, 172}))
            << c.name;
        const ColumnSpan got = covered_columns(l, c.y);
        if (c.covered.begin == c.covered.end) {
            EXPECT_EQ(got.begin, got.end) << c.name;
        } else {
            EXPECT_EQ(got, c.covered) << c.name;
        }
    }
}

// Rows made around the covered columns, as the composer asks for them, agree
// with whole rows everywhere else, whatever the surroundings and the paper.
TEST(Surroundings, RowsAroundCoveredColumnsMatchWholeRows) {
    const Image photo = photo_like(1100, 700);  // big enough for a reduced background
    for (const FrameTemplate& frame : TEMPLATES) {
        const FrameLayout l = compute_layout(photo.width(), photo.height(), frame.id, std::nullopt);
        const Image whole = render_surroundings(l, photo);
        const std::unique_ptr<SurroundingsRows> rows = make_surroundings_rows(l, photo);
        std::vector<std::uint8_t> row(static_cast<std::size_t>(l.framed_width) * 3);
        int mismatched_rows = 0;
        for (int y = 0; y < l.framed_height; ++y) {
            const ColumnSpan covered = covered_columns(l, y);
            rows->row(y, row.data(), covered);
            for (int x = 0; x < l.framed_width; ++x) {
                if (x >= covered.begin && x < covered.end) continue;
                if (std::memcmp(&row[x * 3], whole.pixel(x, y), 3) != 0) {
                    ++mismatched_rows;
                    break;
                }
            }
        }
        EXPECT_EQ(mismatched_rows, 0) << frame.id;
    }
}

}  // namespace
}  // namespace ovanta
