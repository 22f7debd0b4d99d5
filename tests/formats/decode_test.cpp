/*
 * Tests how open_photo and decode_photo turn JPEG and PNG files into upright 8-bit RGB or RGBA
 * images. Fixture helpers write each file; open_photo then reads its headers and metadata into a
 * PhotoFile, and decode_photo decodes that with DecodeOptions choosing alpha, orientation and a
 * reduction box. The tests cover the JPEG scale factor and reduced decodes, every PNG and JPEG
 * layout, EXIF orientation and damaged EXIF, and damaged or oversized files with the wording of
 * their errors. They also cover decoding under a memory limit in a forked child, and real camera
 * photos when a samples folder is set.
 */
#include "formats/decode.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/error.h"
#include "pixels/orientation.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ------------------------------------------------------------ scale factor

struct ScaleCase {
    const char* name;
    // m is the side of the box the decode is reduced toward.
    int width, height, m;
    int expected;
};

// The expected denominator is the largest of 1, 2, 4 and 8 for which the shorter side divided by
// it still reaches the box, and a box of zero or less asks for none. For example, 4000 × 2400 with
// box 1200 gives 2, since 2400 / 2 = 1200 meets the box but 2400 / 4 = 600 does not.
const ScaleCase SCALE_CASES[] = {
    {"24 MP for a 1200 preview: min(5, 3) = 3", 6000, 4000, 1200, 2},
    {"no box", 6000, 4000, 0, 1},
    {"negative box", 6000, 4000, -1, 1},
    {"photo smaller than the box", 800, 600, 1200, 1},
    {"photo exactly the box", 1200, 1200, 1200, 1},
    {"short side just under twice the box", 4000, 2399, 1200, 1},
    {"short side exactly twice the box", 4000, 2400, 1200, 2},
    {"three times the box still gives 2", 3600, 3600, 1200, 2},
    {"four times the box", 4800, 9000, 1200, 4},
    {"seven times the box gives 4", 8400, 8400, 1200, 4},
    {"eight times the box", 9600, 9600, 1200, 8},
    {"never beyond 8", 16000, 16000, 100, 8},
    {"the shorter side decides (portrait)", 4000, 6000, 1000, 4},
    {"one-pixel box", 3, 20, 1, 2},
};

TEST(JpegScaleDenominator, LargestPowerOfTwoThatKeepsBothSidesAtLeastTheBox) {
    for (const auto& c : SCALE_CASES) {
        EXPECT_EQ(jpeg_scale_denominator(c.width, c.height, c.m), c.expected) << c.name;
    }
}

struct ReducedDecodeCase {
    const char* name;
    int width, height, box;
    int decoded_width, decoded_height;
};

// Scaled sizes are the stored sizes divided by the denominator and rounded up. With box 100, 601 ×
// 401 takes denominator 4 and gives 151 × 101 (150.25 and 100.25 rounded up), and 817 × 809 takes
// 8 and gives 103 × 102.
TEST(DecodePhoto, ReducedJpegDecodeRoundsSizesUp) {
    const ReducedDecodeCase cases[] = {
        {"24 MP photo for a 1200 preview", 6000, 4000, 1200, 3000, 2000},
        {"quarter with ragged edges", 601, 401, 100, 151, 101},
        {"eighth with ragged edges", 817, 809, 100, 103, 102},
        {"no reduction asked", 601, 401, 0, 601, 401},
        {"box larger than the photo", 601, 401, 1200, 601, 401},
    };
    const auto dir = testing::fresh_temp_dir("reduced_decode");
    for (const auto& c : cases) {
        const auto path = dir / (std::string(c.name) + ".jpg");
        // A flat colour survives any scale factor, so the centre pixel's blue must stay within 3
        // of 200 despite JPEG loss.
        testing::write_test_jpeg(path, Image::filled(c.width, c.height, 3, Rgba{90, 140, 200}),
                                 {.quality = 75});
        const Image image = decode_photo(open_photo(path), {.reduce_to_box = c.box});
        EXPECT_EQ(image.width(), c.decoded_width) << c.name;
        EXPECT_EQ(image.height(), c.decoded_height) << c.name;
        EXPECT_NEAR(image.pixel(image.width() / 2, image.height() / 2)[2], 200, 3) << c.name;
    }
}

// The box only reduces JPEG decodes; a PNG keeps its full stored size.
TEST(DecodePhoto, PngIgnoresTheReductionBox) {
    const auto dir = testing::fresh_temp_dir("reduced_png");
    const auto path = dir / "large.png";
    testing::write_test_png(path, Image::filled(600, 400, 3, Rgba{1, 2, 3}));
    const Image image = decode_photo(open_photo(path), {.reduce_to_box = 100});
    EXPECT_EQ(image.width(), 600);
    EXPECT_EQ(image.height(), 400);
}

