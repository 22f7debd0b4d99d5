// HEIC/HEIF/AVIF, WebP and TIFF: opened and decoded upright to 8-bit RGB,
// with their metadata found, on fixtures written by the formats' own
// libraries.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>

#include "colour/icc_profile.h"
#include "colour/nclx_profile.h"
#include "core/error.h"
#include "formats/decode.h"
#include "formats/photo_file.h"
#include "formats/tiff_metadata.h"
#include "pixels/orientation.h"
#include "tests/support/fixtures.h"
#include "tests/support/format_fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;
using testing::HeifCodec;
using testing::HeifFixture;
using testing::QUADRANT_COLOURS;
using testing::TiffCompression;
using testing::TiffFixture;
using testing::TiffKind;
using testing::WebpFixture;
using Bytes = std::vector<std::uint8_t>;

std::string colour_text(const std::uint8_t* p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) +
           ")";
}

// The pixel at the middle of each quadrant is that quadrant's colour, within
// `tolerance` levels (lossy codecs).
::testing::AssertionResult upright_quadrants(const Image& image, int tolerance) {
    const int xs[2] = {image.width() / 4, image.width() * 3 / 4};
    const int ys[2] = {image.height() / 4, image.height() * 3 / 4};
    for (int q = 0; q < 4; ++q) {
        const std::uint8_t* p = image.pixel(xs[q % 2], ys[q / 2]);
        const Rgba want = QUADRANT_COLOURS[q];
        if (std::abs(p[0] - want.r) > tolerance || std::abs(p[1] - want.g) > tolerance ||
            std::abs(p[2] - want.b) > tolerance) {
            return ::testing::AssertionFailure() << "quadrant " << q << " is " << colour_text(p)
                                                 << ", not " << colour_text(&want.r);
        }
    }
    return ::testing::AssertionSuccess();
}

class PhotoFormatsTest : public ::testing::Test {
protected:
    fs::path dir_ = testing::fresh_temp_dir("photo_formats");

    static void skip_without(HeifCodec codec) {
        if (!testing::heif_encoder_available(codec)) {
            GTEST_SKIP() << "this libheif has no " << (codec == HeifCodec::hevc ? "HEVC" : "AV1")
                         << " encoder";
        }
    }
};

// A picture 48 x 32 as seen, stored turned the other way round and marked with
// the orientation that turns it back, comes out as seen, in every format.
TEST_F(PhotoFormatsTest, EveryOrientationComesOutUpright) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&, const Image&, int)> write;
        const char* extension;
        int tolerance;
        HeifCodec needs = HeifCodec::hevc;
        bool heif = false;
    };
    const auto exif_of = [](int o) {
        return testing::make_exif_tiff(
            {{274, std::vector<std::uint16_t>{static_cast<std::uint16_t>(o)}}});
    };
    const Case cases[] = {
        {"HEIC irot/imir",
         [](const fs::path& p, const Image& stored, int o) {
             HeifFixture f;
             f.orientation = o;
             testing::write_test_heif(p, stored, f);
         },
         ".heic", 12, HeifCodec::hevc, true},
        {"AVIF irot/imir",
         [](const fs::path& p, const Image& stored, int o) {
             HeifFixture f;
             f.codec = HeifCodec::av1;
             f.orientation = o;
             f.grid = false;
             testing::write_test_heif(p, stored, f);
         },
         ".avif", 12, HeifCodec::av1, true},
        {"WebP EXIF",
         [&](const fs::path& p, const Image& stored, int o) {
             WebpFixture f;
             f.exif = exif_of(o);
             testing::write_test_webp(p, stored, f);
         },
         ".webp", 0},
        {"TIFF Orientation tag",
         [](const fs::path& p, const Image& stored, int o) {
             TiffFixture f;
             f.orientation = o;
             testing::write_test_tiff(p, stored, f);
         },
         ".tif", 0},
        {"TIFF tiles, big-endian",
         [](const fs::path& p, const Image& stored, int o) {
             TiffFixture f;
             f.orientation = o;
             f.tiled = true;
             f.big_endian = true;
             testing::write_test_tiff(p, stored, f);
         },
         ".tif", 0},
    };
    const Image upright = testing::quadrant_image(48, 32);
    for (const Case& c : cases) {
        if (c.heif && !testing::heif_encoder_available(c.needs)) continue;
        for (int o = 1; o <= 8; ++o) {
            const Image stored =
                apply_orientation(upright.clone(), testing::inverse_orientation(o));
            const fs::path path = dir_ / (std::string("o") + std::to_string(o) + c.extension);
            c.write(path, stored, o);
            const PhotoFile photo = open_photo(path);
            const Image image = decode_photo(photo);
            const std::string what = std::string(c.name) + ", orientation " + std::to_string(o);
            ASSERT_EQ(image.width(), 48) << what;
            ASSERT_EQ(image.height(), 32) << what;
            EXPECT_EQ(photo.stored_width * photo.stored_height, 48 * 32) << what;
            EXPECT_TRUE(upright_quadrants(image, c.tolerance)) << what;
        }
    }
}

