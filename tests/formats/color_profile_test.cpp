// Embedded colour profiles: which ones are used, the APP2 chunking both ways,
// and CMYK and grey photos turned into sRGB through their own profile as
// LittleCMS's own transform does it (the grey ones exactly).

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <lcms2.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "colour/icc_profile.h"
#include "core/error.h"
#include "formats/decode.h"
#include "formats/jpeg_icc_chunks.h"
#include "formats/photo_file.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::TestProfile;

// Writes v big-endian, the byte order of ICC profiles, into the four bytes starting at at. The
// buffer must hold at least at + 4 bytes.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

TEST(ReadIccHeader, AcceptsRealProfilesAndRejectsMalformedOnes) {
    struct Good {
        const char* name;
        TestProfile kind;
        IccDataSpace space;
    };
    // Each fixture profile must parse and report the data colour space its kind implies.
    const Good good[] = {
        {"sRGB", TestProfile::srgb, IccDataSpace::rgb},
        {"Adobe RGB", TestProfile::adobe_rgb, IccDataSpace::rgb},
        {"grey", TestProfile::grey_gamma22, IccDataSpace::grey},
        {"CMYK", TestProfile::cmyk, IccDataSpace::cmyk},
    };
    for (const Good& c : good) {
        const auto header = read_icc_header(testing::make_icc_profile(c.kind));
        ASSERT_TRUE(header) << c.name;
        EXPECT_EQ(header->data_space, c.space) << c.name;
    }
    // The CMYK fixture's header carries rendering intent 1, and read_icc_header must pass it
    // through as it stands.
    EXPECT_EQ(read_icc_header(testing::make_icc_profile(TestProfile::cmyk))->rendering_intent, 1);

    const Bytes srgb = testing::make_icc_profile(TestProfile::srgb);
    Bytes padded = srgb;
    // Three zero bytes past the size declared at offset 0 are accepted: the declared size, not the
    // buffer's length, bounds the profile.
    padded.resize(srgb.size() + 3, 0);
    EXPECT_TRUE(read_icc_header(padded)) << "padding after the declared size";

    Bytes longer_than_data = srgb;
    // Offset 0 holds the declared profile size; one byte more than the data makes the profile
    // claim bytes that are not there.
    put32(longer_than_data, 0, static_cast<std::uint32_t>(srgb.size() + 1));
    Bytes no_signature = srgb;
    // Offset 36 holds the profile signature; overwriting its first byte breaks it.
    no_signature[36] = 'x';
    Bytes tag_past_end = srgb;
    // The tag table follows the 128-byte header as a 4-byte count and then 12-byte entries of
    // signature, offset and size. So 128 + 4 + 4 is the first tag's offset, and setting it 2 bytes
    // before the end makes that tag's data run past the end.
    put32(tag_past_end, 128 + 4 + 4,
          static_cast<std::uint32_t>(srgb.size() - 2));  // first tag's offset
    Bytes too_many_tags = srgb;
    // A count of 100,000 tags needs a table of 1,200,000 bytes, far more than the profile holds.
    put32(too_many_tags, 128, 100'000);
    struct Bad {
        const char* name;
        Bytes profile;
    };
    const Bad bad[] = {
        {"empty", {}},
        {"header only", Bytes(srgb.begin(), srgb.begin() + 128)},
        {"declared longer than the data", longer_than_data},
        {"no acsp signature", no_signature},
        {"tag running past the end", tag_past_end},
        {"tag table past the end", too_many_tags},
        {"cut short", Bytes(srgb.begin(), srgb.end() - 1)},
    };
    // Every malformed profile must give an empty optional, not a header with made-up values.
    for (const Bad& c : bad) EXPECT_FALSE(read_icc_header(c.profile)) << c.name;
}

TEST(IccChunks, SplitAndJoinRoundTripAndBrokenSetsGiveNothing) {
    const Bytes profile = testing::make_icc_profile(TestProfile::adobe_rgb);
    // Down to the smallest chunks that still carry it in 255 segments.
    const std::size_t smallest = 14 + (profile.size() + 254) / 255;
    // smallest is the 14 payload header bytes plus the profile shared over 255 chunks, rounded up.
    // A 560-byte profile, for example, would need 14 + 3 = 17, so 187 chunks of 3 bytes.
    // profile.size() + 14 carries the whole profile in a single payload.
    for (const std::size_t payload :
         {smallest, std::size_t{100}, profile.size() + 14, std::size_t{65'533}}) {
        const auto payloads = split_icc_into_app2(profile, payload);
        ASSERT_FALSE(payloads.empty()) << payload;
        std::vector<IccChunk> chunks;
        for (const auto& p : payloads) {
            ASSERT_LE(p.size(), payload);
            // Every payload starts with the 12-byte identifier including its NUL. Bytes 12 and 13
            // follow, taken here as the sequence number and the chunk count, and the profile data
            // comes after them.
            ASSERT_EQ(std::string(p.begin(), p.begin() + 12), std::string("ICC_PROFILE\0", 12));
            chunks.push_back({p[12], p[13], std::span<const std::uint8_t>(p).subspan(14)});
        }
        std::swap(chunks.front(), chunks.back());  // order in the file does not matter
        EXPECT_EQ(join_icc_chunks(chunks), profile) << payload;
    }
    // Payloads of 24 bytes carry 10 profile bytes each after the 14-byte header. So 255 × 10 + 1
    // bytes need 256 chunks, one more than a one-byte count allows, while 255 × 10 bytes fit
    // exactly.
    EXPECT_TRUE(split_icc_into_app2(Bytes(255 * 10 + 1, 0), 24).empty()) << "more than 255 chunks";
    EXPECT_FALSE(icc_fits_in_app2(255 * 10 + 1, 24));
    EXPECT_TRUE(icc_fits_in_app2(255 * 10, 24));

    const Bytes a = {1, 2}, b = {3};
    struct Case {
        const char* name;
        std::vector<IccChunk> chunks;
    };
    // Sequence numbers must run from 1 to the count, each exactly once, and every chunk must give
    // the same count. Any break in that gives an empty result rather than a partial join.
    const Case broken[] = {
        {"none", {}},
        {"one missing", {{1, 3, a}, {3, 3, b}}},
        {"repeated", {{1, 2, a}, {1, 2, b}}},
        {"counts differ", {{1, 2, a}, {2, 3, b}}},
        {"sequence 0", {{0, 2, a}, {1, 2, b}}},
        {"sequence past the count", {{1, 2, a}, {3, 2, b}}},
    };
    for (const Case& c : broken) EXPECT_TRUE(join_icc_chunks(c.chunks).empty()) << c.name;
}

// ---------------------------------------------------------------------------
// CMYK through the profile, against LittleCMS's own transform of the CMYK
// values libjpeg decodes from the same file: Ovanta interpolates a grid that
// LittleCMS evaluated, as LittleCMS's own optimised transform interpolates one
// of its own, so the two agree closely but not to the last level.

struct RawJpeg {
    int width = 0, height = 0;
    Bytes samples;  // as libjpeg gives them: CMYK as stored
};

// Keeps libjpeg's decompressor, its error manager and the jump target in one object that the
// caller allocates. raw_error finds the jump buffer through client_data, and nothing read_raw
// changes after setjmp is a local of its own frame.
struct RawJob {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error_exit, which would end the process, with a longjmp back to the
// setjmp in read_raw. It must not return to libjpeg, hence [[noreturn]].
[[noreturn]] void raw_error(j_common_ptr cinfo) {
    std::longjmp(static_cast<RawJob*>(cinfo->client_data)->jump, 1);
}

// Decodes an in-memory JPEG with libjpeg alone and asks for CMYK output, so samples get four ink
// bytes per pixel with no profile applied. It returns false on any libjpeg error.
bool read_raw(const Bytes* file, RawJpeg* out, RawJob* job) {
    job->cinfo.err = jpeg_std_error(&job->errors);
    job->errors.error_exit = raw_error;
    job->cinfo.client_data = job;
    // setjmp returns non-zero only when raw_error jumps back. The decompressor is destroyed before
    // returning false, so a failed read does not keep it alive.
    if (setjmp(job->jump) != 0) {
        jpeg_destroy_decompress(&job->cinfo);
        return false;
    }
    jpeg_create_decompress(&job->cinfo);
    jpeg_mem_src(&job->cinfo, file->data(), static_cast<unsigned long>(file->size()));
    jpeg_read_header(&job->cinfo, TRUE);
    // Set between jpeg_read_header and jpeg_start_decompress, where libjpeg takes the output
    // colour space. libjpeg turns YCCK into CMYK but goes no further, and Adobe's inverted values
    // stay inverted.
    job->cinfo.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&job->cinfo);
    out->width = static_cast<int>(job->cinfo.output_width);
    out->height = static_cast<int>(job->cinfo.output_height);
    out->samples.resize(static_cast<std::size_t>(out->width) * out->height * 4);
    while (job->cinfo.output_scanline < job->cinfo.output_height) {
        // Each scanline lands at its own row offset: scanline × width × 4 bytes.
        JSAMPROW row =
            out->samples.data() + std::size_t{job->cinfo.output_scanline} * out->width * 4;
        jpeg_read_scanlines(&job->cinfo, &row, 1);
    }
    jpeg_finish_decompress(&job->cinfo);
    jpeg_destroy_decompress(&job->cinfo);
    return true;
}

// The reference result: LittleCMS transforms the embedded profile into its built-in sRGB, 8 bits
// per channel, at the given rendering intent.
Bytes lcms_srgb(const Bytes& profile, const Bytes& samples, cmsUInt32Number input_format,
                cmsUInt32Number intent) {
    cmsHPROFILE source =
        cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform = cmsCreateTransform(source, input_format, srgb, TYPE_RGB_8, intent, 0);
    // Bytes per input pixel come from the format descriptor: 4 for the CMYK formats and 1 for
    // TYPE_GRAY_8.
    const std::size_t channels = T_CHANNELS(input_format) + T_EXTRA(input_format);
    // The division truncates, so samples must hold whole pixels for every byte to be used.
    const std::size_t pixels = samples.size() / channels;
    Bytes rgb(pixels * 3);
    cmsDoTransform(transform, samples.data(), rgb.data(), static_cast<cmsUInt32Number>(pixels));
    cmsDeleteTransform(transform);
    cmsCloseProfile(source);
    cmsCloseProfile(srgb);
    return rgb;
}

// A patch of known inks: every combination of a few levels, so that the
// table's interpolation between its grid points shows.
Bytes ink_patch(int width, int height) {
    Bytes cmyk(static_cast<std::size_t>(width) * height * 4);
    const std::uint8_t levels[] = {0, 37, 128, 200, 255};
    // Pixel i spells its inks as a base-5 number, C in the lowest digit. Pixel 7 = 2 + 1 × 5 gives
    // C = 128, M = 37 and Y = K = 0, and 625 pixels cover every combination once.
    for (std::size_t i = 0; i < cmyk.size() / 4; ++i) {
        std::size_t n = i;
        for (int c = 0; c < 4; ++c) {
            cmyk[i * 4 + c] = levels[n % 5];
            n /= 5;
        }
    }
    return cmyk;
}

TEST(DecodePhoto, CmykThroughItsProfileMatchesLittleCmsItself) {
    const fs::path dir = testing::fresh_temp_dir("cmyk-profile");
    const Bytes profile = testing::make_icc_profile(TestProfile::cmyk);
    const int width = 25, height = 25;  // 625 = 5^4 ink combinations
    struct Case {
        const char* name;
        testing::JpegKind kind;
        bool plain;  // plain ink values rather than Adobe's inverted ones
    };
    // The plain case stores exactly ink_patch's values. The Adobe cases store Adobe's inverted
    // inks, which LittleCMS reads through TYPE_CMYK_8_REV below.
    const Case cases[] = {
        {"plain CMYK", testing::JpegKind::cmyk, true},
        {"Adobe CMYK", testing::JpegKind::cmyk, false},
        {"Adobe YCCK", testing::JpegKind::ycck, false},
    };
    for (const Case& c : cases) {
        testing::JpegFixture fixture;
        fixture.kind = c.kind;
        fixture.quality = 100;
        fixture.icc_profile = profile;
        if (c.plain) fixture.plain_cmyk = ink_patch(width, height);
        const fs::path path = dir / (std::string(c.name) + ".jpg");
        testing::write_test_jpeg(path, testing::asymmetric_image(width, height), fixture);

        const Bytes file = testing::read_bytes(path);
        RawJpeg raw;
        auto job = std::make_unique<RawJob>();
        // ASSERT ends this test at once, because the expected colours need the raw samples.
        ASSERT_TRUE(read_raw(&file, &raw, job.get())) << c.name;
        const Bytes expected =
            lcms_srgb(profile, raw.samples, c.plain ? TYPE_CMYK_8 : TYPE_CMYK_8_REV,
                      INTENT_RELATIVE_COLORIMETRIC);
        const PhotoFile photo = open_photo(path);
        EXPECT_EQ(photo.color_model, ColorModel::cmyk) << c.name;
        EXPECT_EQ(photo.icc_profile, profile) << c.name;
        // The decoder has already turned the CMYK into sRGB, so no embedded profile describes its
        // output.
        EXPECT_TRUE(decoded_color_profile(photo).empty()) << c.name << ": converted, so sRGB";
        const Image image = decode_photo(photo);
        ASSERT_EQ(image.size_bytes(), expected.size()) << c.name;
        int worst = 0;
        double total = 0;
        // Worst and total absolute difference, taken over every channel byte of every pixel.
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const int difference = std::abs(int{image.data()[i]} - int{expected[i]});
            worst = std::max(worst, difference);
            total += difference;
        }
        // This test profile's own table has only 7 points per ink, so its
        // colours bend sharply between them: the hardest case for any grid.
        EXPECT_LE(worst, 8) << c.name;
        // On top of the worst case, the average error must stay under one level.
        EXPECT_LT(total / expected.size(), 1.0) << c.name;
        // Against the naive ink arithmetic used without a profile, the
        // profile's colours differ (the test profile's blacks are not 0).
        testing::JpegFixture without = fixture;
        // The same fixture with only the profile removed, so any difference comes from the
        // profile.
        without.icc_profile.clear();
        testing::write_test_jpeg(dir / "without.jpg", testing::asymmetric_image(width, height),
                                 without);
        const Image naive = decode_photo(open_photo(dir / "without.jpg"));
        // Both images share the same size, so comparing over the naive one's bytes covers the
        // whole profiled image.
        EXPECT_FALSE(std::equal(naive.data(), naive.data() + naive.size_bytes(), image.data()))
            << c.name;

        // The RGBA decode converts alike and is opaque.
        DecodeOptions rgba;
        rgba.keep_alpha = true;
        const Image with_alpha = decode_photo(photo, rgba);
        bool same = true;
        // RGB pixel i sits at bytes 3i to 3i + 2, and RGBA pixel i at bytes 4i to 4i + 3, where
        // alpha must be 255.
        for (std::size_t i = 0; i < expected.size() / 3; ++i) {
            same = same && with_alpha.data()[i * 4] == image.data()[i * 3] &&
                   with_alpha.data()[i * 4 + 1] == image.data()[i * 3 + 1] &&
                   with_alpha.data()[i * 4 + 2] == image.data()[i * 3 + 2] &&
                   with_alpha.data()[i * 4 + 3] == 255;
        }
        EXPECT_TRUE(same) << c.name;

        // Cut short, the decode fails with the decoder's words while bands
        // are being converted, and leaves nothing running.
        std::size_t scan = 2;
        // Walks marker segments from just past SOI. Each step skips the 2 marker bytes plus the
        // big-endian segment length, which counts its own two bytes, until it reaches SOS (FF DA).
        while (scan + 4 < file.size() && !(file[scan] == 0xFF && file[scan + 1] == 0xDA)) {
            scan += 2 + ((std::size_t{file[scan + 2]} << 8) | file[scan + 3]);
        }
        // Cut halfway through what follows SOS, so every header parses and the data ends inside
        // the entropy-coded scan.
        const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(
                                                         scan + (file.size() - scan) / 2));
        const PhotoFile truncated = open_photo_bytes(cut, "cut.jpg");
        // The headers are whole, so open_photo_bytes succeeds and the Error comes from
        // decode_photo itself.
        EXPECT_THROW(decode_photo(truncated), Error) << c.name;
    }
}

TEST(DecodePhoto, ProfilesDecideConversionAndWhatTheColoursAreIn) {
    const fs::path dir = testing::fresh_temp_dir("profile-decisions");
    const Image picture = testing::asymmetric_image(16, 12);
    const Bytes grey = testing::make_icc_profile(TestProfile::grey_gamma22);
    const Bytes adobe = testing::make_icc_profile(TestProfile::adobe_rgb);
    Bytes malformed = adobe;
    // The same signature break at offset 36 as in the header test. A malformed Adobe RGB profile
    // must be ignored, so no profile is reported for that case.
    malformed[36] = 'x';

    // The grey levels the fixtures store, and what the grey profile makes of them.
    Bytes levels;
    // One grey byte per pixel, row by row, in the same order as the decoded image's pixels.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            levels.push_back(testing::fixture_grey(picture.pixel(x, y)));
    }
    // Grey uses the perceptual intent, while CMYK above used relative colorimetric. The grey
    // expectation is compared byte for byte.
    const Bytes grey_in_srgb = lcms_srgb(grey, levels, TYPE_GRAY_8, INTENT_PERCEPTUAL);

    struct Case {
        const char* name;
        fs::path path;
        Bytes expected_profile;  // what the decoded colours are in
        bool grey_converted;
        fs::path twin =
            {};  // the same pixels without a profile (JPEG levels are not the fixture's)
    };
    std::vector<Case> cases;
    // Writes the shared picture as a JPEG of the given kind with the given profile, where an empty
    // profile means none, and returns its path; png below does the same for PNG.
    const auto jpeg = [&](const char* name, testing::JpegKind kind, const Bytes& profile) {
        testing::JpegFixture fixture;
        fixture.kind = kind;
        fixture.icc_profile = profile;
        const fs::path path = dir / (std::string(name) + ".jpg");
        testing::write_test_jpeg(path, picture, fixture);
        return path;
    };
    const auto png = [&](const char* name, testing::PngKind kind, const Bytes& profile) {
        testing::PngFixture fixture;
        fixture.kind = kind;
        fixture.icc_profile = profile;
        const fs::path path = dir / (std::string(name) + ".png");
        testing::write_test_png(path, picture, fixture);
        return path;
    };
    // An RGB profile on RGB pixels is kept: it is reported and the colours stay in it.
    cases.push_back(
        {"RGB JPEG, Adobe RGB", jpeg("rgb-adobe", testing::JpegKind::rgb, adobe), adobe, false});
    cases.push_back({"RGB JPEG, malformed profile",
                     jpeg("rgb-bad", testing::JpegKind::rgb, malformed),
                     {},
                     false});
    // A grey profile does not fit RGB data, so no profile is reported.
    cases.push_back(
        {"RGB JPEG, grey profile", jpeg("rgb-grey", testing::JpegKind::rgb, grey), {}, false});
    // Written before the case list so that the grey JPEG with a profile can use it as its twin.
    const fs::path grey_none = jpeg("grey-none", testing::JpegKind::grey, {});
    cases.push_back({"grey JPEG, grey profile",
                     jpeg("grey-grey", testing::JpegKind::grey, grey),
                     {},
                     true,
                     grey_none});
    cases.push_back({"grey JPEG, no profile", grey_none, {}, false});
    cases.push_back(
        {"RGB PNG, Adobe RGB", png("rgb-adobe", testing::PngKind::rgb, adobe), adobe, false});
    // A palette PNG's entries are RGB, so the Adobe RGB profile applies and is reported.
    cases.push_back({"palette PNG, Adobe RGB",
                     png("palette-adobe", testing::PngKind::palette, adobe), adobe, false});
    // Grey PNG levels are stored exactly, so the expected colours come straight from levels.
    cases.push_back(
        {"grey PNG, grey profile", png("grey-grey", testing::PngKind::grey, grey), {}, true});

    for (const Case& c : cases) {
        const PhotoFile photo = open_photo(c.path);
        const auto profile = decoded_color_profile(photo);
        EXPECT_EQ(Bytes(profile.begin(), profile.end()), c.expected_profile) << c.name;
        const Image image = decode_photo(photo);
        if (c.grey_converted) {
            Bytes expected = grey_in_srgb;
            // A grey JPEG's stored levels are the JPEG-decoded ones, not the fixture's. They come
            // from the twin decoded without a profile, whose three channels are equal, so channel
            // 0 of each pixel gives its level.
            if (!c.twin.empty()) {
                const Image plain = decode_photo(open_photo(c.twin));
                Bytes twin_levels;
                for (std::size_t i = 0; i < plain.size_bytes(); i += 3)
                    twin_levels.push_back(plain.data()[i]);
                expected = lcms_srgb(grey, twin_levels, TYPE_GRAY_8, INTENT_PERCEPTUAL);
            }
            ASSERT_EQ(image.size_bytes(), expected.size()) << c.name;
            // Grey conversion must match LittleCMS exactly, byte for byte.
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image.data())) << c.name;
        } else if (c.path.extension() == ".png" && photo.color_model == ColorModel::grey) {
            EXPECT_EQ(image.data()[0], levels[0])
                << c.name << ": grey without profile is replicated";
        }
    }
}

}  // namespace
}  // namespace ovanta