// ------------------------------------------------------------ PNG variants

// 4 x 3 blocks of 4 x 4 pixels, twelve colours, opacity varying per block and
// fully transparent blocks that still store a vivid colour.
Image blocky_rgba() {
    Image image(16, 12, 4);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Blocks are numbered 0 to 11 across and then down. Block 6 covers x 8 to 11 and y 4
            // to 7 and gets R 125, G 153, B 250 and alpha 60.
            const int block = (y / 4) * 4 + x / 4;
            std::uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(20 * block + 5);
            p[1] = static_cast<std::uint8_t>(255 - 17 * block);
            p[2] = static_cast<std::uint8_t>(block % 3 == 0 ? 250 : 30 * block % 256);
            // Alpha is 0 where block % 4 or block % 5 is 0, which is blocks 0, 4, 5, 8 and 10, and
            // their colours are still set in full.
            p[3] = static_cast<std::uint8_t>(block % 4 == 0 ? 0 : 60 * (block % 5));
        }
    }
    return image;
}

struct PngVariantCase {
    const char* name;
    testing::PngKind kind;
    bool grey;          // stored as grey: every channel reads the fixture grey
    bool stored_alpha;  // the file carries the source opacity
};

// Grey kinds are checked against fixture_grey of each source pixel on every channel, and kinds
// without stored alpha must read fully opaque.
const PngVariantCase PNG_VARIANTS[] = {
    {"rgb", testing::PngKind::rgb, false, false},
    {"rgba", testing::PngKind::rgba, false, true},
    {"grey", testing::PngKind::grey, true, false},
    {"grey with alpha", testing::PngKind::grey_alpha, true, true},
    {"palette", testing::PngKind::palette, false, false},
    {"palette with tRNS", testing::PngKind::palette_trns, false, true},
    {"16-bit rgb", testing::PngKind::rgb16, false, false},
};

TEST(DecodePhoto, PngVariantsDecodeExactlyWithOrWithoutAlpha) {
    const auto dir = testing::fresh_temp_dir("png_variants");
    const Image source = blocky_rgba();
    for (const auto& c : PNG_VARIANTS) {
        const auto path = dir / (std::string(c.name) + ".png");
        testing::write_test_png(path, source, {.kind = c.kind});
        const PhotoFile photo = open_photo(path);
        // Both decodes come from one PhotoFile, so one open serves several decodes.
        for (const bool keep_alpha : {false, true}) {
            const Image image = decode_photo(photo, {.keep_alpha = keep_alpha});
            const std::string label = std::string(c.name) + (keep_alpha ? " as RGBA" : " as RGB");
            ASSERT_EQ(image.width(), 16) << label;
            ASSERT_EQ(image.height(), 12) << label;
            ASSERT_EQ(image.channels(), keep_alpha ? 4 : 3) << label;
            int mismatches = 0;
            for (int y = 0; y < 12; ++y) {
                for (int x = 0; x < 16; ++x) {
                    const std::uint8_t* want = source.pixel(x, y);
                    const std::uint8_t* got = image.pixel(x, y);
                    const std::uint8_t grey = testing::fixture_grey(want);
                    // Colour is never blended with the opacity, not even where it is 0.
                    for (int ch = 0; ch < 3; ++ch) {
                        // The comparison adds 0 or 1, so mismatches counts wrong channel bytes.
                        mismatches += got[ch] != (c.grey ? grey : want[ch]);
                    }
                    if (keep_alpha) mismatches += got[3] != (c.stored_alpha ? want[3] : 255);
                }
            }
            EXPECT_EQ(mismatches, 0) << label;
        }
    }
}

