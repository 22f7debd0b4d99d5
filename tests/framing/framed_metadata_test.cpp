// What a framed JPEG carries of its photo's metadata, checked on the written
// file: the EXIF block, and a photo whose metadata does not fit the JPEG
// format failing with a message instead of losing part of it.

#include "framing/framed_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "imaging/error.h"
#include "imaging/photo_file.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;

using Shorts = std::vector<std::uint16_t>;

constexpr std::uint16_t IMAGE_DESCRIPTION = 270;
constexpr std::uint16_t MAKE = 271;
constexpr std::uint16_t ORIENTATION = 274;

bool contains(const std::vector<std::uint8_t>& bytes, const std::string& text) {
    return std::string(bytes.begin(), bytes.end()).find(text) != std::string::npos;
}

class FramedMetadataTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testing::fresh_temp_dir("framed-metadata"); }

    fs::path jpeg_photo(const std::string& name, std::vector<std::uint8_t> exif) {
        const fs::path path = dir_ / name;
        testing::JpegFixture fixture;
        fixture.exif = std::move(exif);
        testing::write_test_jpeg(path, testing::asymmetric_image(48, 32), fixture);
        return path;
    }

    fs::path dir_;
};

// A description that makes the block 65,520 bytes with `entries` entries in
// IFD0: it only just fits one segment as the camera wrote it.
std::string long_description(int entries) {
    std::string text(65'504 - 12 * entries, 'd');
    text.replace(0, 12, "first words ");
    text.replace(text.size() - 11, 11, " last words");
    return text;
}

TEST_F(FramedMetadataTest, ExifThatOutgrowsItsSegmentFailsThePhotoInsteadOfLosingTags) {
    struct Case {
        const char* name;
        std::vector<testing::TiffEntry> main;
        bool fits;
    };
    const Case cases[] = {
        // Setting Orientation 1 adds an entry, and the block no longer fits.
        {"no Orientation yet", {{IMAGE_DESCRIPTION, long_description(2)}, {MAKE, std::string("Q")}},
         false},
        // Orientation is changed where it stands: the block keeps its size.
        {"Orientation 6 already there",
         {{IMAGE_DESCRIPTION, long_description(3)}, {MAKE, std::string("Q")}, {ORIENTATION, Shorts{6}}},
         true},
    };
    for (const Case& c : cases) {
        const fs::path photo = jpeg_photo(std::string(c.name) + ".jpg", testing::make_exif_tiff(c.main));
        const fs::path destination = dir_ / (std::string(c.name) + "_framed.jpg");
        if (!c.fits) {
            try {
                make_framed_image(photo, destination);
                ADD_FAILURE() << c.name << ": written although its EXIF cannot fit";
            } catch (const Error& error) {
                EXPECT_NE(std::string(error.what()).find("EXIF data is too long"), std::string::npos)
                    << c.name << ": " << error.what();
            }
            EXPECT_FALSE(fs::exists(destination)) << c.name;
            continue;
        }
        make_framed_image(photo, destination);
        const PhotoFile written = open_photo(destination);
        EXPECT_EQ(exif_orientation(written.exif), 1) << c.name;
        EXPECT_TRUE(contains(written.exif, long_description(3))) << c.name;
    }
}

}  // namespace
}  // namespace ovanta
