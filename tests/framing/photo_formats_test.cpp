// Framing HEIC/AVIF, WebP and TIFF photos end to end: the caption from their
// EXIF (or XMP), their colour profile carried into the framed JPEG, the
// picture upright in its frame and the framed file's EXIF saying so.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>

#include "formats/decode.h"
#include "formats/photo_file.h"
#include "framing/framed_file.h"
#include "pixels/orientation.h"
#include "tests/support/fixtures.h"
#include "tests/support/format_fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::HeifCodec;
using testing::TiffRational;

// Double spaces separate focal length, aperture, shutter time and ISO, and each part comes from a
// tag written by camera_exif.
const std::string CAMERA_CAPTION = "50mm  f/1.8  1/125  ISO200";

Bytes camera_exif(int orientation) {
    // These are standard EXIF tag numbers. The first group has 271 Make and 274 Orientation. The
    // second has 37386 FocalLength 50/1, 33437 FNumber 18/10, 33434 ExposureTime 1/125 and 34855
    // ISO 200, which read as 50mm, f/1.8, 1/125 and ISO200.
    return testing::make_exif_tiff(
        {{271, std::string("Maker")},
         {274, std::vector<std::uint16_t>{static_cast<std::uint16_t>(orientation)}}},
        {{37386, std::vector<TiffRational>{{50, 1}}},
         {33437, std::vector<TiffRational>{{18, 10}}},
         {33434, std::vector<TiffRational>{{1, 125}}},
         {34855, std::vector<std::uint16_t>{200}}});
}