TEST(DecodePhoto, InterlacedPngDecodes) {
    // libpng writes Adam7 only through its own API; build one by hand from a
    // 1 x 1 image, where every pass but the first is empty.
    const auto dir = testing::fresh_temp_dir("interlaced_png");
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const Bytes ihdr = {0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 1};  // 1x1, RGB8, Adam7
    // zlib stream of the single filtered row {0, 10, 20, 30}, stored block.
    Bytes raw = {0, 10, 20, 30};
    // Then come raw's four bytes and the Adler-32 trailer computed below.
    Bytes idat = {0x78, 0x01, 0x01, 0x04, 0x00, 0xFB, 0xFF};
    idat.insert(idat.end(), raw.begin(), raw.end());
    // Adler-32 of the uncompressed row: a starts at 1 and b at 0, both kept modulo 65521. For {0,
    // 10, 20, 30}, a runs 1, 11, 31, 61 and b runs 1, 12, 43, 104, giving 104 << 16 | 61, appended
    // big-endian.
    std::uint32_t a = 1, b = 0;
    for (auto v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    const std::uint32_t adler = (b << 16) | a;
    for (int shift = 24; shift >= 0; shift -= 8)
        idat.push_back(static_cast<std::uint8_t>(adler >> shift));
    // IHDR first and IEND last, the order PNG requires.
    for (const auto& chunk : {testing::png_chunk("IHDR", ihdr), testing::png_chunk("IDAT", idat),
                              testing::png_chunk("IEND", {})}) {
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    const auto path = dir / "adam7.png";
    testing::write_bytes(path, file);
    const Image image = decode_photo(open_photo(path));
    ASSERT_EQ(image.width(), 1);
    // The row's leading 0 is the filter type (none), so the pixel reads 10, 20, 30.
    EXPECT_EQ(image.pixel(0, 0)[0], 10);
    EXPECT_EQ(image.pixel(0, 0)[1], 20);
    EXPECT_EQ(image.pixel(0, 0)[2], 30);
}

// ------------------------------------------------------------ JPEG variants

struct Difference {
    double mean = 0;
    int max = 0;
};

// Compares only the first three channels, over a's size, so b must be at least as large. mean is
// the average absolute difference per channel and max the largest single difference.
Difference difference(const Image& a, const Image& b) {
    Difference d;
    long total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            for (int ch = 0; ch < 3; ++ch) {
                const int diff = std::abs(a.pixel(x, y)[ch] - b.pixel(x, y)[ch]);
                total += diff;
                d.max = std::max(d.max, diff);
            }
        }
    }
    d.mean = static_cast<double>(total) / (3.0 * a.width() * a.height());
    return d;
}

// A smooth picture, so that JPEG loss stays small and any colour mix-up shows.
Image smooth_image(int width, int height) {
    Image image(width, height, 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            // Red runs from 30 to 230 left to right, green from 220 down to 40 top to bottom, and
            // blue rises along the diagonal. width and height must both be at least 2, because of
            // the divisions by width - 1 and height - 1.
            p[0] = static_cast<std::uint8_t>(30 + 200 * x / (width - 1));
            p[1] = static_cast<std::uint8_t>(220 - 180 * y / (height - 1));
            p[2] = static_cast<std::uint8_t>(60 + 100 * (x + y) / (width + height));
        }
    }
    return image;
}

struct JpegVariantCase {
    const char* name;
    testing::JpegKind kind;
};

const JpegVariantCase JPEG_VARIANTS[] = {
    {"baseline rgb", testing::JpegKind::rgb},        {"greyscale", testing::JpegKind::grey},
    {"Adobe CMYK", testing::JpegKind::cmyk},         {"Adobe YCCK", testing::JpegKind::ycck},
    {"progressive", testing::JpegKind::progressive},
};

TEST(DecodePhoto, JpegVariantsMatchTheirSourceWithinJpegLoss) {
    const auto dir = testing::fresh_temp_dir("jpeg_variants");
    const Image source = smooth_image(64, 48);
    // Reference for the greyscale JPEG: each source pixel's fixture grey copied into all three
    // channels.
    Image grey_source = source.clone();
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = grey_source.pixel(x, y);
            p[0] = p[1] = p[2] = testing::fixture_grey(p);
        }
    }
    for (const auto& c : JPEG_VARIANTS) {
        const auto path = dir / (std::string(c.name) + ".jpg");
        testing::write_test_jpeg(path, source, {.kind = c.kind, .quality = 95});
        const PhotoFile photo = open_photo(path);
        const bool grey = c.kind == testing::JpegKind::grey;
        const Image rgb = decode_photo(photo);
        ASSERT_EQ(rgb.width(), 64) << c.name;
        ASSERT_EQ(rgb.height(), 48) << c.name;
        ASSERT_EQ(rgb.channels(), 3) << c.name;
        const Difference d = difference(rgb, grey ? grey_source : source);
        // Loss bounds for quality 95 on a smooth picture: a mean under 2 levels and no channel off
        // by 16 or more.
        EXPECT_LT(d.mean, 2.0) << c.name;
        EXPECT_LT(d.max, 16) << c.name;
        // A greyscale decode must give equal channels, checked along row 20.
        if (grey) {
            for (int x = 0; x < 64; ++x) {
                const std::uint8_t* p = rgb.pixel(x, 20);
                EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << c.name << " x " << x;
            }
        }
        const Image rgba = decode_photo(photo, {.keep_alpha = true});
        ASSERT_EQ(rgba.channels(), 4) << c.name;
        bool same = true;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                // The RGBA decode must be the RGB decode byte for byte, plus alpha 255.
                same = same && std::memcmp(rgba.pixel(x, y), rgb.pixel(x, y), 3) == 0 &&
                       rgba.pixel(x, y)[3] == 255;
            }
        }
        EXPECT_TRUE(same) << c.name << ": RGBA must be the RGB decode with opaque alpha";
    }
}