// An iPhone stores a portrait turned, with irot and an EXIF Orientation that
// repeat each other: turned once, it is upright. An EXIF Orientation without
// irot is not the container's word and leaves the picture as stored.
TEST_F(PhotoFormatsTest, HeifExifOrientationIsNotAppliedAgain) {
    skip_without(HeifCodec::hevc);
    const Image upright = testing::quadrant_image(48, 32);
    struct Case {
        const char* name;
        int irot;
        int exif;
        bool stored_as_seen;  // the file's pixels are the upright picture
    };
    const Case cases[] = {
        {"irot 6 and EXIF 6", 6, 6, false},
        {"irot 3 and EXIF 3", 3, 3, false},
        {"EXIF 6 alone", 1, 6, true},
        {"EXIF 8 alone, with the Exif prefix", 1, 8, true},
    };
    for (const Case& c : cases) {
        HeifFixture f;
        f.orientation = c.irot;
        f.exif = testing::make_exif_tiff(
            {{274, std::vector<std::uint16_t>{static_cast<std::uint16_t>(c.exif)}}});
        f.exif_with_prefix = std::string(c.name).find("prefix") != std::string::npos;
        const Image stored =
            c.stored_as_seen
                ? upright.clone()
                : apply_orientation(upright.clone(), testing::inverse_orientation(c.irot));
        const fs::path path = dir_ / "iphone-like.heic";
        testing::write_test_heif(path, stored, f);
        const PhotoFile photo = open_photo(path);
        EXPECT_EQ(exif_orientation(photo.exif), c.exif) << c.name << ": the EXIF block is found";
        EXPECT_EQ(photo.orientation, 1) << c.name;
        const Image image = decode_photo(photo);
        ASSERT_EQ(image.width(), 48) << c.name;
        EXPECT_TRUE(upright_quadrants(image, 12)) << c.name;
    }
}

// An odd size cannot be coded in 4:2:0: libheif codes the next even size and
// crops it back with a 'clap' box, which must be applied.
TEST_F(PhotoFormatsTest, HeifCropBoxIsApplied) {
    skip_without(HeifCodec::hevc);
    HeifFixture f;
    f.grid = false;
    const fs::path path = dir_ / "odd.heic";
    testing::write_test_heif(path, testing::quadrant_image(63, 47), f);
    const Image image = decode_photo(open_photo(path));
    EXPECT_EQ(image.width(), 63);
    EXPECT_EQ(image.height(), 47);
    EXPECT_TRUE(upright_quadrants(image, 12));
}

