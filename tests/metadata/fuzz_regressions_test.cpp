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

#include "colour/icc_profile.h"
#include "colour/profile_conversion.h"
#include "core/error.h"
#include "formats/decode.h"
#include "formats/jpeg_icc_chunks.h"
#include "formats/photo_file.h"
#include "formats/photoshop_iptc.h"
#include "formats/tiff_metadata.h"
#include "metadata/caption.h"
#include "metadata/exif_data.h"
#include "metadata/exif_patch.h"
#include "metadata/md5.h"
#include "metadata/xmp.h"
#include "metadata/xmp_patch.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;

// Root of the kept inputs: one subfolder per entry of TARGETS, named exactly as that entry.
const fs::path REGRESSIONS = fs::path(OVANTA_SOURCE_DIR) / "tests/data/fuzz-regressions";

// Opens the bytes as a photo. Whatever the input, the EXIF orientation read back must lie in 1..8.
// The caption result is discarded; it only has to return or throw Error.
void open_and_read_metadata(const std::vector<std::uint8_t>& bytes) {
    const PhotoFile photo = open_photo_bytes(bytes, "regression");
    const int orientation = exif_orientation(photo.exif);
    EXPECT_TRUE(orientation >= 1 && orientation <= 8) << orientation;
    (void)read_exif_caption(photo);
}

// Reads a caption from raw bytes with no XMP. The output EXIF made from any input must read as
// orientation 1.
void caption_and_output_exif(const std::vector<std::uint8_t>& bytes) {
    (void)read_exif_caption(std::span<const std::uint8_t>(bytes), {});
    EXPECT_EQ(exif_orientation(exif_for_output(bytes)), 1) << "the framed JPEG must read upright";
}

