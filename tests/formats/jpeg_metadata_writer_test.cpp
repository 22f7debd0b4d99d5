// The metadata segments write_jpeg adds, read back by open_photo: the same
// profile, XMP (extended packet included) and IPTC come out as went in, and
// what a JPEG cannot hold fails before any file exists.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/error.h"
#include "formats/jpeg_writer.h"
#include "formats/photo_file.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The same 32-character value goes into the main packet's HasExtendedXMP attribute and into
// metadata.xmp_extended_guid, so both name one extension.
const std::string GUID = "A1B2C3D4E5F60718293A4B5C6D7E8F90";

// Builds a minimal main packet whose only content is the xmpNote:HasExtendedXMP attribute carrying
// GUID.
std::string xmp_naming_extension() {
    return "<x:xmpmeta><rdf:Description xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\" "
           "xmpNote:HasExtendedXMP=\"" +
           GUID + "\"/></x:xmpmeta>";
}

TEST(WriteJpegMetadata, EverySegmentReadsBackAsItWent) {
    const Bytes exif = testing::make_exif_tiff(
        {{271, std::string("Maker")}, {274, std::vector<std::uint16_t>{1}}});
    const Bytes profile = testing::make_icc_profile(testing::TestProfile::adobe_rgb);
    // This is the real profile padded with 7s up to 200,000 bytes, so the reader must join every
    // chunk in order to get it back.
    Bytes long_profile = profile;
    long_profile.resize(200'000, 7);  // four APP2 chunks
    std::string extended;
    // Each item holds the current length, so the text never repeats, and the loop stops once the
    // packet passes 140,000 bytes.
    while (extended.size() < 140'000)
        extended += "<rdf:li>k" + std::to_string(extended.size()) + "</rdf:li>";
    // The fifth byte equals the number of bytes after it (3 here, 2 in odd_iptc), giving records
    // of 8 and 7 bytes in total.
    const Bytes iptc = {0x1C, 0x02, 0x50, 0x00, 0x03, 'A', 'n', 'n'};
    const Bytes odd_iptc = {0x1C, 0x02, 0x50, 0x00, 0x02, 'A', 'n'};

    struct Case {
        const char* name;
        Bytes profile;
        std::string xmp;
        std::string extended;
        Bytes iptc;
    };
    // Each kind of metadata is tried alone, and then all together in the last case, with the same
    // EXIF every time.
    const Case cases[] = {
        {"EXIF only", {}, "", "", {}},
        {"profile in one chunk", profile, "", "", {}},
        {"profile in four chunks", long_profile, "", "", {}},
        {"XMP", {}, "<x:xmpmeta/>", "", {}},
        {"XMP with an extended packet in three chunks", {}, xmp_naming_extension(), extended, {}},
        {"IPTC", {}, "", "", iptc},
        {"IPTC of odd length", {}, "", "", odd_iptc},
        {"everything", long_profile, xmp_naming_extension(), extended, iptc},
    };
    const fs::path dir = testing::fresh_temp_dir("jpeg-metadata-writer");
    for (const Case& c : cases) {
        JpegMetadata metadata;
        metadata.exif = exif;
        metadata.icc_profile = c.profile;
        metadata.xmp = c.xmp;
        metadata.xmp_extended = c.extended;
        // The GUID is set only when there is an extended packet. The cases without one leave it
        // empty, like the other empty fields.
        if (!c.extended.empty()) metadata.xmp_extended_guid = GUID;
        metadata.iptc = c.iptc;
        // The case name becomes the file name, so every case writes its own file into the shared
        // folder.
        const fs::path path = dir / (std::string(c.name) + ".jpg");
        const Image image = testing::asymmetric_image(10, 8);
        write_jpeg(
            path, image.width(), image.height(), 3, [&](int y) { return image.row(y); }, metadata);

        const PhotoFile photo = open_photo(path);
        // EXIF is compared in every case, so adding other segments must never disturb the APP1
        // block.
        EXPECT_EQ(photo.exif, exif) << c.name;
        EXPECT_EQ(photo.icc_profile, c.profile) << c.name;
        EXPECT_EQ(photo.xmp, c.xmp) << c.name;
        EXPECT_EQ(photo.xmp_extended, c.extended) << c.name;
        EXPECT_EQ(photo.iptc, c.iptc) << c.name;
        // Checks the width of 10 to show the pixels still decode next to the added segments.
        EXPECT_EQ(photo.stored_width, 10) << c.name;
    }
}

TEST(WriteJpegMetadata, WhatAJpegCannotHoldFailsBeforeAnyFileExists) {
    const Bytes exif = testing::make_exif_tiff({{274, std::vector<std::uint16_t>{1}}});
    struct Case {
        const char* name;
        JpegMetadata metadata;
        const char* words;
    };
    // 65,505 bytes is one more than the 65,504-byte packet at the end of this test, which is still
    // written.
    const std::string long_xmp(65'505, 'x');
    // 65,510 bytes of IPTC fails, while 65,505 bytes at the end of this test is still written.
    const Bytes long_iptc(65'510, 0x1C);
    // One byte more than 255 chunks of 65,519 bytes each.
    const Bytes huge_profile(255 * 65'519 + 1, 0);
    // Positions follow JpegMetadata's field order. Going by the case names, the second holds the
    // profile, the third the XMP packet and the sixth the IPTC data.
    JpegMetadata xmp_too_long{exif, {}, long_xmp, {}, {}, {}};
    JpegMetadata iptc_too_long{exif, {}, {}, {}, {}, long_iptc};
    JpegMetadata profile_too_long{exif, huge_profile, {}, {}, {}, {}};
    const Case cases[] = {
        {"XMP packet past one segment", xmp_too_long, "the XMP packet is too long"},
        {"IPTC past one segment", iptc_too_long, "the IPTC data is too long"},
        {"profile past 255 chunks", profile_too_long, "the colour profile is too long"},
    };
    const fs::path dir = testing::fresh_temp_dir("jpeg-metadata-too-long");
    for (const Case& c : cases) {
        // Every case uses the same name. The failure must come before anything is created, so the
        // folder stays empty from one case to the next.
        const fs::path path = dir / "a_framed.jpg";
        const Image image = testing::asymmetric_image(4, 4);
        try {
            write_jpeg(
                path, 4, 4, 3, [&](int y) { return image.row(y); }, c.metadata);
            ADD_FAILURE() << c.name << ": written";
        } catch (const Error& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.words), std::string::npos) << c.name << ": " << message;
            // The message must name the file as well as the reason.
            EXPECT_NE(message.find("a_framed.jpg"), std::string::npos) << c.name << ": " << message;
        }
        // fs::is_empty also catches a leftover temporary, not only a file with the final name.
        EXPECT_TRUE(fs::is_empty(dir)) << c.name;
    }
    // The largest of each that does fit is written.
    JpegMetadata largest{exif, {}, std::string(65'504, 'x'), {}, {}, Bytes(65'505, 0x1C)};
    const Image image = testing::asymmetric_image(4, 4);
    EXPECT_NO_THROW(write_jpeg(
        dir / "largest.jpg", 4, 4, 3, [&](int y) { return image.row(y); }, largest));
}

}  // namespace
}  // namespace ovanta