// ------------------------------------------------------------ orientation

TEST(DecodePhoto, TurnsUprightByExifOrientation) {
    const auto dir = testing::fresh_temp_dir("decode_orientation");
    const Image source = testing::asymmetric_image(40, 24);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        // An EXIF block holding only tag 274, Orientation, set to the value under test.
        const auto exif = testing::make_exif_tiff(
            {{274, std::vector<std::uint16_t>{static_cast<std::uint16_t>(orientation)}}});
        const auto png_path = dir / ("orientation-" + std::to_string(orientation) + ".png");
        testing::write_test_png(png_path, source, {.exif = exif});
        const PhotoFile png = open_photo(png_path);
        const Image upright = decode_photo(png);
        // clone lets apply_orientation turn a copy while source stays untouched for the next
        // iterations.
        const Image expected = apply_orientation(source.clone(), orientation);
        ASSERT_EQ(upright.width(), expected.width()) << "PNG orientation " << orientation;
        ASSERT_EQ(upright.height(), expected.height()) << "PNG orientation " << orientation;
        EXPECT_EQ(std::memcmp(upright.data(), expected.data(), expected.size_bytes()), 0)
            << "PNG orientation " << orientation;
        // With apply_orientation off, the stored 40-pixel width stays even for values 5 to 8,
        // which would swap the sides.
        const Image stored = decode_photo(png, {.apply_orientation = false});
        EXPECT_EQ(stored.width(), 40) << "PNG orientation " << orientation;

        const auto jpeg_path = dir / ("orientation-" + std::to_string(orientation) + ".jpg");
        testing::write_test_jpeg(jpeg_path, source, {.exif = exif});
        const Image jpeg = decode_photo(open_photo(jpeg_path));
        // Only the JPEG sizes are compared, because JPEG loss rules out byte equality.
        EXPECT_EQ(jpeg.width(), expected.width()) << "JPEG orientation " << orientation;
        EXPECT_EQ(jpeg.height(), expected.height()) << "JPEG orientation " << orientation;
    }
}

TEST(DecodePhoto, HostileExifLeavesThePhotoAsStored) {
    const auto dir = testing::fresh_temp_dir("hostile_exif");
    Bytes pointing_outside =
        testing::make_exif_tiff({{274, std::vector<std::uint16_t>{6}}},
                                {{33434, std::vector<testing::TiffRational>{{1, 8}}}});
    // Bytes 4 to 7 of a TIFF header give the offset of the first directory; these two bytes are
    // part of it.
    pointing_outside[4] = 0xFF;  // IFD0 offset far outside the block
    pointing_outside[5] = 0xFF;
    Bytes looping = testing::make_exif_tiff({{271, std::string("Loop")}});
    // The first directory starts at 8 and holds a 2-byte count and one 12-byte entry, so 8 + 2 +
    // 12 is its next-directory offset.
    looping[8 + 2 + 12] = 8;  // next directory is IFD0 again
    for (const auto& [name, exif] : {std::pair{"offsets outside the block", pointing_outside},
                                     std::pair{"looping directories", looping}}) {
        const auto path = dir / (std::string(name) + ".jpg");
        testing::write_test_jpeg(path, testing::asymmetric_image(30, 20), {.exif = exif});
        const PhotoFile photo = open_photo(path);
        // Both kinds of damage give orientation 1, so the first block's value 6 is ignored and the
        // stored 30 × 20 stays.
        EXPECT_EQ(exif_orientation(photo.exif), 1) << name;
        const Image image = decode_photo(photo);
        EXPECT_EQ(image.width(), 30) << name;
        EXPECT_EQ(image.height(), 20) << name;
    }
}

// ------------------------------------------------------------ damaged files

// Offset just past the start-of-scan header: the entropy-coded data begins there.
std::size_t scan_data_start(const Bytes& jpeg) {
    // Searches byte by byte for FF DA, so the first such pair after SOI counts. The result skips
    // the 2 marker bytes and the SOS header, whose length includes its own two bytes.
    for (std::size_t i = 2; i + 3 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA)
            return i + 2 + ((jpeg[i + 2] << 8) | jpeg[i + 3]);
    }
    // With no SOS found, the result is the file's size.
    return jpeg.size();
}