TEST_F(PhotoFormatsTest, DeepHeifSamplesBecomeEightBits) {
    struct Case {
        const char* name;
        HeifCodec codec;
        int bits;
    };
    const Case cases[] = {
        // (Debian 12's libaom aborts on deep AVIF from libheif's RGB input,
        // so the deep fixtures are HEVC; libheif hands both codecs' deep
        // planes over alike.)
        {"HEIC 10-bit", HeifCodec::hevc, 10},
        {"HEIC 12-bit", HeifCodec::hevc, 12},
    };
    for (const Case& c : cases) {
        if (!testing::heif_encoder_available(c.codec)) continue;
        HeifFixture f;
        f.codec = c.codec;
        f.bits = c.bits;
        const fs::path path = dir_ / "deep.heif";
        try {
            testing::write_test_heif(path, testing::quadrant_image(48, 32), f);
        } catch (const std::runtime_error& e) {
            // An encoder built without this depth: nothing to decode.
            std::cout << c.name << " skipped: " << e.what() << "\n";
            continue;
        }
        const Image image = decode_photo(open_photo(path));
        EXPECT_EQ(image.channels(), 3) << c.name;
        EXPECT_TRUE(upright_quadrants(image, 12)) << c.name;
    }
}

// A monochrome AV1 image's grey plane is replicated; when its colour box says
// the samples span 16-235, they are spread to 0-255 (libheif would leave them).
TEST_F(PhotoFormatsTest, MonochromeHeifIsGreyAtFullRange) {
    skip_without(HeifCodec::av1);
    Image stored = Image::filled(32, 16, 3, Rgba{16, 16, 16, 255});
    for (int y = 0; y < 16; ++y) {
        for (int x = 16; x < 32; ++x) std::memset(stored.pixel(x, y), 235, 3);
    }
    struct Case {
        const char* name;
        bool limited;
        int bits;
        int dark, light;  // expected levels of the two halves
    };
    const Case cases[] = {
        {"full range keeps its levels", false, 8, 16, 235},
        {"limited range, 8 bits", true, 8, 0, 255},
    };
    for (const Case& c : cases) {
        HeifFixture f;
        f.codec = HeifCodec::av1;
        f.monochrome = true;
        f.grid = false;
        f.bits = c.bits;
        f.limited_range = c.limited;
        const fs::path path = dir_ / "mono.avif";
        testing::write_test_heif(path, stored, f);
        const Image image = decode_photo(open_photo(path));
        ASSERT_EQ(image.channels(), 3) << c.name;
        const std::uint8_t* dark = image.pixel(4, 8);
        const std::uint8_t* light = image.pixel(28, 8);
        EXPECT_NEAR(dark[0], c.dark, 3) << c.name;
        EXPECT_NEAR(light[0], c.light, 3) << c.name;
        EXPECT_EQ(dark[0], dark[1]) << c.name << ": grey, replicated";
        EXPECT_EQ(light[0], light[2]) << c.name;
    }
}

// Opacity is dropped without blending, as for PNG: a transparent pixel shows
// the colour stored in it; decoding for a logo keeps it.
TEST_F(PhotoFormatsTest, AlphaIsDroppedUnblendedOrKept) {
    Image rgba = testing::quadrant_image(32, 32, 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) rgba.pixel(x, y)[3] = 0;  // top left transparent
    }
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> write;
        int tolerance;
        bool heif = false;
    };
    const Case cases[] = {
        {"HEIC",
         [&](const fs::path& p) {
             HeifFixture f;
             f.alpha = true;
             testing::write_test_heif(p, rgba, f);
         },
         12, true},
        {"WebP",
         [&](const fs::path& p) {
             WebpFixture f;
             f.lossless = true;
             testing::write_test_webp(p, rgba, f);
         },
         0},
        {"TIFF",
         [&](const fs::path& p) {
             TiffFixture f;
             f.kind = TiffKind::rgba8;
             testing::write_test_tiff(p, rgba, f);
         },
         0},
    };
    for (const Case& c : cases) {
        if (c.heif && !testing::heif_encoder_available(HeifCodec::hevc)) continue;
        const fs::path path = dir_ / (std::string("alpha-") + c.name);
        c.write(path);
        const PhotoFile photo = open_photo(path);
        const Image rgb = decode_photo(photo);
        ASSERT_EQ(rgb.channels(), 3) << c.name;
        EXPECT_TRUE(upright_quadrants(rgb, c.tolerance)) << c.name << ": stored colours, unblended";
        DecodeOptions keep;
        keep.keep_alpha = true;
        const Image with_alpha = decode_photo(photo, keep);
        ASSERT_EQ(with_alpha.channels(), 4) << c.name;
        EXPECT_NEAR(with_alpha.pixel(8, 8)[3], 0, c.tolerance) << c.name;
        EXPECT_NEAR(with_alpha.pixel(24, 24)[3], 255, c.tolerance) << c.name;
    }
}

