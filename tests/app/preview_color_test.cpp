// The preview shown colour-managed: a photo in its own RGB profile appears on
// screen converted from that profile, while the held preview, from which
// colours are picked, keeps the photo's own values.

#include <QApplication>
#include <QColorSpace>
#include <QImage>
#include <QLabel>
#include <chrono>

#include "app/ovanta_app.h"
#include "preview/preview_geometry.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fixtures.h"

namespace ovanta::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The fixture adds nothing; the test needs only the window and dir_ from AppTest.
class PreviewColorTest : public AppTest {};

TEST_F(PreviewColorTest, PhotoInItsOwnProfileIsShownConvertedAndPickedAsStored) {
    const std::uint8_t green[3] = {40, 180, 60};
    // One colour fills the whole image, so the pixel at the photo's centre must carry exactly
    // these values.
    const Image flat = Image::filled(160, 120, 3, {green[0], green[1], green[2], 255});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> profile;
    };
    // No profile, plus two RGB profiles whose colours differ from sRGB.
    const Case cases[] = {
        {"no profile", {}},
        {"Adobe RGB", make_icc_profile(TestProfile::adobe_rgb)},
        {"RGB with gamma 1.8", make_icc_profile(TestProfile::gamma18_rgb)},
    };
    for (const Case& c : cases) {
        const fs::path file = dir_ / (std::string(c.name) + ".png");
        PngFixture fixture;
        fixture.icc_profile = c.profile;
        write_test_png(file, flat, fixture);

        const auto app = make_app();
        // Shown and pumped first, so the preview area has a real size when the render is fitted to
        // it.
        app->show();
        QApplication::processEvents();
        app->_add_paths({file});
        QApplication::processEvents();
        // Waits for the worker, then runs the pump once, which delivers the finished result to the
        // window.
        ASSERT_TRUE(app->preview_worker->wait_idle(60s)) << c.name;
        app->_handle_events();
        ASSERT_TRUE(app->preview_result && app->preview_photo && app->preview_display_rect)
            << c.name;
        // The photo's profile bytes reach the window unchanged; an empty profile stays empty.
        EXPECT_EQ(app->preview_profile, c.profile) << c.name;

        // The photo's centre, in the held preview and on screen.
        const RectF photo = *app->preview_photo_rect;
        // The centre in held-preview pixels, where colour picking reads.
        const int x = static_cast<int>(photo.left + photo.width / 2);
        const int y = static_cast<int>(photo.top + photo.height / 2);
        const std::uint8_t* held = app->preview_result->pixel(x, y);
        EXPECT_EQ(held[0], green[0]) << c.name << ": picking reads the photo's own values";
        EXPECT_EQ(held[1], green[1]) << c.name;
        EXPECT_EQ(held[2], green[2]) << c.name;

        const QImage shown = app->preview_photo->toImage();
        // photo_on_label maps the photo into label coordinates; subtracting the display rect's
        // origin turns them into pixmap coordinates.
        const RectF on_label =
            photo_on_label(*app->preview_display_rect, app->preview_result->width(),
                           app->preview_result->height(), photo);
        const QColor seen = shown.pixelColor(
            static_cast<int>(on_label.width / 2 + on_label.left - app->preview_display_rect->left),
            static_cast<int>(on_label.height / 2 + on_label.top - app->preview_display_rect->top));
        // The expected screen colour comes from Qt converting one pixel from the file's profile to
        // sRGB; without a profile the value stays as stored.
        QImage expected(1, 1, QImage::Format_RGB32);
        expected.setPixelColor(0, 0, QColor(green[0], green[1], green[2]));
        if (!c.profile.empty()) {
            expected.setColorSpace(QColorSpace::fromIccProfile(
                QByteArray(reinterpret_cast<const char*>(c.profile.data()),
                           static_cast<qsizetype>(c.profile.size()))));
            expected.convertToColorSpace(QColorSpace::SRgb);
        }
        const QColor want = expected.pixelColor(0, 0);
        // A tolerance of 2 per channel allows for rounding differences between conversions.
        EXPECT_NEAR(seen.red(), want.red(), 2) << c.name;
        EXPECT_NEAR(seen.green(), want.green(), 2) << c.name;
        EXPECT_NEAR(seen.blue(), want.blue(), 2) << c.name;
        if (!c.profile.empty()) {
            // A sum of red and green shifts above 6 shows that a conversion really took place, so
            // the test cannot pass by showing the stored values as they are.
            EXPECT_GT(std::abs(seen.green() - green[1]) + std::abs(seen.red() - green[0]), 6)
                << c.name << ": shown as if it were sRGB";
        }
    }
}

}  // namespace
}  // namespace ovanta::testing
