#include "formats/photo_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/error.h"
#include "formats/decode.h"
#include "tests/support/deadline.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

using testing::TiffEntry;
using testing::TiffRational;
using Bytes = std::vector<std::uint8_t>;

const Bytes CAMERA_EXIF = testing::make_exif_tiff(
    {{271, std::string("Ovanta Test")}, {274, std::vector<std::uint16_t>{6}}},
    {{33434, std::vector<TiffRational>{{1, 250}}},
     {33437, std::vector<TiffRational>{{28, 10}}},
     {34855, std::vector<std::uint16_t>{400}}},
    {{1, std::string("N")}, {2, std::vector<TiffRational>{{52, 1}, {30, 1}, {0, 1}}}});

const std::string XMP_PACKET =
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
    "xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" exif:FNumber=\"28/10\"/></rdf:RDF></x:xmpmeta>";

TEST(OpenPhoto, ReadsJpegSizeAndMetadata) {
    const auto dir = testing::fresh_temp_dir("open_jpeg");
    const auto path = dir / "exif-and-xmp.jpg";
    testing::write_test_jpeg(
        path, testing::asymmetric_image(40, 30),
        {.kind = testing::JpegKind::rgb, .exif = CAMERA_EXIF, .xmp = XMP_PACKET});
    const PhotoFile photo = open_photo(path);
    EXPECT_EQ(photo.format, ImageFormat::jpeg);
    EXPECT_EQ(photo.stored_width, 40);
    EXPECT_EQ(photo.stored_height, 30);
    EXPECT_EQ(photo.exif, CAMERA_EXIF);
    EXPECT_EQ(photo.xmp, XMP_PACKET);
    EXPECT_EQ(std::vector<std::uint8_t>(photo.bytes.begin(), photo.bytes.end()),
              testing::read_bytes(path));
    EXPECT_EQ(exif_orientation(photo.exif), 6);
}

struct NotAFileCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* what_it_is;
};

// None of these may be read: a named pipe would wait for a writer for ever,
// a device like /dev/zero would be read without end.
TEST(OpenPhoto, RefusesWhatIsNoRegularFileWithoutWaiting) {
    const auto dir = testing::fresh_temp_dir("open_not_a_file");
    const NotAFileCase cases[] = {
        {"named pipe", [](const auto& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "a named pipe"},
        {"link to a named pipe",
         [&](const auto& p) {
             ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
             std::filesystem::create_symlink(dir / "pipe", p);
         },
         "a named pipe"},
        {"link to a device", [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "a device"},
        {"socket",
         [](const auto& p) {
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             ASSERT_LT(p.native().size(), sizeof address.sun_path);
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", p.c_str());
             ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             close(fd);
         },
         "a socket"},
        {"folder", [](const auto& p) { std::filesystem::create_directory(p); }, "a folder"},
    };
    int index = 0;
    for (const NotAFileCase& c : cases) {
        const auto path = dir / (std::to_string(index++) + ".jpg");
        c.make(path);
        testing::finish_within(std::chrono::seconds(10), c.name, [&] {
            try {
                open_photo(path);
                ADD_FAILURE() << c.name << ": opened";
            } catch (const Error& error) {
                EXPECT_EQ(error.kind(), ErrorKind::not_regular_file)
                    << c.name << ": " << error.what();
                EXPECT_EQ(error.detail(), c.what_it_is) << c.name;
                EXPECT_EQ(error.file(), path) << c.name;
            }
        });
    }
}

// Resident memory now, in KiB (VmRSS), to see what holding a file costs.
long resident_kib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// A sparse file: a small real photo followed by `size` bytes in all.
std::filesystem::path padded_photo(const std::filesystem::path& path, std::uint64_t size) {
    testing::write_test_jpeg(path, testing::asymmetric_image(64, 48));
    std::filesystem::resize_file(path, size);
    return path;
}

TEST(OpenPhoto, FileFarLargerThanAnyPhotoIsRefusedBeforeReading) {
    const auto path = padded_photo(testing::fresh_temp_dir("open_huge") / "huge.jpg",
                                   MAX_PHOTO_FILE_BYTES + (std::uint64_t{1} << 30));
    const long before = resident_kib();
    try {
        open_photo(path);
        ADD_FAILURE() << "opened";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), ErrorKind::file_too_large) << error.what();
        EXPECT_EQ(error_text(error, path),
                  "the file is far larger than any photo (5.0 GiB; photo files of up to 4 GiB are "
                  "read)");
    }
    EXPECT_LT(resident_kib() - before, 64 * 1024) << "KiB resident after refusing it";
}