// Byte offset of the named chunk's length field in a PNG.
std::size_t png_chunk_at(const Bytes& png, const char* type) {
    // A chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte CRC, hence the
    // step of 12 + length; the walk starts past the 8-byte signature.
    for (std::size_t pos = 8; pos + 8 <= png.size();) {
        const std::size_t length = (std::size_t{png[pos]} << 24) | (png[pos + 1] << 16) |
                                   (png[pos + 2] << 8) | png[pos + 3];
        if (std::memcmp(&png[pos + 4], type, 4) == 0) return pos;
        pos += 12 + length;
    }
    return png.size();
}

// length must not exceed bytes.size().
Bytes cut(const Bytes& bytes, std::size_t length) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

struct BadInputCase {
    std::string name;
    // Creates the bad input at the path: bytes, a folder, or nothing at all for the missing-file
    // case.
    std::function<void(const std::filesystem::path&)> make;
    std::string expected_words;
    ErrorKind kind;
};

// open_photo + decode_photo; the failure, or nullopt when the photo decoded.
std::optional<Error> error_of(const std::filesystem::path& path) {
    // Only Error is caught; any other exception leaves the test and fails it.
    try {
        decode_photo(open_photo(path));
        return std::nullopt;
    } catch (const Error& e) {
        return e;
    }
}