// The first frame of an animation is the photo.
TEST_F(PhotoFormatsTest, AnimatedWebpGivesItsFirstFrame) {
    WebpFixture f;
    f.animation = true;
    const fs::path path = dir_ / "animated.webp";
    testing::write_test_webp(path, testing::quadrant_image(40, 30), f);
    const Image image = decode_photo(open_photo(path));
    EXPECT_EQ(image.width(), 40);
    EXPECT_TRUE(upright_quadrants(image, 0));
}

// Every sample layout and compression that photographers' TIFFs use decodes
// to the same picture.
TEST_F(PhotoFormatsTest, TiffLayoutsAndCompressions) {
    struct Case {
        const char* name;
        TiffKind kind;
        TiffCompression compression;
        bool tiled;
        int tolerance;
        bool grey = false;
    };
    const Case cases[] = {
        {"8-bit RGB strips", TiffKind::rgb8, TiffCompression::none, false, 0},
        {"8-bit RGB LZW", TiffKind::rgb8, TiffCompression::lzw, false, 0},
        {"8-bit RGB deflate tiles", TiffKind::rgb8, TiffCompression::deflate, true, 0},
        {"8-bit RGB JPEG (YCbCr)", TiffKind::rgb8, TiffCompression::jpeg, false, 10},
        {"16-bit RGB LZW", TiffKind::rgb16, TiffCompression::lzw, false, 0},
        {"16-bit RGB tiles", TiffKind::rgb16, TiffCompression::none, true, 0},
        {"RGB in separate planes", TiffKind::rgb8_planes, TiffCompression::none, false, 0},
        {"palette (3-3-2 levels)", TiffKind::palette, TiffCompression::lzw, false, 64},
        {"plain CMYK without profile", TiffKind::cmyk8, TiffCompression::lzw, false, 1},
        {"8-bit grey", TiffKind::grey8, TiffCompression::none, false, 0, true},
        {"16-bit grey deflate", TiffKind::grey16, TiffCompression::deflate, false, 0, true},
        {"grey, min-is-white", TiffKind::grey_min_is_white, TiffCompression::none, false, 0, true},
    };
    const Image picture = testing::quadrant_image(40, 28);
    for (const Case& c : cases) {
        TiffFixture f;
        f.kind = c.kind;
        f.compression = c.compression;
        f.tiled = c.tiled;
        const fs::path path = dir_ / "layout.tif";
        testing::write_test_tiff(path, picture, f);
        const PhotoFile photo = open_photo(path);
        EXPECT_EQ(photo.format, ImageFormat::tiff) << c.name;
        const Image image = decode_photo(photo);
        ASSERT_EQ(image.width(), 40) << c.name;
        if (c.grey) {
            for (int q = 0; q < 4; ++q) {
                const std::uint8_t want = testing::fixture_grey(&QUADRANT_COLOURS[q].r);
                const std::uint8_t* p = image.pixel(q % 2 == 0 ? 10 : 30, q < 2 ? 7 : 21);
                EXPECT_NEAR(p[0], want, 1) << c.name << ", quadrant " << q;
                EXPECT_EQ(p[0], p[2]) << c.name;
            }
        } else {
            EXPECT_TRUE(upright_quadrants(image, c.tolerance)) << c.name;
        }
    }
}