// Memory follows what decoding touches, not the file's size: a 3 GiB file
// whose photo lies in its first kilobytes is decoded without reading the rest.
TEST(OpenPhoto, LargeFileIsMappedNotCopied) {
    const auto path =
        padded_photo(testing::fresh_temp_dir("open_large") / "large.jpg", std::uint64_t{3} << 30);
    const long before = resident_kib();
    const PhotoFile photo = open_photo(path);
    const Image image = decode_photo(photo);
    EXPECT_TRUE(photo.bytes.mapped());
    EXPECT_EQ(photo.bytes.size(), std::uint64_t{3} << 30);
    EXPECT_EQ(image.width(), 64);
    EXPECT_LT(resident_kib() - before, 64 * 1024) << "KiB resident while the photo is held";
}

TEST(OpenPhoto, JpegWithoutMetadataHasEmptyBlobs) {
    const auto dir = testing::fresh_temp_dir("open_plain_jpeg");
    const auto path = dir / "plain.jpg";
    testing::write_test_jpeg(path, testing::asymmetric_image(17, 9),
                             {.kind = testing::JpegKind::progressive});
    const PhotoFile photo = open_photo(path);
    EXPECT_EQ(photo.stored_width, 17);
    EXPECT_EQ(photo.stored_height, 9);
    EXPECT_TRUE(photo.exif.empty());
    EXPECT_TRUE(photo.xmp.empty());
}

struct PngMetadataCase {
    const char* name;
    testing::PngTextChunk chunk;
    bool after_pixels;
};

const PngMetadataCase PNG_METADATA_CASES[] = {
    {"tEXt", testing::PngTextChunk::text, false},
    {"zTXt", testing::PngTextChunk::ztxt, false},
    {"iTXt", testing::PngTextChunk::itxt, false},
    {"compressed iTXt", testing::PngTextChunk::itxt_compressed, false},
    {"tEXt after the pixels", testing::PngTextChunk::text, true},
    {"compressed iTXt after the pixels", testing::PngTextChunk::itxt_compressed, true},
};

TEST(OpenPhoto, ReadsPngExifChunkAndXmpFromEachTextChunk) {
    const auto dir = testing::fresh_temp_dir("open_png");
    for (const auto& c : PNG_METADATA_CASES) {
        const auto path = dir / (std::string(c.name) + ".png");
        testing::PngFixture fixture;
        fixture.kind = testing::PngKind::rgba;
        fixture.exif = CAMERA_EXIF;
        fixture.xmp = XMP_PACKET;
        fixture.xmp_chunk = c.chunk;
        fixture.metadata_after_pixels = c.after_pixels;
        testing::write_test_png(path, testing::asymmetric_image(21, 13, 4), fixture);
        const PhotoFile photo = open_photo(path);
        EXPECT_EQ(photo.format, ImageFormat::png) << c.name;
        EXPECT_EQ(photo.stored_width, 21) << c.name;
        EXPECT_EQ(photo.stored_height, 13) << c.name;
        EXPECT_EQ(photo.exif, CAMERA_EXIF) << c.name;
        EXPECT_EQ(photo.xmp, XMP_PACKET) << c.name;
    }
}

TEST(OpenPhoto, PngWithoutMetadataHasEmptyBlobs) {
    const auto dir = testing::fresh_temp_dir("open_plain_png");
    const auto path = dir / "plain.png";
    testing::write_test_png(path, testing::asymmetric_image(5, 4));
    const PhotoFile photo = open_photo(path);
    EXPECT_TRUE(photo.exif.empty());
    EXPECT_TRUE(photo.xmp.empty());
}

// Big-endian TIFF with one IFD0 entry: tag, type, count, value in the entry.
Bytes big_endian_tiff(std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                      std::uint16_t value) {
    return {'M',
            'M',
            0,
            42,
            0,
            0,
            0,
            8,  // header, IFD0 at 8
            0,
            1,  // one entry
            static_cast<std::uint8_t>(tag >> 8),
            static_cast<std::uint8_t>(tag),
            static_cast<std::uint8_t>(type >> 8),
            static_cast<std::uint8_t>(type),
            static_cast<std::uint8_t>(count >> 24),
            static_cast<std::uint8_t>(count >> 16),
            static_cast<std::uint8_t>(count >> 8),
            static_cast<std::uint8_t>(count),
            static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value),
            0,
            0,
            0,
            0,
            0,
            0};
}