TEST(DecodePhoto, BadInputsFailWithAMessageNamingTheFile) {
    const auto dir = testing::fresh_temp_dir("bad_inputs");
    const auto good_jpeg_path = dir / "good.jpg";
    testing::write_test_jpeg(good_jpeg_path, testing::asymmetric_image(64, 64),
                             {.exif = testing::make_exif_tiff({{271, std::string("Maker")}})});
    const Bytes jpeg = testing::read_bytes(good_jpeg_path);
    const auto progressive_path = dir / "good-progressive.jpg";
    testing::write_test_jpeg(progressive_path, testing::asymmetric_image(64, 64),
                             {.kind = testing::JpegKind::progressive});
    const Bytes progressive = testing::read_bytes(progressive_path);
    const auto good_png_path = dir / "good.png";
    testing::write_test_png(good_png_path, testing::asymmetric_image(32, 32));
    const Bytes png = testing::read_bytes(good_png_path);

    const std::size_t scan = scan_data_start(jpeg);
    // The scan data, leaving out the closing 2-byte EOI marker.
    const std::size_t scan_length = jpeg.size() - 2 - scan;
    // Turns a byte vector into a writer that holds its own copy, so each case keeps its content
    // after the local vectors change.
    const auto bytes = [](Bytes b) {
        return [b](const std::filesystem::path& p) { testing::write_bytes(p, b); };
    };
    // Keeps every header plus the given fraction of the scan data; 0.0 cuts exactly where the scan
    // data begins.
    const auto truncated_jpeg = [&](double fraction) {
        return bytes(cut(jpeg, scan + static_cast<std::size_t>(fraction * scan_length)));
    };
    Bytes bad_huffman = jpeg;
    // 20 pairs over 40 bytes, starting a third of the way into the scan.
    for (std::size_t i = scan + scan_length / 3; i < scan + scan_length / 3 + 40; i += 2) {
        bad_huffman[i] = 0xFF;  // stuffed 0xFF bytes: runs of one-bits, no valid code
        bad_huffman[i + 1] = 0x00;
    }
    Bytes bad_idat_crc = png;
    const std::size_t idat = png_chunk_at(png, "IDAT");
    const std::size_t idat_length = (std::size_t{png[idat]} << 24) | (png[idat + 1] << 16) |
                                    (png[idat + 2] << 8) | png[idat + 3];
    // idat + 8 skips the length and type fields, so idat + 8 + idat_length is the first byte of
    // the chunk's CRC.
    bad_idat_crc[idat + 8 + idat_length] ^= 0x55;
    Bytes bad_ihdr_crc = png;
    // IHDR begins right after the 8-byte signature and holds 13 data bytes, so 8 + 8 + 13 is the
    // first byte of its CRC.
    bad_ihdr_crc[8 + 8 + 13] ^= 0x55;

    // Headers only, with no pixel data, so the size check must fail before any pixel data is
    // needed.
    Bytes huge_png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const auto& chunk :
         {testing::png_chunk("IHDR", {0, 0, 0x4E, 0x20, 0, 0, 0x4E, 0x20, 8, 2, 0, 0, 0}),
          testing::png_chunk("IEND", {})}) {
        huge_png.insert(huge_png.end(), chunk.begin(), chunk.end());
    }
    const Bytes huge_jpeg = {
        0xFF, 0xD8,                                          // SOI
        0xFF, 0xC0, 0, 17, 8,    0x4E, 0x20, 0x4E, 0x20, 3,  // SOF0 20000 x 20000
        1,    0x22, 0, 2,  0x11, 1,    3,    0x11, 1,    0xFF, 0xD9};

    // expected_words only needs to appear somewhere in what(); it is not matched whole.
    const std::vector<BadInputCase> cases = {
        {"empty.jpg", bytes({}), "is empty", ErrorKind::empty_file},
        {"text.jpg", bytes({'h', 'e', 'l', 'l', 'o', '\n'}),
         "not a JPEG, PNG, HEIC, AVIF, WebP or TIFF image", ErrorKind::not_an_image},
        {"folder.jpg", [](const auto& p) { std::filesystem::create_directory(p); }, "folder",
         ErrorKind::not_regular_file},
        {"missing.jpg", [](const auto&) {}, "no such file", ErrorKind::not_found},
        {"jpeg-start-only.jpg", bytes({0xFF, 0xD8, 0xFF}), "incomplete", ErrorKind::truncated},
        {"jpeg-cut-in-exif.jpg", bytes(cut(jpeg, 30)), "incomplete", ErrorKind::truncated},
        {"jpeg-cut-before-scan.jpg", bytes(cut(jpeg, scan - 20)), "Premature end of JPEG file",
         ErrorKind::truncated},
        {"jpeg-cut-at-scan-start.jpg", truncated_jpeg(0.0), "Premature end of JPEG file",
         ErrorKind::truncated},
        {"jpeg-cut-at-25%.jpg", truncated_jpeg(0.25), "Premature end of JPEG file",
         ErrorKind::truncated},
        {"jpeg-cut-at-50%.jpg", truncated_jpeg(0.50), "Premature end of JPEG file",
         ErrorKind::truncated},
        {"jpeg-cut-at-90%.jpg", truncated_jpeg(0.90), "Premature end of JPEG file",
         ErrorKind::truncated},
        {"jpeg-cut-in-progressive-scan.jpg",
         bytes(cut(progressive, scan_data_start(progressive) + 40)), "Premature end of JPEG file",
         ErrorKind::truncated},
        {"jpeg-bad-huffman.jpg", bytes(bad_huffman), "Corrupt JPEG data", ErrorKind::corrupt},
        {"jpeg-20000x20000.jpg", bytes(huge_jpeg),
         "image is 20000 x 20000 pixels, larger than the supported 250 megapixels",
         ErrorKind::image_too_large},
        {"png-signature-only.png", bytes(cut(png, 8)), "incomplete", ErrorKind::truncated},
        {"png-bad-ihdr-crc.png", bytes(bad_ihdr_crc), "CRC", ErrorKind::corrupt},
        {"png-bad-idat-crc.png", bytes(bad_idat_crc), "CRC", ErrorKind::corrupt},
        {"png-cut-in-idat.png", bytes(cut(png, idat + 8 + idat_length / 2)), "truncated",
         ErrorKind::truncated},
        {"png-20000x20000.png", bytes(huge_png),
         "image is 20000 x 20000 pixels, larger than the supported 250 megapixels",
         ErrorKind::image_too_large},
    };
    for (const auto& c : cases) {
        const auto path = dir / c.name;
        c.make(path);
        const std::optional<Error> error = error_of(path);
        ASSERT_TRUE(error) << c.name << ": decoded";
        const std::string message = error->what();
        EXPECT_EQ(error->kind(), c.kind) << c.name << ": " << message;
        EXPECT_EQ(error->file(), path) << c.name << ": " << message;
        EXPECT_NE(message.find(c.expected_words), std::string::npos) << c.name << ": " << message;
        // The standalone text must contain the full path as the test built it.
        EXPECT_NE(message.find(path.string()), std::string::npos) << c.name << ": " << message;
        // Worded for a line already about this photo, the file is not repeated.
        const std::string about_photo = error_text(*error, path);
        // Worded about this same photo, even the bare file name must not appear.
        EXPECT_EQ(about_photo.find(path.filename().string()), std::string::npos)
            << c.name << ": " << about_photo;
    }
}

