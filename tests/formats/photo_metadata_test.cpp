// The metadata an opened photo keeps for its framed file: the colour profile
// from JPEG APP2 chunks or a PNG iCCP chunk, the extended XMP packet, the
// IPTC record among Photoshop resources, and every PNG colour type opening
// with its metadata chunks.

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/error.h"
#include "formats/decode.h"
#include "formats/jpeg_metadata_segments.h"
#include "formats/photo_file.h"
#include "formats/photoshop_iptc.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::JpegSegment;

// The identifier's bytes, NUL included (built byte by byte: GCC 12 warns
// wrongly about a range copy of a constant array here).
Bytes id_bytes(const char* id, std::size_t size) {
    // Copies exactly size bytes, so passing the literal's length plus one keeps its terminating
    // NUL in the payload.
    Bytes out;
    for (std::size_t i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(id[i]));
    return out;
}

// Builds an APP2 payload: the 12-byte "ICC_PROFILE" identifier with its NUL, a one-based sequence
// byte, a count byte, then the profile bytes in [begin, end). Sequence and count are cast to one
// byte each, so values above 255 wrap.
Bytes icc_chunk(const Bytes& profile, std::size_t begin, std::size_t end, int sequence, int count) {
    Bytes payload = id_bytes("ICC_PROFILE", 12);
    payload.push_back(static_cast<std::uint8_t>(sequence));
    payload.push_back(static_cast<std::uint8_t>(count));
    payload.insert(payload.end(), profile.begin() + static_cast<std::ptrdiff_t>(begin),
                   profile.begin() + static_cast<std::ptrdiff_t>(end));
    return payload;
}

