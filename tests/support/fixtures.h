#ifndef OVANTA_TESTS_SUPPORT_FIXTURES_H_
#define OVANTA_TESTS_SUPPORT_FIXTURES_H_

// Small generated fixtures: tests write their own JPEG and PNG files with the
// metadata they need, named by content, into a fresh temporary folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pixels/image.h"

namespace ovanta::testing {

// A fresh, empty folder for one test, under $OVANTA_TEST_TMP (or the system's
// temporary folder), named after `name` and the test process.
std::filesystem::path fresh_temp_dir(std::string_view name);

// The folder of real camera photos from $OVANTA_SAMPLES_DIR, or nullopt.
std::optional<std::filesystem::path> samples_dir();

// A deterministic test picture with no symmetry (a gradient with a marked
// corner), so that any mirror or rotation changes it.
Image asymmetric_image(int width, int height, int channels = 3);

// One EXIF (TIFF) directory entry for make_exif_tiff.
struct TiffRational {
    std::uint32_t numerator;
    std::uint32_t denominator;
};
struct TiffEntry {
    std::uint16_t tag;
    // SHORT values, LONG values, RATIONAL values, or ASCII text (NUL added).
    std::variant<std::vector<std::uint16_t>, std::vector<std::uint32_t>, std::vector<TiffRational>,
                 std::string>
        value;
};

// A little-endian TIFF block with IFD0 = `main`, and when `exif` is not empty an
// Exif sub-directory pointed to by tag 34665 (and `gps` likewise by 34853).
std::vector<std::uint8_t> make_exif_tiff(const std::vector<TiffEntry>& main,
                                         const std::vector<TiffEntry>& exif = {},
                                         const std::vector<TiffEntry>& gps = {});

// cmyk is written the way Adobe applications write it: inverted ink values and
// an APP14 marker; ycck is the same ink transformed to YCCK.
// The grey value that grey fixtures store for an RGB pixel (Rec. 601 luma).
std::uint8_t fixture_grey(const std::uint8_t* rgb);

enum class JpegKind { rgb, grey, cmyk, ycck, progressive };
// A marker segment written as it stands after the others (e.g. 0xED with a
// Photoshop resource payload, or an XMP extension chunk).
struct JpegSegment {
    int marker;
    std::vector<std::uint8_t> payload;
};
struct JpegFixture {
    JpegKind kind = JpegKind::rgb;
    int quality = 90;
    std::vector<std::uint8_t> exif{};         // TIFF block, written as APP1 "Exif\0\0"
    std::string xmp{};                        // written as APP1 XMP when not empty
    std::vector<std::uint8_t> icc_profile{};  // written as APP2 "ICC_PROFILE" chunks
    std::size_t icc_chunk_size = 60'000;      // profile bytes per APP2 chunk
    std::vector<JpegSegment> segments{};
    // For cmyk and ycck: ink values (4 per pixel, 0 = no ink) written as they
    // stand, without an Adobe marker, instead of the RGB image's colours.
    std::vector<std::uint8_t> plain_cmyk{};
};
// Writes `rgb` (3 channels) as a JPEG with the given kind and metadata.
void write_test_jpeg(const std::filesystem::path& path, const Image& rgb,
                     const JpegFixture& options = {});

enum class PngKind { rgb, rgba, grey, grey_alpha, palette, palette_trns, rgb16 };
enum class PngTextChunk { text, ztxt, itxt, itxt_compressed };
struct PngFixture {
    PngKind kind = PngKind::rgb;
    std::vector<std::uint8_t> exif{};  // written as an eXIf chunk when not empty
    std::string xmp{};                 // keyword "XML:com.adobe.xmp" when not empty
    PngTextChunk xmp_chunk = PngTextChunk::itxt;
    bool metadata_after_pixels = false;       // eXIf and text chunks after IDAT
    std::vector<std::uint8_t> icc_profile{};  // written as an iCCP chunk when not empty
};
// Writes `image` (3 or 4 channels) as a PNG of the given kind and metadata.
void write_test_png(const std::filesystem::path& path, const Image& image,
                    const PngFixture& options = {});

// Real ICC profiles made with LittleCMS: sRGB; Adobe RGB (1998) primaries with
// gamma 2.2; an RGB profile with gamma 1.8; a grey profile with gamma 2.2; and
// a CMYK profile whose AToB0 table turns ink into colour by plain subtractive
// arithmetic (a small grid, so interpolation shows).
enum class TestProfile { srgb, adobe_rgb, gamma18_rgb, grey_gamma22, cmyk };
std::vector<std::uint8_t> make_icc_profile(TestProfile kind);

// An IPTC-IIM record with By-line (2:80) "Ann Example" and Copyright Notice
// (2:116) "(c) 2024 Ann Example".
std::vector<std::uint8_t> iptc_byline_and_copyright();

// One PNG chunk: length, type, data and CRC, for hand-built files.
std::vector<std::uint8_t> png_chunk(std::string_view type, const std::vector<std::uint8_t>& data);

// Writes `bytes` to `path` as they stand.
void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path);

// Whether the file opens and decodes to a whole image: a framed file that was
// written completely.
bool decodes_completely(const std::filesystem::path& path);

}  // namespace ovanta::testing

#endif  // OVANTA_TESTS_SUPPORT_FIXTURES_H_