void search_xmp(const std::vector<std::uint8_t>& bytes) {
    // The raw bytes are viewed as a packet with no copy, embedded NULs included.
    const std::string_view packet(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::string clean = drop_invalid_utf8(packet);
    // Stripping invalid UTF-8 must be idempotent: a second pass changes nothing.
    EXPECT_EQ(drop_invalid_utf8(clean), clean);
    (void)xmp_value(packet, {"exif:FocalLength", "exif:FNumber", "exif:ExposureTime",
                             "exif:ISOSpeedRatings", "", "a"});
    (void)read_exif_caption({}, packet);
}

// Every decode the fuzz target makes: full size and reduced, RGB and RGBA.
void decode_all_ways(const std::vector<std::uint8_t>& bytes) {
    // The photo is opened once, outside the loop, so an Error from opening ends this input before
    // any decode.
    const PhotoFile photo = open_photo_bytes(bytes, "regression");
    for (const int box : {0, 64}) {
        for (const bool alpha : {false, true}) {
            DecodeOptions options;
            options.reduce_to_box = box;
            options.keep_alpha = alpha;
            // Catching each decode on its own lets the remaining size and alpha combinations still
            // run after one is refused.
            try {
                const Image image = decode_photo(photo, options);
                // The channel count follows keep_alpha alone, whatever the source holds.
                EXPECT_EQ(image.channels(), alpha ? 4 : 3);
            } catch (const Error&) {
            }
        }
    }
}

// The framed size from the first two bytes, then the block, as the target
// reads them.
void patch_exif(const std::vector<std::uint8_t>& bytes) {
    // Without two bytes there is no size prefix, so the input is not exercised.
    if (bytes.size() < 2) return;
    const std::span<const std::uint8_t> tiff(bytes.data() + 2, bytes.size() - 2);
    // Neither side can be zero: width spans 1..76501 (1 + 255 x 300) and height 1..1786 (1 + 255 x
    // 7).
    const int width = 1 + bytes[0] * 300, height = 1 + bytes[1] * 7;
    // When no in-place patch is returned, only the exif_for_output check below runs.
    if (const auto patched = patch_exif_in_place(tiff, width, height)) {
        EXPECT_EQ(exif_orientation(*patched), 1);
        // Growth is capped at a fixed amount that does not depend on the input: 1 + 2 + 786432 + 4
        // = 786439 bytes beyond the block.
        EXPECT_LE(patched->size(), tiff.size() + 1 + 2 + 65'536u * 12 + 4);
    }
    EXPECT_EQ(exif_orientation(exif_for_output(tiff, width, height)), 1);
}

void use_profile(const std::vector<std::uint8_t>& bytes) {
    // The payload size includes the header. Profile data per chunk is 1 + b x 16, where b is the
    // first byte: from 1 up to 4081 bytes, or 1 when the input is empty.
    const std::size_t payload = ICC_CHUNK_HEADER_SIZE + 1 + (bytes.empty() ? 0 : bytes[0]) * 16;
    std::vector<IccChunk> chunks;
    const auto payloads = split_icc_into_app2(bytes, payload);
    for (const auto& p : payloads)
        chunks.push_back({p[12], p[13], std::span<const std::uint8_t>(p).subspan(14)});
    if (!payloads.empty()) {
        // Joining must give back the whole profile; it is only checked when the split produced
        // payloads.
        EXPECT_EQ(join_icc_chunks(chunks), bytes);
    }
    // Conversions run only on bytes whose ICC header parses.
    if (!read_icc_header(bytes)) return;
    // Sixteen pixels of four bytes each, all zero on input. The grey table uses the first 48 of
    // them as three channels.
    std::uint8_t in[16 * 4] = {}, out[16 * 4];
    if (const auto cmyk = CmykToSrgb::create(bytes, true, 4)) cmyk->convert(in, out, 16);
    if (const auto table = grey_to_srgb_table(bytes)) apply_grey_table(*table, in, 16, 3);
}

void patch_xmp_and_iptc(const std::vector<std::uint8_t>& bytes) {
    const std::string_view input(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Everything before the first NUL is the main packet and the rest is the extended packet. With
    // no NUL, the extended packet is empty.
    const std::size_t nul = input.find('\0');
    const std::string_view packet = input.substr(0, nul);
    const std::string_view extended = nul == std::string_view::npos ? "" : input.substr(nul + 1);
    const FramedXmp out = xmp_for_output(packet, extended, 6016, 4512);
    // The segment limit on the main packet is checked only when no extended input was given.
    if (extended.empty()) {
        EXPECT_LE(out.packet.size(), MAX_XMP_PACKET);
    }
    if (!out.extended.empty()) {
        // A non-empty extended packet must be named by the MD5 of its own bytes.
        EXPECT_EQ(out.extended_guid, md5_hex(out.extended));
    }
    // The whole input must survive wrapping into APP13 and unwrapping after the identifier prefix.
    const std::vector<std::uint8_t> app13 = photoshop_app13_for_iptc(bytes);
    EXPECT_EQ(iptc_from_photoshop_resources(
                  std::span<const std::uint8_t>(app13).subspan(PHOTOSHOP_APP13_ID_SIZE)),
              bytes);
}

// The TIFF metadata walk, then what framing does with the EXIF block it makes.
void walk_tiff_metadata(const std::vector<std::uint8_t>& bytes) {
    const TiffMetadata metadata = read_tiff_metadata(bytes);
    for (const auto* block : {&metadata.xmp, &metadata.icc_profile, &metadata.iptc}) {
        // XMP, ICC and IPTC blocks are all bounded by the file size.
        EXPECT_LE(block->size(), bytes.size());
    }
    EXPECT_LE(metadata.exif.size(), bytes.size() + 65'536) << "never a multiple of the file";
    // Without EXIF there is nothing to frame, so the caption and output checks are skipped.
    if (metadata.exif.empty()) return;
    EXPECT_EQ(exif_orientation(exif_for_output(metadata.exif, 640, 480)), 1);
    (void)read_exif_caption(std::span<const std::uint8_t>(metadata.exif), {});
}

struct Target {
    const char* name;
    std::function<void(const std::vector<std::uint8_t>&)> run;
};

// Several folders share decode_all_ways. A folder name that matches no entry is caught by the
// second test.
const Target TARGETS[] = {
    {"open_photo", open_and_read_metadata},
    {"exif_caption", caption_and_output_exif},
    {"xmp", search_xmp},
    {"decode_jpeg", decode_all_ways},
    {"decode_png", decode_all_ways},
    {"exif_patch", patch_exif},
    {"icc_profile", use_profile},
    {"xmp_iptc", patch_xmp_and_iptc},
    {"decode_heif", decode_all_ways},
    {"decode_webp", decode_all_ways},
    {"decode_tiff", decode_all_ways},
    {"tiff_metadata", walk_tiff_metadata},
};

TEST(FuzzRegressions, EveryKeptInputIsReadOrRefusedWithAnError) {
    for (const Target& target : TARGETS) {
        const fs::path folder = REGRESSIONS / target.name;
        // Targets with no kept inputs have no folder and are skipped.
        if (!fs::is_directory(folder)) continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string name =
                std::string(target.name) + "/" + entry.path().filename().string();
            // Every failure below is labelled target/file.
            SCOPED_TRACE(name);
            // Only Error counts as a refusal; any other exception or a crash fails the test.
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
    // Without the root folder, the first test would skip every target and still pass.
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