// Resident address space now, in bytes (VmSize).
std::uint64_t address_space_bytes() {
    // Linux gives VmSize in kB, hence the factor 1024. The result is 0 if the line is missing or
    // the file cannot be read.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
    }
    return 0;
}

// What decoding `path` says in a child process that may only grow by `room`
// bytes: the failure's text as the photo's own line gives it.
std::string decode_failure_with_little_memory(const std::filesystem::path& path,
                                              std::uint64_t room) {
    // The child sets the limit, decodes, writes its text into the pipe and leaves through _exit,
    // which skips the exit handlers copied from the test process. The parent reads until end of
    // file and then reaps the child.
    int channel[2];
    if (pipe(channel) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // RLIMIT_AS caps the total address space at the current size plus room, so any larger
        // allocation during the decode fails; the hard limit is left unlimited.
        const rlimit limit{address_space_bytes() + room, RLIM_INFINITY};
        std::string text = "decoded";
        // If the limit cannot be set, the text says so and the comparison in the test fails.
        if (setrlimit(RLIMIT_AS, &limit) != 0) text = "no limit";
        try {
            decode_photo(open_photo(path));
        } catch (const Error& error) {
            text = error_text(error, path);
        } catch (...) {
            text = "not an Error";
        }
        if (write(channel[1], text.data(), text.size()) < 0) _exit(2);
        _exit(0);
    }
    // The parent must close its copy of the write end, or the read loop below would never see end
    // of file.
    close(channel[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return text;
}

// Out of memory, the photographer is told so with the photo's size, never
// with a library's bare words.
TEST(DecodePhoto, NotEnoughMemoryIsSaidWithThePhotosSize) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizers reserve their own address space";
#endif
    const auto dir = testing::fresh_temp_dir("decode_out_of_memory");
    {
        // Scoped so the source image is freed before any child is forked.
        const Image flat = Image::filled(4000, 4000, 3, Rgba{90, 120, 150, 255});
        testing::write_test_jpeg(dir / "big.jpg", flat);
        testing::write_test_png(dir / "big.png", flat);
    }
    for (const char* name : {"big.jpg", "big.png"}) {
        // The room is 24 << 20 = 25,165,824 bytes, and a 4000 × 4000 RGB image alone needs
        // 48,000,000.
        EXPECT_EQ(decode_failure_with_little_memory(dir / name, 24 << 20),
                  "not enough memory to decode it (4000 x 4000)")
            << name;
    }
}

// Refused from the header alone, before any decoder allocates pixel memory.
TEST(OpenPhoto, RefusesHugeDimensionsFromTheHeader) {
    const auto dir = testing::fresh_temp_dir("huge_open");
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A header alone, with no image data following.
    const Bytes ihdr = testing::png_chunk("IHDR", {0, 0, 0x40, 0, 0, 0, 0x40, 0, 8, 6, 0, 0, 0});
    png.insert(png.end(), ihdr.begin(), ihdr.end());
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // 65535 × 65535 is 4,294,836,225 pixels and 16384 × 16384 is 268,435,456, both over
    // 250,000,000.
    const Case cases[] = {
        {"65535 x 65535 grey.jpg",
         {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0xFF, 0xFF, 0xFF, 0xFF, 1, 1, 0x11, 0, 0xFF, 0xD9}},
        {"16384 x 16384 rgba.png", png},
    };
    for (const auto& c : cases) {
        const auto path = dir / c.name;
        testing::write_bytes(path, c.bytes);
        try {
            // Opening alone must throw; no decode is attempted.
            open_photo(path);
            ADD_FAILURE() << c.name << " was opened";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("larger than the supported 250 megapixels"),
                      std::string::npos)
                << c.name << ": " << e.what();
        }
    }
}

TEST(DecodePhoto, MissingEndMarkerAfterCompleteDataDecodes) {
    const auto dir = testing::fresh_temp_dir("missing_eoi");
    for (const auto kind : {testing::JpegKind::rgb, testing::JpegKind::progressive}) {
        const std::string name = kind == testing::JpegKind::rgb ? "baseline" : "progressive";
        const auto whole_path = dir / (name + ".jpg");
        testing::write_test_jpeg(whole_path, testing::asymmetric_image(50, 38), {.kind = kind});
        const Bytes whole = testing::read_bytes(whole_path);
        // Checks that the file really ends in EOI, so cutting the last 2 bytes removes exactly
        // that marker.
        ASSERT_EQ(whole[whole.size() - 2], 0xFF) << name;
        ASSERT_EQ(whole[whole.size() - 1], 0xD9) << name;
        const auto cut_path = dir / (name + "-no-eoi.jpg");
        testing::write_bytes(cut_path, cut(whole, whole.size() - 2));
        const Image expected = decode_photo(open_photo(whole_path));
        Image image;
        ASSERT_NO_THROW(image = decode_photo(open_photo(cut_path))) << name;
        ASSERT_EQ(image.size_bytes(), expected.size_bytes()) << name;
        // Complete scan data without EOI must give the same pixels as the whole file.
        EXPECT_EQ(std::memcmp(image.data(), expected.data(), expected.size_bytes()), 0) << name;
    }
}