// Big-endian TIFF with one IFD0 LONG entry holding `value`.
Bytes big_endian_long_tiff(std::uint16_t tag, std::uint32_t value) {
    Bytes tiff = big_endian_tiff(tag, 4, 1, 0);
    for (int i = 0; i < 4; ++i) tiff[18 + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    return tiff;
}

Bytes with_orientation(std::uint16_t value) {
    return testing::make_exif_tiff({{274, std::vector<std::uint16_t>{value}}});
}

struct OrientationTagCase {
    const char* name;
    Bytes tiff;
    int expected;
};

TEST(ExifOrientation, ReadsTagOfIfd0InBothByteOrders) {
    const OrientationTagCase cases[] = {
        {"little-endian 6", with_orientation(6), 6},
        {"little-endian 3 among other tags",
         testing::make_exif_tiff({{271, std::string("Maker")},
                                  {274, std::vector<std::uint16_t>{3}},
                                  {282, std::vector<TiffRational>{{72, 1}}}},
                                 {{33434, std::vector<TiffRational>{{1, 60}}}}),
         3},
        {"big-endian 8", big_endian_tiff(274, 3, 1, 8), 8},
        {"big-endian 1", big_endian_tiff(274, 3, 1, 1), 1},
        {"no orientation tag", testing::make_exif_tiff({{271, std::string("Maker")}}), 1},
        {"value 0", with_orientation(0), 1},
        {"value 9", with_orientation(9), 1},
        {"little-endian LONG 6", testing::make_exif_tiff({{274, std::vector<std::uint32_t>{6}}}),
         6},
        {"big-endian LONG 8", big_endian_long_tiff(274, 8), 8},
        {"LONG beyond 8 in its upper half",
         testing::make_exif_tiff({{274, std::vector<std::uint32_t>{0x10006}}}), 1},
        {"BYTE instead of SHORT", big_endian_tiff(274, 1, 1, 0x0600), 1},
        {"count 0", big_endian_tiff(274, 3, 0, 6), 1},
        {"empty block", {}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(exif_orientation(c.tiff), c.expected) << c.name;
}

TEST(ExifOrientation, HostileBlocksGiveOne) {
    Bytes offset_past_end = with_orientation(6);
    offset_past_end[4] = 0xF0;  // IFD0 far beyond the block
    Bytes offset_at_last_byte = with_orientation(6);
    offset_at_last_byte[4] = static_cast<std::uint8_t>(offset_at_last_byte.size() - 1);
    offset_at_last_byte[5] = offset_at_last_byte[6] = offset_at_last_byte[7] = 0;
    Bytes huge_count = with_orientation(6);
    huge_count[8] = huge_count[9] = 0xFF;  // 65535 entries claimed, 1 present
    huge_count[10] = 0x10;                 // and the first is not 274
    Bytes offset_into_header = with_orientation(6);
    offset_into_header[4] = 2;
    // IFD0 whose next-directory link points back at itself, without tag 274.
    Bytes looping = testing::make_exif_tiff({{271, std::string("Loop")}});
    const std::size_t next_link = 8 + 2 + 12;
    looping[next_link] = 8;
    const OrientationTagCase cases[] = {
        {"IFD0 offset past the end", offset_past_end, 1},
        {"IFD0 offset at the last byte", offset_at_last_byte, 1},
        {"entry count larger than the block", huge_count, 1},
        {"IFD0 inside the header", offset_into_header, 1},
        {"directory chain that loops", looping, 1},
        {"bad byte-order mark", {'X', 'X', 42, 0, 8, 0, 0, 0}, 1},
        {"wrong magic number", {'I', 'I', 43, 0, 8, 0, 0, 0}, 1},
        {"header only", {'I', 'I', 42, 0}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(exif_orientation(c.tiff), c.expected) << c.name;

    // Every prefix of a valid block and a spread of byte flips read safely.
    const Bytes valid = with_orientation(6);
    for (std::size_t n = 0; n < valid.size(); ++n) {
        const Bytes prefix(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(n));
        const int value = exif_orientation(prefix);
        EXPECT_TRUE(value == 1 || value == 6) << "prefix of " << n << " bytes";
    }
    for (std::size_t i = 0; i < valid.size(); ++i) {
        Bytes flipped = valid;
        flipped[i] ^= 0xA5;
        const int value = exif_orientation(flipped);
        EXPECT_TRUE(value >= 1 && value <= 8) << "byte " << i << " flipped";
    }
}

}  // namespace
}  // namespace ovanta
