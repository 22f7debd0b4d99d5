// Inputs that once made a fuzz target (fuzz/) crash, hang, leak or break one
// of its checks, kept under tests/data/fuzz-regressions/<target>/ and run
// through the same code path: each must be opened, read or decoded, or refused
// with an Error, and the target's own checks must hold.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/decode.h"
#include "imaging/error.h"
#include "imaging/photo_file.h"
#include "metadata/caption.h"
#include "metadata/exif_data.h"
#include "metadata/xmp.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;

const fs::path REGRESSIONS = fs::path(OVANTA_SOURCE_DIR) / "tests/data/fuzz-regressions";

void open_and_read_metadata(const std::vector<std::uint8_t>& bytes) {
    const PhotoFile photo = open_photo_bytes(bytes, "regression");
    const int orientation = exif_orientation(photo.exif);
    EXPECT_TRUE(orientation >= 1 && orientation <= 8) << orientation;
    (void)read_exif_caption(photo);
}

void caption_and_output_exif(const std::vector<std::uint8_t>& bytes) {
    (void)read_exif_caption(std::span<const std::uint8_t>(bytes), {});
    EXPECT_EQ(exif_orientation(exif_for_output(bytes)), 1) << "the framed JPEG must read upright";
}

void search_xmp(const std::vector<std::uint8_t>& bytes) {
    const std::string_view packet(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::string clean = drop_invalid_utf8(packet);
    EXPECT_EQ(drop_invalid_utf8(clean), clean);
    (void)xmp_value(packet, {"exif:FocalLength", "exif:FNumber", "exif:ExposureTime",
                             "exif:ISOSpeedRatings", "", "a"});
    (void)read_exif_caption({}, packet);
}

// Every decode the fuzz target makes: full size and reduced, RGB and RGBA.
void decode_all_ways(const std::vector<std::uint8_t>& bytes) {
    const PhotoFile photo = open_photo_bytes(bytes, "regression");
    for (const int box : {0, 64}) {
        for (const bool alpha : {false, true}) {
            DecodeOptions options;
            options.reduce_to_box = box;
            options.keep_alpha = alpha;
            try {
                const Image image = decode_photo(photo, options);
                EXPECT_EQ(image.channels(), alpha ? 4 : 3);
            } catch (const Error&) {
            }
        }
    }
}

struct Target {
    const char* name;
    std::function<void(const std::vector<std::uint8_t>&)> run;
};

const Target TARGETS[] = {
    {"open_photo", open_and_read_metadata}, {"exif_caption", caption_and_output_exif},
    {"xmp", search_xmp},                    {"decode_jpeg", decode_all_ways},
    {"decode_png", decode_all_ways},
};

TEST(FuzzRegressions, EveryKeptInputIsReadOrRefusedWithAnError) {
    for (const Target& target : TARGETS) {
        const fs::path folder = REGRESSIONS / target.name;
        if (!fs::is_directory(folder)) continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string name = std::string(target.name) + "/" +
                                     entry.path().filename().string();
            SCOPED_TRACE(name);
            try {
                target.run(testing::read_bytes(entry.path()));
            } catch (const Error&) {
                // Refused with a message: the wanted outcome for bad input.
            }
        }
    }
}

// A folder named after no target would be skipped silently above.
TEST(FuzzRegressions, EveryFolderBelongsToATarget) {
    ASSERT_TRUE(fs::is_directory(REGRESSIONS)) << REGRESSIONS;
    for (const fs::directory_entry& entry : fs::directory_iterator(REGRESSIONS)) {
        const std::string name = entry.path().filename().string();
        bool known = false;
        for (const Target& target : TARGETS) known = known || name == target.name;
        EXPECT_TRUE(known) << name << " matches no fuzz target";
    }
}

}  // namespace
}  // namespace ovanta
