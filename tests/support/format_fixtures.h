#ifndef OVANTA_TESTS_SUPPORT_FORMAT_FIXTURES_H_
#define OVANTA_TESTS_SUPPORT_FORMAT_FIXTURES_H_

// HEIF/AVIF, WebP and TIFF fixtures, written by the formats' own libraries
// (libheif's encoders, libwebp with its muxer, libtiff).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pixels/image.h"

namespace ovanta::testing {

// Four flat quadrants, one colour each (QUADRANT_COLOURS: top left, top
// right, bottom left, bottom right), so that any wrong turn or mirror puts a
// colour in another corner, and lossy codecs keep the colours.
extern const Rgba QUADRANT_COLOURS[4];
Image quadrant_image(int width, int height, int channels = 3);

// The EXIF orientation that undoes `orientation` (6 and 8 swap; the others
// undo themselves): a picture stored as apply_orientation(upright, inverse)
// with orientation `orientation` shows `upright`.
int inverse_orientation(int orientation);

enum class HeifCodec { hevc, av1 };
// Whether this machine's libheif can write the codec (tests skip otherwise).
bool heif_encoder_available(HeifCodec codec);

struct HeifFixture {
    HeifCodec codec = HeifCodec::hevc;
    int orientation = 1;         // written as irot/imir (1-8, as EXIF counts)
    int bits = 8;                // 8, 10 or 12
    bool monochrome = false;     // the image's red channel is the grey plane
    bool limited_range = false;  // colr nclx says the samples are 16-235 (AV1)
    bool alpha = false;          // the image's 4th channel as an alpha plane
    bool lossless = false;
    int quality = 92;  // when lossy
    // libheif's workaround for a macOS bug: the image wrapped in a 1 x 1 grid
    // instead of a crop box. Off: an odd size is cropped with 'clap'.
    bool grid = true;
    std::vector<std::uint8_t> exif{};         // a TIFF block, as an Exif item
    bool exif_with_prefix = false;            // the item holds "Exif\0\0" before it
    std::string xmp{};                        // as an application/rdf+xml item
    std::vector<std::uint8_t> icc_profile{};  // as colr 'prof'
    int nclx_primaries = 0;  // when set, a colr nclx with these primaries (sRGB transfer)
};
// The HEIF (HEVC) or AVIF file of `image` as stored. Throws std::runtime_error
// when the encoder fails.
std::vector<std::uint8_t> heif_bytes(const Image& image, const HeifFixture& options = {});
void write_test_heif(const std::filesystem::path& path, const Image& image,
                     const HeifFixture& options = {});

struct WebpFixture {
    bool lossless = true;
    bool animation = false;  // two frames: `image`, then its colours inverted
    std::vector<std::uint8_t> exif{};
    bool exif_with_prefix = false;  // "Exif\0\0" before the TIFF block, as some writers do
    std::string xmp{};
    std::vector<std::uint8_t> icc_profile{};
};
// `image` with 3 or 4 channels (4: with alpha).
std::vector<std::uint8_t> webp_bytes(const Image& image, const WebpFixture& options = {});
void write_test_webp(const std::filesystem::path& path, const Image& image,
                     const WebpFixture& options = {});

enum class TiffKind {
    rgb8,
    rgb16,
    rgba8,
    grey8,
    grey16,
    grey_min_is_white,
    cmyk8,
    palette,
    rgb8_planes
};
enum class TiffCompression { none, lzw, deflate, jpeg };
struct TiffFixture {
    TiffKind kind = TiffKind::rgb8;
    TiffCompression compression = TiffCompression::none;
    bool tiled = false;
    bool big_endian = false;
    int rows_per_strip = 0;  // 0: 8 (16 with JPEG compression)
    int orientation = 0;     // the Orientation tag when not 0
    std::string make{}, model{};
    // The Exif sub-directory's shooting values, written when > 0.
    double focal_length = 0, f_number = 0, exposure_time = 0;
    int iso = 0;
    std::string xmp{};
    std::vector<std::uint8_t> icc_profile{};
    std::vector<std::uint8_t> iptc{};
};
// Grey kinds store fixture_grey of each pixel; CMYK stores plain ink
// (255 - red, 255 - green, 255 - blue, no black); palette maps each pixel to
// the nearest of its colours in a 3-3-2 palette.
void write_test_tiff(const std::filesystem::path& path, const Image& image,
                     const TiffFixture& options = {});

}  // namespace ovanta::testing

#endif  // OVANTA_TESTS_SUPPORT_FORMAT_FIXTURES_H_