TEST(LoadRgbaImage, KeepsOpacityAndIgnoresOrientation) {
    const auto dir = testing::fresh_temp_dir("load_rgba");
    const auto path = dir / "logo.png";
    const Image source = blocky_rgba();
    testing::write_test_png(
        path, source,
        {.kind = testing::PngKind::rgba,
         .exif = testing::make_exif_tiff({{274, std::vector<std::uint16_t>{6}}})});
    // load_rgba_image returns RGBA as stored and leaves orientation 6 unapplied, so the bytes
    // match the source, including colours where alpha is 0.
    const Image logo = load_rgba_image(path);
    ASSERT_EQ(logo.channels(), 4);
    ASSERT_EQ(logo.width(), 16);
    EXPECT_EQ(std::memcmp(logo.data(), source.data(), source.size_bytes()), 0);
}

// ------------------------------------------------------------ camera photos

struct SampleCase {
    const char* file;
    int stored_width, stored_height;
    int orientation;
    bool has_xmp;
};

// Sizes are as stored in the file, before any EXIF turn; has_xmp says whether XMP metadata must be
// found.
const SampleCase SAMPLES[] = {
    {"Apple_iPhone_5.jpg", 3264, 2448, 3, false},
    {"Canon_EOS_7D.jpg", 600, 900, 1, true},
    {"Canon_PowerShot_A85.jpg", 1704, 2272, 8, false},
    {"Casio_EX-Z3.jpg", 2048, 1536, 1, false},
    {"FujiFilm_MX-2900Zoom.jpg", 1200, 1800, 1, false},
    {"Nikon_D5000.jpg", 858, 570, 1, true},
    {"Olympus_PEN_E-P3.jpg", 1280, 960, 1, false},
    {"Panasonic_DMC-LC40.jpg", 1200, 1600, 1, false},
    {"Samsung_SM-J327T1.jpg", 2576, 1932, 6, false},
    {"orientation_landscape_1.jpg", 600, 450, 1, true},
    {"orientation_landscape_3.jpg", 600, 450, 3, false},
    {"orientation_landscape_6.jpg", 450, 600, 6, false},
    {"orientation_landscape_8.jpg", 450, 600, 8, false},
};

TEST(CameraSamples, OpenAndDecodeUpright) {
    const auto dir = testing::samples_dir();
    // The samples folder comes from OVANTA_SAMPLES_DIR, and the test is skipped without it.
    if (!dir) GTEST_SKIP() << "OVANTA_SAMPLES_DIR is not set";
    for (const auto& s : SAMPLES) {
        const PhotoFile photo = open_photo(*dir / s.file);
        EXPECT_EQ(photo.stored_width, s.stored_width) << s.file;
        EXPECT_EQ(photo.stored_height, s.stored_height) << s.file;
        EXPECT_FALSE(photo.exif.empty()) << s.file;
        EXPECT_EQ(exif_orientation(photo.exif), s.orientation) << s.file;
        EXPECT_EQ(!photo.xmp.empty(), s.has_xmp) << s.file;
        // Orientations 5 to 8 include a quarter turn, so width and height swap.
        const bool turned = s.orientation >= 5;
        const Image image = decode_photo(photo);
        EXPECT_EQ(image.width(), turned ? s.stored_height : s.stored_width) << s.file;
        EXPECT_EQ(image.height(), turned ? s.stored_width : s.stored_height) << s.file;
        // Reduced sizes round up the same way. For 3264 × 2448 with box 400, 2448 / 4 = 612
        // reaches 400 but 2448 / 8 = 306 does not, so k is 4 and the result is 816 × 612 before
        // any turn.
        const int k = jpeg_scale_denominator(s.stored_width, s.stored_height, 400);
        const Image reduced = decode_photo(photo, {.reduce_to_box = 400});
        const int w = (s.stored_width + k - 1) / k;
        const int h = (s.stored_height + k - 1) / k;
        EXPECT_EQ(reduced.width(), turned ? h : w) << s.file;
        EXPECT_EQ(reduced.height(), turned ? w : h) << s.file;
    }
}

}  // namespace
}  // namespace ovanta