// The photo's quadrants, in the framed file, where the frame says the photo
// lies: each the colour it has upright (JPEG at quality 95 twice, so a few
// levels off).
::testing::AssertionResult upright_in_frame(const Image& framed, const PixelRect& rect) {
    for (int q = 0; q < 4; ++q) {
        // Samples the middle of each quadrant. Even q takes the left quarter and q below 2 the
        // top, so a 96 × 64 rect is sampled at x 24 or 72 and y 16 or 48.
        const int x = rect.left + (q % 2 == 0 ? rect.width / 4 : rect.width * 3 / 4);
        const int y = rect.top + (q < 2 ? rect.height / 4 : rect.height * 3 / 4);
        const std::uint8_t* p = framed.pixel(x, y);
        const Rgba want = testing::QUADRANT_COLOURS[q];
        // Only red, green and blue are compared, each allowed 16 levels of drift.
        if (std::abs(p[0] - want.r) > 16 || std::abs(p[1] - want.g) > 16 ||
            std::abs(p[2] - want.b) > 16) {
            return ::testing::AssertionFailure() << "quadrant " << q << " is (" << int{p[0]} << ", "
                                                 << int{p[1]} << ", " << int{p[2]} << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(FramingPhotoFormats, CaptionProfileAndUprightPictureOfEachFormat) {
    const fs::path dir = testing::fresh_temp_dir("framing-formats");
    const Bytes profile = testing::make_icc_profile(testing::TestProfile::adobe_rgb);
    const Image upright = testing::quadrant_image(96, 64);
    // Stored as a camera held on its side stores it, for orientation 6.
    const Image turned = apply_orientation(upright.clone(), testing::inverse_orientation(6));
    struct Case {
        const char* name;
        const char* file;
        std::function<void(const fs::path&)> write;
        std::string caption;
        bool needs_hevc = false;
        bool needs_av1 = false;
    };
    const Case cases[] = {
        {"HEIC: irot and EXIF Orientation 6 together", "photo.heic",
         [&](const fs::path& p) {
             testing::HeifFixture f;
             f.orientation = 6;
             f.exif = camera_exif(6);
             f.exif_with_prefix = true;
             f.icc_profile = profile;
             testing::write_test_heif(p, turned, f);
         },
         CAMERA_CAPTION, true},
        {"AVIF with EXIF", "photo.avif",
         [&](const fs::path& p) {
             testing::HeifFixture f;
             f.codec = HeifCodec::av1;
             f.grid = false;
             f.orientation = 6;
             // The container says 6 while EXIF says 1. An upright result shows that the
             // container's rotation is the one applied.
             f.exif = camera_exif(1);
             f.icc_profile = profile;
             testing::write_test_heif(p, turned, f);
         },
         CAMERA_CAPTION, false, true},
        {"WebP with EXIF Orientation 6", "photo.webp",
         [&](const fs::path& p) {
             testing::WebpFixture f;
             f.exif = camera_exif(6);
             f.icc_profile = profile;
             testing::write_test_webp(p, turned, f);
         },
         CAMERA_CAPTION},
        {"WebP with XMP only", "xmp.webp",
         [&](const fs::path& p) {
             testing::WebpFixture f;
             // There is no EXIF here. The caption comes from the XMP attributes 28/10 and 400, and
             // the picture is stored upright.
             f.xmp = "<rdf:Description exif:FNumber=\"28/10\" exif:ISOSpeedRatings=\"400\"/>";
             f.icc_profile = profile;
             testing::write_test_webp(p, upright, f);
         },
         "f/2.8  ISO400"},
        {"TIFF with its Exif sub-directory and Orientation 6", "photo.tif",
         [&](const fs::path& p) {
             testing::TiffFixture f;
             f.orientation = 6;
             f.make = "Maker";
             f.focal_length = 50;
             f.f_number = 1.8;
             f.exposure_time = 1.0 / 125;
             f.iso = 200;
             f.icc_profile = profile;
             f.compression = testing::TiffCompression::lzw;
             testing::write_test_tiff(p, turned, f);
         },
         CAMERA_CAPTION},
    };
    for (const Case& c : cases) {
        // A HEIC or AVIF case is skipped, not failed, when this system lacks the needed encoder.
        if ((c.needs_hevc && !testing::heif_encoder_available(HeifCodec::hevc)) ||
            (c.needs_av1 && !testing::heif_encoder_available(HeifCodec::av1))) {
            std::cout << c.name << ": skipped, no encoder\n";
            continue;
        }
        const fs::path photo = dir / c.file;
        c.write(photo);
        // The destination is named directly, for example dir/out/photo.heic_framed.jpg, without
        // going through output_path.
        const fs::path destination = dir / "out" / (std::string(c.file) + "_framed.jpg");
        const FramedPhoto framed = make_framed_image(photo, destination);
        EXPECT_EQ(framed.exif_caption, c.caption) << c.name;
        EXPECT_EQ(framed.photo_rect.width, 96) << c.name << ": upright";
        EXPECT_EQ(framed.photo_rect.height, 64) << c.name << ": upright";
        const PhotoFile written = open_photo(destination);
        EXPECT_EQ(written.format, ImageFormat::jpeg) << c.name;
        EXPECT_EQ(written.icc_profile, profile) << c.name << ": the profile goes along";
        // The pixels are already upright, so the written Orientation must be 1. Keeping 6 would
        // make viewers turn the picture again.
        EXPECT_EQ(exif_orientation(written.exif), 1) << c.name;
        // The XMP case has no camera tags to carry, so only the EXIF-sourced cases look for the
        // Make value.
        if (c.caption == CAMERA_CAPTION) {
            const std::string exif(written.exif.begin(), written.exif.end());
            EXPECT_NE(exif.find("Maker"), std::string::npos)
                << c.name << ": the camera's tags go along";
        }
        // Decodes the written JPEG, so the check covers the bytes actually on disk.
        EXPECT_TRUE(upright_in_frame(decode_photo(written), framed.photo_rect)) << c.name;
    }
}

// A real iPhone photo (HEIC, Display P3, a grid of tiles, EXIF): its caption
// is what exiftool -n reads, its profile is carried and it is upright.
TEST(FramingPhotoFormats, IphoneHeicSample) {
    const std::optional<fs::path> samples = testing::samples_dir();
    if (!samples) GTEST_SKIP() << "OVANTA_SAMPLES_DIR is not set";
    // The sample directory comes from the environment, and this photo lives in a sibling formats
    // folder.
    const fs::path photo = *samples / ".." / "formats" / "iphone13_pro_max.heic";
    if (!fs::exists(photo)) GTEST_SKIP() << photo << " is not there";
    const PhotoFile opened = open_photo(photo);
    EXPECT_EQ(opened.format, ImageFormat::heif);
    // These are the stored dimensions, before any orientation is applied.
    EXPECT_EQ(opened.stored_width, 4032);
    EXPECT_EQ(opened.stored_height, 3024);
    // Parses the carried ICC bytes with Little CMS and reads the profile's English description.
    cmsHPROFILE profile = cmsOpenProfileFromMem(
        opened.icc_profile.data(), static_cast<cmsUInt32Number>(opened.icc_profile.size()));
    ASSERT_NE(profile, nullptr);
    char description[64] = {};
    cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", description,
                           sizeof description);
    cmsCloseProfile(profile);
    EXPECT_STREQ(description, "Display P3");

    const fs::path destination = testing::fresh_temp_dir("iphone") / "iphone_framed.jpg";
    const FramedPhoto framed = make_framed_image(photo, destination);
    // exiftool -n: FocalLength 5.7, FNumber 1.5, ExposureTime 0.01666666667, ISO 400.
    EXPECT_EQ(framed.exif_caption, "5.7mm  f/1.5  1/60  ISO400");
    // The framed size equals the stored size, so no rotation was applied to this photo.
    EXPECT_EQ(framed.photo_rect.width, 4032) << "landscape, as the camera held it";
    EXPECT_EQ(framed.photo_rect.height, 3024);
    const PhotoFile written = open_photo(destination);
    EXPECT_EQ(written.icc_profile, opened.icc_profile);
    EXPECT_EQ(exif_orientation(written.exif), 1);
    const std::string exif(written.exif.begin(), written.exif.end());
    // The camera model string from the source EXIF must travel into the framed file.
    EXPECT_NE(exif.find("iPhone 13 Pro Max"), std::string::npos);
}

}  // namespace
}  // namespace ovanta