// A CMYK TIFF goes through its profile, as a CMYK JPEG does: the result is
// LittleCMS's own transform of the ink, within a level or two.
TEST_F(PhotoFormatsTest, CmykTiffIsConvertedThroughItsProfile) {
    const Bytes profile = testing::make_icc_profile(testing::TestProfile::cmyk);
    TiffFixture f;
    f.kind = TiffKind::cmyk8;
    f.icc_profile = profile;
    const fs::path path = dir_ / "cmyk.tif";
    const Image picture = testing::quadrant_image(16, 16);
    testing::write_test_tiff(path, picture, f);
    const PhotoFile photo = open_photo(path);
    EXPECT_EQ(photo.color_model, ColorModel::cmyk);
    const Image image = decode_photo(photo);
    EXPECT_TRUE(decoded_color_profile(photo).empty()) << "converted to sRGB: no profile goes along";

    cmsHPROFILE cmyk =
        cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // The intent the fixture profile's header names.
    cmsHTRANSFORM transform =
        cmsCreateTransform(cmyk, TYPE_CMYK_8, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    for (int q = 0; q < 4; ++q) {
        const Rgba c = QUADRANT_COLOURS[q];
        const std::uint8_t ink[4] = {static_cast<std::uint8_t>(255 - c.r),
                                     static_cast<std::uint8_t>(255 - c.g),
                                     static_cast<std::uint8_t>(255 - c.b), 0};
        std::uint8_t want[3];
        cmsDoTransform(transform, ink, want, 1);
        const std::uint8_t* got = image.pixel(q % 2 == 0 ? 4 : 12, q < 2 ? 4 : 12);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(got[ch], want[ch], 2) << "quadrant " << q << ", channel " << ch;
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(cmyk);
}

// The metadata each container keeps where the format says, found before any
// pixel is decoded.
TEST_F(PhotoFormatsTest, MetadataIsFoundInEveryContainer) {
    const Bytes exif =
        testing::make_exif_tiff({{271, std::string("Maker")}, {272, std::string("Model 1")}},
                                {{33437, std::vector<testing::TiffRational>{{18, 10}}}});
    const std::string xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF/></x:xmpmeta>";
    const Bytes profile = testing::make_icc_profile(testing::TestProfile::adobe_rgb);
    const Image picture = testing::quadrant_image(32, 24);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> write;
        bool heif = false;
    };
    const Case cases[] = {
        {"HEIC",
         [&](const fs::path& p) {
             HeifFixture f;
             f.exif = exif;
             f.xmp = xmp;
             f.icc_profile = profile;
             testing::write_test_heif(p, picture, f);
         },
         true},
        {"WebP",
         [&](const fs::path& p) {
             WebpFixture f;
             f.exif = exif;
             f.xmp = xmp;
             f.icc_profile = profile;
             testing::write_test_webp(p, picture, f);
         }},
        {"WebP, EXIF with its prefix",
         [&](const fs::path& p) {
             WebpFixture f;
             f.exif = exif;
             f.exif_with_prefix = true;
             f.xmp = xmp;
             f.icc_profile = profile;
             testing::write_test_webp(p, picture, f);
         }},
    };
    for (const Case& c : cases) {
        if (c.heif && !testing::heif_encoder_available(HeifCodec::hevc)) continue;
        const fs::path path = dir_ / "metadata.bin";
        c.write(path);
        const PhotoFile photo = open_photo(path);
        EXPECT_EQ(photo.exif, exif) << c.name;
        EXPECT_EQ(photo.xmp, xmp) << c.name;
        EXPECT_EQ(photo.icc_profile, profile) << c.name;
        EXPECT_EQ(decoded_color_profile(photo).size(), profile.size())
            << c.name << ": RGB, carried as it is";
    }
}

// A TIFF's own tags become an EXIF block as a JPEG would carry it: the camera
// tags in IFD0, the shooting values behind the Exif pointer, the Orientation.
TEST_F(PhotoFormatsTest, TiffTagsBecomeAnExifBlock) {
    for (const bool big_endian : {false, true}) {
        TiffFixture f;
        f.big_endian = big_endian;
        f.make = "Maker";
        f.model = "Model 1";
        f.orientation = 6;
        f.f_number = 1.8;
        f.iso = 200;
        f.xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>";
        f.icc_profile = testing::make_icc_profile(testing::TestProfile::gamma18_rgb);
        if (!big_endian) f.iptc = testing::iptc_byline_and_copyright();
        const fs::path path = dir_ / "tagged.tif";
        testing::write_test_tiff(path, testing::quadrant_image(16, 8), f);
        const PhotoFile photo = open_photo(path);
        const std::string name = big_endian ? "big-endian" : "little-endian";
        ASSERT_GE(photo.exif.size(), 8u) << name;
        EXPECT_EQ(photo.exif[0], big_endian ? 'M' : 'I') << name << ": the file's byte order";
        EXPECT_EQ(exif_orientation(photo.exif), 6) << name;
        EXPECT_EQ(photo.orientation, 6) << name;
        const std::string block(photo.exif.begin(), photo.exif.end());
        EXPECT_NE(block.find("Maker"), std::string::npos) << name;
        EXPECT_NE(block.find("Model 1"), std::string::npos) << name;
        EXPECT_EQ(photo.xmp, f.xmp) << name;
        EXPECT_EQ(photo.icc_profile, f.icc_profile) << name;
        if (!big_endian) {
            const Bytes iptc = testing::iptc_byline_and_copyright();
            ASSERT_GE(photo.iptc.size(), iptc.size()) << name;
            EXPECT_TRUE(std::equal(iptc.begin(), iptc.end(), photo.iptc.begin())) << name;
        }
        EXPECT_EQ(decode_photo(photo).width(), 8) << name << ": turned by the Orientation tag";
    }
}

// A damaged TIFF whose entries all point at the same bytes must not make an
// EXIF block many times its own size.
TEST(TiffMetadata, SharedValuesDoNotMultiplyTheBlock) {
    Bytes tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
    const auto put16 = [&](std::uint32_t v) {
        tiff.insert(tiff.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
    };
    const auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    const std::uint32_t entries = 2000, value_size = 20'000;
    const std::uint32_t exif_ifd = 8 + 2 + 2 * 12 + 4;
    const std::uint32_t value = exif_ifd + 2 + entries * 12 + 4;
    put16(2);
    for (const std::uint32_t tag : {271u, 34665u}) {  // Make, Exif pointer
        put16(tag);
        put16(tag == 271 ? 2 : 4);
        put32(tag == 271 ? value_size : 1);
        put32(tag == 271 ? value : exif_ifd);
    }
    put32(0);
    put16(entries);
    for (std::uint32_t i = 0; i < entries; ++i) {  // distinct tags, one value
        put16(40000 + i);
        put16(7);
        put32(value_size);
        put32(value);
    }
    put32(0);
    tiff.resize(tiff.size() + value_size, 'v');
    const TiffMetadata metadata = read_tiff_metadata(tiff);
    EXPECT_LE(metadata.exif.size(), tiff.size() + 65'536u);
}

// nclx colour descriptions get an ICC profile of the same primaries unless
// they are sRGB's; HDR transfers are framed as decoded, without one.
TEST(NclxProfile, PrimariesOtherThanSrgbGetAnEquivalentProfile) {
    struct Case {
        const char* name;
        int primaries, transfer;
        bool profile;
        double red_x;  // of the profile's red colorant (adapted to D50: within 0.005)
    };
    const Case cases[] = {
        {"BT.709 is sRGB's own", 1, 13, false, 0},
        {"unspecified", 2, 2, false, 0},
        {"Display P3", 12, 13, true, 0.680},
        {"BT.2020 with the BT.709 curve", 9, 1, true, 0.708},
        {"BT.2020 with PQ", 9, 16, false, 0},
        {"BT.2020 with HLG", 9, 18, false, 0},
        {"reserved primaries", 3, 13, false, 0},
    };
    for (const Case& c : cases) {
        const Bytes icc = icc_profile_for_nclx(c.primaries, c.transfer);
        ASSERT_EQ(!icc.empty(), c.profile) << c.name;
        if (!c.profile) continue;
        const std::optional<IccHeader> header = read_icc_header(icc);
        ASSERT_TRUE(header) << c.name;
        EXPECT_EQ(header->data_space, IccDataSpace::rgb) << c.name;
        cmsHPROFILE p = cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
        ASSERT_NE(p, nullptr) << c.name;
        const auto* red = static_cast<const cmsCIEXYZ*>(cmsReadTag(p, cmsSigRedColorantTag));
        ASSERT_NE(red, nullptr) << c.name;
        cmsCIExyY xyy;
        cmsXYZ2xyY(&xyy, red);
        EXPECT_NEAR(xyy.x, c.red_x, 0.005) << c.name;
        cmsCloseProfile(p);
    }
}

TEST_F(PhotoFormatsTest, NclxPrimariesOfAnAvifBecomeItsProfile) {
    skip_without(HeifCodec::av1);
    HeifFixture f;
    f.codec = HeifCodec::av1;
    f.grid = false;
    f.nclx_primaries = 12;  // Display P3
    const fs::path path = dir_ / "p3.avif";
    testing::write_test_heif(path, testing::quadrant_image(16, 16), f);
    const PhotoFile photo = open_photo(path);
    EXPECT_EQ(photo.icc_profile, icc_profile_for_nclx(12, 13));
    EXPECT_FALSE(decoded_color_profile(photo).empty());
}

// Bad input is refused with one error naming the problem, and those that
// declare a size are refused before anything of that size is allocated.
TEST_F(PhotoFormatsTest, BadInputIsRefusedWithItsReason) {
    const Image picture = testing::quadrant_image(64, 48);
    Bytes heic, grid_missing, grid_huge;
    if (testing::heif_encoder_available(HeifCodec::hevc)) {
        heic = testing::heif_bytes(picture);
        // The 1 x 1 grid libheif wraps the image in, declared 2 x 1 (and
        // twice as high), or 32576 x 32560, in its 'idat' description.
        grid_missing = grid_huge = heic;
        for (std::size_t i = 0; i + 12 <= heic.size(); ++i) {
            if (std::memcmp(&heic[i], "idat", 4) != 0) continue;
            grid_missing[i + 6] = 1;
            grid_missing[i + 10] = 0;
            grid_missing[i + 11] = 96;
            grid_huge[i + 8] = 0x7F;
            grid_huge[i + 10] = 0x7F;
            break;
        }
    }
    const auto cut = [](Bytes b, std::size_t keep) {
        b.resize(std::min(b.size(), keep));
        return b;
    };
    const Bytes webp = testing::webp_bytes(picture);
    Bytes webp_huge = testing::webp_bytes(picture, WebpFixture{true, false, {}, false, "<x/>", {}});
    ASSERT_EQ(std::string(webp_huge.begin() + 12, webp_huge.begin() + 16), "VP8X");
    for (const int at : {24, 27}) {  // canvas width - 1 and height - 1, 24 bits each
        webp_huge[at] = 0x9F;        // 99999 = 0x01869F
        webp_huge[at + 1] = 0x86;
        webp_huge[at + 2] = 0x01;
    }
    const fs::path tiff_path = dir_ / "scratch.tif";
    testing::write_test_tiff(tiff_path, picture);
    const Bytes tiff = testing::read_bytes(tiff_path);
    Bytes tiff_huge = tiff;
    {
        // Width and length are the first two entries libtiff writes, as SHORTs;
        // make them LONG 100000.
        const std::size_t ifd =
            tiff[4] | (tiff[5] << 8) | (tiff[6] << 16) | (std::size_t{tiff[7]} << 24);
        for (int e = 0; e < 2; ++e) {
            const std::size_t at = ifd + 2 + 12 * e;
            tiff_huge[at + 2] = 4;
            tiff_huge[at + 8] = 0xA0;
            tiff_huge[at + 9] = 0x86;
            tiff_huge[at + 10] = 0x01;
            tiff_huge[at + 11] = 0x00;
        }
    }
    struct Case {
        const char* name;
        Bytes bytes;
        ErrorKind kind;
        const char* words;  // in the detail
    };
    std::vector<Case> cases = {
        {"WebP cut in half", cut(webp, webp.size() / 2), ErrorKind::truncated, ""},
        {"WebP declaring 100000 x 100000", webp_huge, ErrorKind::image_too_large,
         "100000 x 100000"},
        {"a WAV file named .webp",
         Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '},
         ErrorKind::not_an_image, ""},
        {"TIFF cut short (its directory follows the pixels)", cut(tiff, 200), ErrorKind::truncated,
         ""},
        {"TIFF cut in its header", cut(tiff, 6), ErrorKind::truncated, ""},
        {"TIFF declaring 100000 x 100000", tiff_huge, ErrorKind::image_too_large,
         "100000 x 100000"},
        {"an MP4 video named .heic", Bytes{0, 0, 0, 24, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm',
                                           0, 0, 2, 0,  'i', 's', 'o', 'm', 'm', 'p', '4', '1'},
         ErrorKind::not_an_image, ""},
        {"text named .heic", Bytes{'h', 'e', 'l', 'l', 'o', '\n', 'w', 'o', 'r', 'l', 'd'},
         ErrorKind::not_an_image, ""},
    };
    if (!heic.empty()) {
        cases.push_back({"HEIC cut in its image data", cut(heic, heic.size() - 40),
                         ErrorKind::truncated, "'mdat'"});
        cases.push_back(
            {"HEIC cut in its metadata", cut(heic, 200), ErrorKind::truncated, "'meta'"});
        cases.push_back({"HEIC grid with a missing tile", grid_missing, ErrorKind::corrupt,
                         "Missing grid images"});
        cases.push_back({"HEIC grid canvas far larger than the image", grid_huge,
                         ErrorKind::corrupt, "exceeds"});
        Bytes huge = heic;  // every 'ispe' (grid and tile) says 100000 x 100000
        for (std::size_t i = 0; i + 16 <= huge.size(); ++i) {
            if (std::memcmp(&huge[i], "ispe", 4) != 0) continue;
            for (const std::size_t at : {i + 8, i + 12}) {
                huge[at] = 0x00;
                huge[at + 1] = 0x01;
                huge[at + 2] = 0x86;
                huge[at + 3] = 0xA0;
            }
        }
        cases.push_back({"HEIC declaring 100000 x 100000", huge, ErrorKind::image_too_large,
                         "100000 x 100000"});
    }
    for (const Case& c : cases) {
        try {
            const PhotoFile photo = open_photo_bytes(c.bytes, "bad.photo");
            (void)decode_photo(photo);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name << ": " << e.what();
            EXPECT_NE(e.detail().find(c.words), std::string::npos) << c.name << ": " << e.what();
            EXPECT_EQ(e.file(), fs::path("bad.photo")) << c.name;
        }
    }
}

// A photo whose bytes are another format than its name says is read by what
// it is.
TEST_F(PhotoFormatsTest, FormatIsToldByContentNotName) {
    const fs::path misnamed = dir_ / "really-a-webp.tif";
    testing::write_test_webp(misnamed, testing::quadrant_image(16, 16));
    const PhotoFile photo = open_photo(misnamed);
    EXPECT_EQ(photo.format, ImageFormat::webp);
    EXPECT_TRUE(upright_quadrants(decode_photo(photo), 0));
}

}  // namespace
}  // namespace ovanta