// Builds an extended-XMP APP1 payload: the extension identifier, the GUID text, the full extended
// length and this chunk's offset, then the slice [begin, end) of the extended packet.
Bytes extension_chunk(const std::string& guid, const std::string& extended, std::size_t begin,
                      std::size_t end) {
    Bytes payload = id_bytes(XMP_EXTENSION_APP1_ID, sizeof XMP_EXTENSION_APP1_ID);
    payload.insert(payload.end(), guid.begin(), guid.end());
    // Writes the total length first and the offset second, each as four big-endian bytes. For
    // example, begin = 130000 (0x1FBD0) becomes 00 01 FB D0.
    for (const std::size_t value : {extended.size(), begin}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            payload.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    payload.insert(payload.end(), extended.begin() + static_cast<std::ptrdiff_t>(begin),
                   extended.begin() + static_cast<std::ptrdiff_t>(end));
    return payload;
}

// Photoshop resources as Photoshop writes them: resolution info, a named
// resource, then the IPTC record (odd length, padded; left out when empty),
// then a thumbnail.
Bytes photoshop_resources(const Bytes& iptc) {
    Bytes app13 = id_bytes(PHOTOSHOP_APP13_ID, PHOTOSHOP_APP13_ID_SIZE);
    // Appends one resource block: "8BIM", the 16-bit id big-endian, a Pascal-style name, the
    // 32-bit big-endian data size, then the data.
    const auto block = [&](std::uint16_t id, const std::string& name, const Bytes& data) {
        app13.insert(app13.end(), {'8', 'B', 'I', 'M', static_cast<std::uint8_t>(id >> 8),
                                   static_cast<std::uint8_t>(id)});
        app13.push_back(static_cast<std::uint8_t>(name.size()));
        app13.insert(app13.end(), name.begin(), name.end());
        // The length byte and the name together are padded to an even size. An empty name (1 byte)
        // gets one zero byte, while "layer" (1 + 5 = 6) gets none.
        if ((name.size() + 1) % 2 != 0) app13.push_back(0);
        for (int shift = 24; shift >= 0; shift -= 8)
            app13.push_back(static_cast<std::uint8_t>(data.size() >> shift));
        app13.insert(app13.end(), data.begin(), data.end());
        // The size field keeps the unpadded length. The 3-byte block is stored with size 3
        // followed by one pad byte.
        if (data.size() % 2 != 0) app13.push_back(0);
    };
    block(0x03ED, "", Bytes(16, 1));
    block(0x0400, "layer", Bytes(3, 2));
    // With an empty record the IPTC block is omitted entirely, so the other blocks are still
    // present but no record is.
    if (!iptc.empty()) block(0x0404, "", iptc);
    block(0x040C, "", Bytes(40, 0xD8));
    return app13;
}

class PhotoMetadataTest : public ::testing::Test {
protected:
    // Each test gets a new temporary directory, so files from earlier runs cannot be picked up.
    void SetUp() override { dir_ = testing::fresh_temp_dir("photo-metadata"); }

    // Writes a 20×14 test image with the fixture's extra segments to dir_/name.jpg and opens it.
    // Each case passes a distinct name, so no case overwrites another's file.
    PhotoFile jpeg(const std::string& name, testing::JpegFixture fixture) {
        const fs::path path = dir_ / (name + ".jpg");
        testing::write_test_jpeg(path, testing::asymmetric_image(20, 14), fixture);
        return open_photo(path);
    }

    fs::path dir_;
};

TEST_F(PhotoMetadataTest, JpegProfileChunksAreJoinedInSequenceOrder) {
    const Bytes profile = testing::make_icc_profile(testing::TestProfile::adobe_rgb);
    // Integer division: for an odd profile size the second chunk carries the extra byte.
    const std::size_t half = profile.size() / 2;
    struct Case {
        const char* name;
        std::vector<JpegSegment> segments;
        Bytes expected;
    };
    // A missing chunk or a repeated sequence number must yield no profile at all rather than a
    // partial one. A non-ICC APP2 payload next to a complete 1-of-1 chunk must be ignored.
    const Case cases[] = {
        {"two chunks in order",
         {{0xE2, icc_chunk(profile, 0, half, 1, 2)},
          {0xE2, icc_chunk(profile, half, profile.size(), 2, 2)}},
         profile},
        {"two chunks in reverse order",
         {{0xE2, icc_chunk(profile, half, profile.size(), 2, 2)},
          {0xE2, icc_chunk(profile, 0, half, 1, 2)}},
         profile},
        {"second chunk missing", {{0xE2, icc_chunk(profile, 0, half, 1, 2)}}, {}},
        {"a chunk twice",
         {{0xE2, icc_chunk(profile, 0, half, 1, 2)}, {0xE2, icc_chunk(profile, 0, half, 1, 2)}},
         {}},
        {"APP2 of another kind beside it",
         {{0xE2, Bytes{'M', 'P', 'F', 0, 1, 2}},
          {0xE2, icc_chunk(profile, 0, profile.size(), 1, 1)}},
         profile},
    };
    // The case name doubles as the file name and as the failure message.
    for (const Case& c : cases) {
        testing::JpegFixture fixture;
        fixture.segments = c.segments;
        EXPECT_EQ(jpeg(c.name, fixture).icc_profile, c.expected) << c.name;
    }
}

TEST_F(PhotoMetadataTest, ExtendedXmpIsTheOneTheMainPacketNames) {
    // The main packet names this GUID through HasExtendedXMP. Chunks carrying any other GUID
    // belong to a different packet.
    const std::string guid = "6D2E5A1C0B9F48E7A3C2D1E0F9A8B7C6";
    const std::string other = "00000000000000000000000000000000";
    const std::string main =
        "<rdf:Description xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\" "
        "xmpNote:HasExtendedXMP=\"" +
        guid + "\"/>";
    std::string extended = "<x:xmpmeta>";
    // Each item embeds the current size, so the packet grows past 150,000 bytes without repeating
    // text.
    while (extended.size() < 150'000)
        extended += "<rdf:li>keyword " + std::to_string(extended.size()) + "</rdf:li>";
    extended += "</x:xmpmeta>";
    // With this cut the packet splits into [0, 65000), [65000, 130000) and [130000, end), which is
    // a little over 20,000 bytes for the last chunk.
    const std::size_t cut = 65'000;
    struct Case {
        const char* name;
        std::vector<JpegSegment> segments;
        std::string expected;
    };
    // Chunks may arrive in any order and must be placed by their offsets. A missing middle chunk,
    // or only chunks for another GUID, must give an empty extended packet.
    const Case cases[] = {
        {"three chunks out of order",
         {{0xE1, extension_chunk(guid, extended, 2 * cut, extended.size())},
          {0xE1, extension_chunk(guid, extended, 0, cut)},
          {0xE1, extension_chunk(guid, extended, cut, 2 * cut)}},
         extended},
        {"another packet's chunks beside them",
         {{0xE1, extension_chunk(other, "<other/>", 0, 8)},
          {0xE1, extension_chunk(guid, extended, 0, cut)},
          {0xE1, extension_chunk(guid, extended, cut, 2 * cut)},
          {0xE1, extension_chunk(guid, extended, 2 * cut, extended.size())}},
         extended},
        {"a gap",
         {{0xE1, extension_chunk(guid, extended, 0, cut)},
          {0xE1, extension_chunk(guid, extended, 2 * cut, extended.size())}},
         ""},
        {"only chunks the packet does not name",
         {{0xE1, extension_chunk(other, "<other/>", 0, 8)}},
         ""},
    };
    for (const Case& c : cases) {
        testing::JpegFixture fixture;
        fixture.xmp = main;
        fixture.segments = c.segments;
        const PhotoFile photo = jpeg(c.name, fixture);
        // The main packet is kept unchanged whether or not its extension could be assembled.
        EXPECT_EQ(photo.xmp, main) << c.name;
        EXPECT_EQ(photo.xmp_extended, c.expected) << c.name;
    }
}

TEST_F(PhotoMetadataTest, IptcRecordIsFoundAmongPhotoshopResources) {
    const Bytes record = testing::iptc_byline_and_copyright();
    const Bytes resources = photoshop_resources(record);
    // Photoshop splits resources that outgrow a segment over several APP13s.
    const std::size_t split = PHOTOSHOP_APP13_ID_SIZE + 30;
    // The second segment repeats the identifier before the remaining bytes. The record is found
    // only if the payloads after their identifiers are joined.
    Bytes second = id_bytes(PHOTOSHOP_APP13_ID, PHOTOSHOP_APP13_ID_SIZE);
    second.insert(second.end(), resources.begin() + split, resources.end());
    struct Case {
        const char* name;
        std::vector<JpegSegment> segments;
        Bytes expected;
    };
    // Output of photoshop_app13_for_iptc must read back as the same record. A payload that does
    // not begin with the Photoshop identifier must report no record, even though it holds bytes
    // after its own identifier.
    const Case cases[] = {
        {"one APP13", {{0xED, resources}}, record},
        {"split over two APP13s",
         {{0xED, Bytes(resources.begin(), resources.begin() + split)}, {0xED, second}},
         record},
        {"written by Ovanta", {{0xED, photoshop_app13_for_iptc(record)}}, record},
        {"resources without IPTC", {{0xED, photoshop_resources({})}}, {}},
        {"APP13 of another kind", {{0xED, Bytes{'A', 'd', 'o', 'b', 'e', 0, 0x1C, 0x02}}}, {}},
    };
    for (const Case& c : cases) {
        testing::JpegFixture fixture;
        fixture.segments = c.segments;
        EXPECT_EQ(jpeg(c.name, fixture).iptc, c.expected) << c.name;
    }
}

TEST_F(PhotoMetadataTest, EveryPngColourTypeOpensWithItsMetadataChunks) {
    const Bytes exif = testing::make_exif_tiff(
        {{271, std::string("Maker")}, {274, std::vector<std::uint16_t>{6}}});
    const std::string xmp = "<x:xmpmeta exif:FNumber=\"28/10\"/>";
    const Bytes rgb_profile = testing::make_icc_profile(testing::TestProfile::srgb);
    const Bytes grey_profile = testing::make_icc_profile(testing::TestProfile::grey_gamma22);
    struct Kind {
        const char* name;
        testing::PngKind kind;
        bool grey;
    };
    const Kind kinds[] = {
        {"RGB", testing::PngKind::rgb, false},
        {"RGBA", testing::PngKind::rgba, false},
        {"grey", testing::PngKind::grey, true},
        {"grey and alpha", testing::PngKind::grey_alpha, true},
        {"indexed", testing::PngKind::palette, false},
        {"indexed with tRNS", testing::PngKind::palette_trns, false},
        {"16-bit RGB", testing::PngKind::rgb16, false},
    };
    // Seven kinds, two chunk placements and two text chunk types give 28 files, each checked
    // separately.
    for (const Kind& k : kinds) {
        for (const bool after_pixels : {false, true}) {
            for (const testing::PngTextChunk chunk :
                 {testing::PngTextChunk::text, testing::PngTextChunk::itxt}) {
                // The name encodes all three choices, so every combination writes its own file and
                // labels its own failures.
                const std::string name =
                    std::string(k.name) + (after_pixels ? ", text after IDAT" : "") +
                    (chunk == testing::PngTextChunk::text ? ", tEXt" : ", iTXt");
                testing::PngFixture fixture;
                fixture.kind = k.kind;
                fixture.exif = exif;
                fixture.xmp = xmp;
                fixture.xmp_chunk = chunk;
                fixture.metadata_after_pixels = after_pixels;
                // Grey kinds carry a grey profile and all the others an sRGB one, so each profile
                // matches the image's colour model.
                fixture.icc_profile = k.grey ? grey_profile : rgb_profile;
                const fs::path path = dir_ / (name + ".png");
                // Only the alpha kinds get a four-channel source image. The palette kinds are
                // built from three channels.
                const bool alpha =
                    k.kind == testing::PngKind::rgba || k.kind == testing::PngKind::grey_alpha;
                testing::write_test_png(path, testing::asymmetric_image(12, 9, alpha ? 4 : 3),
                                        fixture);
                PhotoFile photo;
                // A throwing open is recorded as a failure for this combination only. The continue
                // skips its checks and the loop goes on with the rest.
                try {
                    photo = open_photo(path);
                } catch (const Error& error) {
                    ADD_FAILURE() << name << ": " << error.what();
                    continue;
                }
                EXPECT_EQ(photo.exif, exif) << name;
                EXPECT_EQ(photo.xmp, xmp) << name;
                EXPECT_EQ(photo.icc_profile, fixture.icc_profile) << name;
                // Indexed images are expected to report the RGB colour model.
                EXPECT_EQ(photo.color_model, k.grey ? ColorModel::grey : ColorModel::rgb) << name;
                const Image image = decode_photo(photo);
                // Orientation 6 turns the image a quarter turn, so the 12×9 image decodes 9 wide.
                EXPECT_EQ(image.width(), 9) << name << ": turned by its Orientation 6";
            }
        }
    }
}

// An iCCP chunk libpng refuses (data that does not inflate, a profile that
// is not one, a CMYK profile in an RGB image) costs the profile, not the photo.
TEST_F(PhotoMetadataTest, PngWithAnUnusableProfileStillOpensWithoutIt) {
    // compressBound gives a worst-case buffer size. compress rewrites size to the bytes actually
    // produced, and the resize trims the buffer to that.
    const auto deflated = [](const Bytes& data) {
        uLongf size = compressBound(static_cast<uLong>(data.size()));
        Bytes out(size);
        compress(out.data(), &size, data.data(), static_cast<uLong>(data.size()));
        out.resize(size);
        return out;
    };
    // Lays out iCCP data as a NUL-terminated name, the compression method byte, then the
    // compressed profile.
    const auto iccp = [](const Bytes& compressed) {
        Bytes data = id_bytes("profile", 8);  // name and its NUL
        data.push_back(0);                    // compression method 0
        for (const std::uint8_t byte : compressed) data.push_back(byte);
        return testing::png_chunk("iCCP", data);
    };
    struct Case {
        const char* name;
        Bytes chunk;
    };
    // The three cases cover a bad zlib stream, inflated bytes that are not an ICC profile, and a
    // profile whose colour space does not match the image.
    const Case cases[] = {
        {"data that does not inflate", iccp(Bytes(60, 0x5A))},
        {"not a profile", iccp(deflated(Bytes(300, 7)))},
        {"a CMYK profile in an RGB image",
         iccp(deflated(testing::make_icc_profile(testing::TestProfile::cmyk)))},
    };
    const fs::path plain = dir_ / "plain.png";
    testing::PngFixture fixture;
    fixture.xmp = "<x:xmpmeta/>";  // metadata, so that the chunks are read before the pixels
    testing::write_test_png(plain, testing::asymmetric_image(12, 9), fixture);
    const Bytes good = testing::read_bytes(plain);
    // The 8-byte PNG signature plus the 25-byte IHDR chunk (length 4, type 4, data 13, CRC 4) puts
    // the insertion point directly after IHDR.
    const std::size_t after_ihdr = 8 + 25;
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of the good file, so only one bad chunk is ever
        // present.
        Bytes file = good;
        file.insert(file.begin() + after_ihdr, c.chunk.begin(), c.chunk.end());
        PhotoFile photo;
        // ASSERT stops the test here, since the later checks would be meaningless without an
        // opened photo.
        ASSERT_NO_THROW(photo = open_photo_bytes(file, "profile.png")) << c.name;
        // The refused profile is dropped, while the XMP read from the same chunk pass survives and
        // the pixels still decode.
        EXPECT_TRUE(decoded_color_profile(photo).empty()) << c.name;
        EXPECT_EQ(photo.xmp, "<x:xmpmeta/>") << c.name;
        EXPECT_NO_THROW(decode_photo(photo)) << c.name;
    }
}

}  // namespace
}  // namespace ovanta
