// Three renders at once share the font and logo caches, starting with both
// cold: each finds its assets the way the callers' edge does, through the
// caches, from logo files in a folder of the test's own. Built and run under
// ThreadSanitizer by scripts/test.

#include <gtest/gtest.h>

#include <cstring>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framing/frame_assets.h"
#include "framing/frame_template.h"
#include "framing/render.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;

// A case fixes the template, the container format and the photo's shape.
struct RenderCase {
    const char* name;
    const char* template_id;  // covers both logos and both surroundings
    bool jpeg;
    int width;
    int height;
};

// The shapes are landscape, portrait and square, so the three concurrent renders lay out
// differently while sharing the caches.
const RenderCase CASES[] = {
    {"classic_png", "classic", false, 360, 240},
    {"blurred_jpeg", "sample3", true, 240, 320},
    {"white_logo_png", "sample5", false, 300, 300},
};

// Dimensions and channels are asserted before memcmp because it reads got's byte count from both
// buffers. If the sizes differed it would read past the smaller image.
void expect_same(const RenderResult& got, const RenderResult& want, const char* name) {
    EXPECT_EQ(got.photo_rect, want.photo_rect) << name;
    EXPECT_EQ(got.palette_colors, want.palette_colors) << name;
    EXPECT_EQ(got.exif_caption, want.exif_caption) << name;
    EXPECT_EQ(got.metadata.exif, want.metadata.exif) << name;
    ASSERT_EQ(got.framed_image.width(), want.framed_image.width()) << name;
    ASSERT_EQ(got.framed_image.height(), want.framed_image.height()) << name;
    ASSERT_EQ(got.framed_image.channels(), want.framed_image.channels()) << name;
    EXPECT_EQ(std::memcmp(got.framed_image.data(), want.framed_image.data(),
                          got.framed_image.size_bytes()),
              0)
        << name << ": pixels differ from the render made alone";
}

TEST(ConcurrentRender, ThreeAtOnceMatchRendersMadeAlone) {
    const fs::path dir = testing::fresh_temp_dir("concurrent_render");
    testing::PngFixture rgba;
    rgba.kind = testing::PngKind::rgba;
    // Both logos are flat RGBA fills, and the white one is partly transparent at alpha 200.
    testing::write_test_png(dir / "brand_logo.png",
                            Image::filled(120, 40, 4, Rgba{20, 30, 40, 255}), rgba);
    testing::write_test_png(dir / "brand_logo_white.png",
                            Image::filled(90, 30, 4, Rgba{250, 250, 250, 200}), rgba);
    // Every photo carries the same EXIF, so each render should produce a caption, as checked after
    // the threads finish.
    const testing::TiffEntry model{272, std::string("Test Camera")};
    const testing::TiffEntry exposure{33434, std::vector<testing::TiffRational>{{1, 250}}};
    std::vector<fs::path> photos;
    for (const RenderCase& c : CASES) {
        const Image image = testing::asymmetric_image(c.width, c.height);
        const std::vector<std::uint8_t> exif = testing::make_exif_tiff({model}, {exposure});
        if (c.jpeg) {
            testing::JpegFixture fixture;
            fixture.exif = exif;
            photos.push_back(dir / (std::string(c.name) + ".jpg"));
            testing::write_test_jpeg(photos.back(), image, fixture);
        } else {
            testing::PngFixture fixture;
            fixture.exif = exif;
            photos.push_back(dir / (std::string(c.name) + ".png"));
            testing::write_test_png(photos.back(), image, fixture);
        }
    }
    // Only the template is chosen, and every other option keeps its default.
    const auto options_for = [](const RenderCase& c) {
        RenderOptions options;
        options.choices.template_id = c.template_id;
        return options;
    };
    // Both the threaded renders and the later solo renders go through this lambda, so each one
    // gets its assets the same way, through the logo cache.
    const auto render = [&](std::size_t i) {
        const FrameAssets assets =
            frame_assets_with_logo(dir / frame_template(CASES[i].template_id).logo_filename);
        EXPECT_TRUE(assets.logo) << CASES[i].name << ": the renders had no logo to share";
        return render_framed_image(photos[i], options_for(CASES[i]), assets);
    };

    // Concurrent first, while the caches are still empty.
    std::vector<std::optional<RenderResult>> concurrent(std::size(CASES));
    std::vector<std::string> failures(std::size(CASES));
    {
        // The latch opens only when all three threads have arrived, so the renders start together
        // against cold caches.
        std::latch start(static_cast<std::ptrdiff_t>(std::size(CASES)));
        // jthread joins on destruction, so leaving this block waits for all three renders to
        // finish.
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < std::size(CASES); ++i) {
            // i is captured by value. Each thread writes only its own slots in concurrent and
            // failures, so no lock is needed.
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                try {
                    concurrent[i] = render(i);
                } catch (const std::exception& error) {
                    // The exception is caught here because one escaping a thread would terminate
                    // the process. Its text is kept for the assertion message.
                    failures[i] = error.what();
                }
            });
        }
    }
    for (std::size_t i = 0; i < std::size(CASES); ++i) {
        const RenderCase& c = CASES[i];
        ASSERT_TRUE(concurrent[i]) << c.name << ": " << failures[i];
        // This render runs after the caches are warm. An equal result shows the cold, concurrent
        // renders were not affected by sharing.
        const RenderResult alone = render(i);
        EXPECT_FALSE(alone.exif_caption.empty()) << c.name;
        expect_same(*concurrent[i], alone, c.name);
    }
}

}  // namespace
}  // namespace ovanta
