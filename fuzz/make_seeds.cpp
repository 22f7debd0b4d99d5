// Writes the seed corpus of every fuzz target into <folder>/<target>/, made by
// the tests' own fixture generators, plus, when OVANTA_SAMPLES_DIR is set, the
// small camera photos of that folder and the EXIF and XMP blocks of all of them.
//
// Usage: ovanta_fuzz_seeds <folder>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/photo_file.h"
#include "formats/photoshop_iptc.h"
#include "tests/support/fixtures.h"
#include "tests/support/format_fixtures.h"

namespace fs = std::filesystem;
using namespace ovanta;
using namespace ovanta::testing;

namespace {

// Whole camera photos larger than this only slow the fuzzer down (libFuzzer
// sizes its inputs after the largest seed); their metadata is still used.
constexpr std::uintmax_t MAX_SAMPLE_BYTES = 256 * 1024;

// Text seeds are stored as their raw bytes, with no terminator or newline added.
void write_text(const fs::path& path, const std::string& text) {
    write_bytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The same block seeds the decoders (embedded in JPEG, PNG, HEIF and WebP fixtures), the
// exif_caption target as a bare TIFF, and the exif_patch target behind its two size bytes. It
// fills all three entry lists of make_exif_tiff, so each kind of directory it writes is present.
std::vector<std::uint8_t> camera_exif() {
    return make_exif_tiff({{271, std::string("Maker")},
                           {272, std::string("Model 1")},
                           {274, std::vector<std::uint16_t>{6}}},
                          {{37386, std::vector<TiffRational>{{50, 1}}},
                           {33437, std::vector<TiffRational>{{18, 10}}},
                           {33434, std::vector<TiffRational>{{1, 125}}},
                           {34855, std::vector<std::uint16_t>{200}}},
                          {{2, std::vector<TiffRational>{{52, 1}, {31, 1}, {0, 1}}}});
}

// A full packet wrapped in xpacket and xmpmeta, carrying the four exposure values as attributes;
// reused by every format's metadata seeds and by both XMP targets.
const std::string XMP_PACKET =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF><rdf:Description "
    "exif:FocalLength=\"35/1\" exif:FNumber=\"28/10\" exif:ExposureTime=\"1/60\" "
    "exif:ISOSpeedRatings=\"400\"/></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";

// The same files go to decode_jpeg and open_photo. Each colour kind is numbered in turn, so with
// five kinds the names run jpeg-0.jpg to jpeg-4.jpg.
void jpeg_seeds(const fs::path& dir) {
    const Image small = asymmetric_image(24, 16);
    const Image scalable = asymmetric_image(136, 128);  // reduced by 2 to fit 64
    int n = 0;
    for (const JpegKind kind :
         {JpegKind::rgb, JpegKind::grey, JpegKind::cmyk, JpegKind::ycck, JpegKind::progressive}) {
        write_test_jpeg(dir / ("jpeg-" + std::to_string(n++) + ".jpg"), small, {kind, 80});
    }
    // Quality 50 keeps the two larger seeds small, since libFuzzer sizes its inputs after the
    // largest seed.
    write_test_jpeg(dir / "jpeg-scalable.jpg", scalable, {JpegKind::rgb, 50});
    write_test_jpeg(dir / "jpeg-scalable-progressive.jpg", scalable, {JpegKind::progressive, 50});
    write_test_jpeg(dir / "jpeg-exif-xmp.jpg", small,
                    {JpegKind::rgb, 75, camera_exif(), XMP_PACKET});
    JpegFixture rich{JpegKind::rgb, 75, camera_exif(), XMP_PACKET};
    rich.icc_profile = make_icc_profile(TestProfile::adobe_rgb);
    // A chunk size of 200 bytes forces the profile across several APP2 segments, so the reader has
    // to join them.
    rich.icc_chunk_size = 200;  // several APP2 chunks
    const std::vector<std::uint8_t> iptc = {0x1C, 0x02, 0x50, 0x00, 0x03, 'A', 'n', 'n'};
    rich.segments = {{0xED, photoshop_app13_for_iptc(iptc)}};
    write_test_jpeg(dir / "jpeg-profile-iptc.jpg", small, rich);
    JpegFixture cmyk{JpegKind::cmyk, 80};
    cmyk.icc_profile = make_icc_profile(TestProfile::cmyk);
    write_test_jpeg(dir / "jpeg-cmyk-profile.jpg", small, cmyk);
}

// The counter runs across both loops, so the seven pixel kinds take png-0 to png-6 and the four
// text-chunk kinds png-7 to png-10, with no name written twice.
void png_seeds(const fs::path& dir) {
    const Image rgb = asymmetric_image(12, 9);
    const Image rgba = asymmetric_image(12, 9, 4);
    int n = 0;
    for (const PngKind kind : {PngKind::rgb, PngKind::rgba, PngKind::grey, PngKind::grey_alpha,
                               PngKind::palette, PngKind::palette_trns, PngKind::rgb16}) {
        // Only the kinds with an alpha channel get the four-channel picture; palette_trns is built
        // from the RGB one.
        const bool alpha = kind == PngKind::rgba || kind == PngKind::grey_alpha;
        write_test_png(dir / ("png-" + std::to_string(n++) + ".png"), alpha ? rgba : rgb, {kind});
    }
    for (const PngTextChunk chunk : {PngTextChunk::text, PngTextChunk::ztxt, PngTextChunk::itxt,
                                     PngTextChunk::itxt_compressed}) {
        PngFixture options{PngKind::rgb, camera_exif(), XMP_PACKET, chunk};
        // Only the ztxt seed puts its metadata after the pixel data, so both placements appear
        // once in the corpus.
        options.metadata_after_pixels = chunk == PngTextChunk::ztxt;
        write_test_png(dir / ("png-" + std::to_string(n++) + ".png"), rgb, options);
    }
    PngFixture indexed{PngKind::palette, camera_exif(), XMP_PACKET};
    indexed.icc_profile = make_icc_profile(TestProfile::srgb);
    write_test_png(dir / "png-palette-metadata.png", rgb, indexed);
    PngFixture grey{PngKind::grey};
    grey.icc_profile = make_icc_profile(TestProfile::grey_gamma22);
    write_test_png(dir / "png-grey-profile.png", rgb, grey);
}

void heif_seeds(const fs::path& dir) {
    const Image picture = quadrant_image(24, 16);
    const Image rgba = quadrant_image(24, 16, 4);
    int n = 0;
    // A codec with no encoder in this build is skipped without using up a number. An encoder that
    // throws has already used its n, so the numbering can have gaps.
    const auto write = [&](const Image& image, const HeifFixture& options, const char* extension) {
        if (!heif_encoder_available(options.codec)) return;
        try {
            write_test_heif(dir / ("heif-" + std::to_string(n++) + extension), image, options);
        } catch (const std::exception&) {
            // An encoder that cannot write this variant: one seed fewer.
        }
    };
    write(picture, {}, ".heic");
    HeifFixture rich;
    rich.orientation = 6;
    rich.exif = camera_exif();
    rich.exif_with_prefix = true;
    rich.xmp = XMP_PACKET;
    rich.icc_profile = make_icc_profile(TestProfile::adobe_rgb);
    write(picture, rich, ".heic");
    HeifFixture cropped;
    cropped.grid = false;
    cropped.orientation = 5;
    // Odd dimensions of 23 x 15 with grid off, so the decoder meets a picture that does not divide
    // evenly.
    write(quadrant_image(23, 15), cropped, ".heic");
    HeifFixture deep;
    deep.bits = 10;
    write(picture, deep, ".heic");
    HeifFixture alpha;
    alpha.alpha = true;
    write(rgba, alpha, ".heic");
    HeifFixture avif;
    avif.codec = HeifCodec::av1;
    avif.grid = false;
    avif.nclx_primaries = 9;
    write(picture, avif, ".avif");
    // Copied from the AV1 fixture, so it keeps codec av1 and grid off, changing only the fields
    // set below.
    HeifFixture mono = avif;
    mono.monochrome = true;
    mono.limited_range = true;
    mono.nclx_primaries = 0;
    write(picture, mono, ".avif");
}

void webp_seeds(const fs::path& dir) {
    const Image picture = quadrant_image(24, 16);
    int n = 0;
    // The same counter naming scheme as the other formats: webp-0.webp, webp-1.webp and so on.
    const auto write = [&](const Image& image, const WebpFixture& options) {
        write_test_webp(dir / ("webp-" + std::to_string(n++) + ".webp"), image, options);
    };
    write(picture, {});
    write(picture, WebpFixture{false});
    write(quadrant_image(24, 16, 4), {});
    WebpFixture rich;
    rich.exif = camera_exif();
    rich.exif_with_prefix = true;
    rich.xmp = XMP_PACKET;
    rich.icc_profile = make_icc_profile(TestProfile::srgb);
    write(picture, rich);
    WebpFixture animated;
    animated.animation = true;
    animated.lossless = false;
    write(picture, animated);
}

// Written into three target folders by main: decode_tiff, tiff_metadata and open_photo.
void tiff_seeds(const fs::path& dir) {
    const Image picture = quadrant_image(24, 16);
    int n = 0;
    const auto write = [&](const TiffFixture& options) {
        write_test_tiff(dir / ("tiff-" + std::to_string(n++) + ".tif"), picture, options);
    };
    for (const TiffKind kind :
         {TiffKind::rgb8, TiffKind::rgb16, TiffKind::rgba8, TiffKind::grey8, TiffKind::grey16,
          TiffKind::grey_min_is_white, TiffKind::cmyk8, TiffKind::palette, TiffKind::rgb8_planes}) {
        TiffFixture options;
        options.kind = kind;
        write(options);
    }
    for (const TiffCompression compression :
         {TiffCompression::lzw, TiffCompression::deflate, TiffCompression::jpeg}) {
        TiffFixture options;
        options.compression = compression;
        // LZW is written in strips, while deflate and JPEG compression are written tiled, so both
        // layouts are covered.
        options.tiled = compression != TiffCompression::lzw;
        write(options);
    }
    TiffFixture rich;
    // Big-endian byte order together with a full set of camera fields, so the metadata readers see
    // the less common byte order.
    rich.big_endian = true;
    rich.orientation = 8;
    rich.make = "Maker";
    rich.model = "Model 1";
    rich.focal_length = 50;
    rich.f_number = 1.8;
    rich.exposure_time = 1.0 / 125;
    rich.iso = 200;
    rich.xmp = XMP_PACKET;
    rich.icc_profile = make_icc_profile(TestProfile::adobe_rgb);
    write(rich);
    TiffFixture cmyk;
    cmyk.kind = TiffKind::cmyk8;
    cmyk.icc_profile = make_icc_profile(TestProfile::cmyk);
    cmyk.iptc = iptc_byline_and_copyright();
    write(cmyk);
}

void exif_seeds(const fs::path& dir) {
    write_bytes(dir / "camera.tiff", camera_exif());
    write_bytes(dir / "orientation-only.tiff",
                make_exif_tiff({{274, std::vector<std::uint16_t>{3}}}));
    // Every entry goes in make_exif_tiff's first list and the other lists are left empty.
    write_bytes(dir / "main-only.tiff", make_exif_tiff({{37386, std::vector<std::uint32_t>{24}},
                                                        {33437, std::vector<TiffRational>{{4, 1}}},
                                                        {33434, std::vector<TiffRational>{{30, 1}}},
                                                        {34867, std::string("800")}}));
    // Rationals with a zero numerator and with a zero denominator, for the caption reader's
    // handling of zero.
    write_bytes(dir / "zero-values.tiff",
                make_exif_tiff({}, {{37386, std::vector<TiffRational>{{0, 0}}},
                                    {33434, std::vector<TiffRational>{{0, 1}}}}));
}

void xmp_seeds(const fs::path& dir) {
    write_text(dir / "packet.xmp", XMP_PACKET);
    write_text(dir / "single-quotes.xmp",
               "<rdf:Description exif:FNumber='2/1' exif:ISOSpeedRatings=\"\"/>");
    // The attribute value is followed by a run of raw non-ASCII bytes, so the XMP reader sees
    // unusual byte sequences inside a value.
    write_text(dir / "utf8.xmp",
               "exif:ExposureTime=\"1/8\xC3\xA9\xED\xA0\x80\xF4\x90\x80\x80\xC0\xAF\"");
}

void exif_patch_seeds(const fs::path& dir) {
    // Two bytes of framed size in front of each block.
    const auto sized = [](std::vector<std::uint8_t> tiff) {
        // exif_patch_fuzz reads these two bytes as width 1 + 20 * 300 = 6001 and height 1 + 40 * 7
        // = 281.
        tiff.insert(tiff.begin(), {20, 40});
        return tiff;
    };
    write_bytes(dir / "camera.bin", sized(camera_exif()));
    // A block with no orientation entry at all, so patching has to add one rather than rewrite it.
    write_bytes(dir / "no-orientation.bin",
                sized(make_exif_tiff({{271, std::string("Maker")}},
                                     {{40962, std::vector<std::uint16_t>{640}},
                                      {40963, std::vector<std::uint32_t>{480}}})));
}

void icc_seeds(const fs::path& dir) {
    int n = 0;
    for (const TestProfile kind :
         {TestProfile::srgb, TestProfile::adobe_rgb, TestProfile::gamma18_rgb,
          TestProfile::grey_gamma22, TestProfile::cmyk}) {
        write_bytes(dir / ("profile-" + std::to_string(n++) + ".icc"), make_icc_profile(kind));
    }
}

void xmp_iptc_seeds(const fs::path& dir) {
    write_text(dir / "packet.xmp", XMP_PACKET);
    // A single orientation is given three ways: as an attribute, as an element hidden inside
    // CDATA, and next to a comment and an empty Thumbnails resource.
    write_text(
        dir / "elements.xmp",
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"r\"><rdf:Description "
        "xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" "
        "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" tiff:Orientation='6'>"
        "<exif:PixelXDimension>4000</exif:PixelXDimension><tiff:ImageLength>3000</tiff:ImageLength>"
        "<xmp:Thumbnails><rdf:Alt><rdf:li rdf:parseType=\"Resource\"/></rdf:Alt></xmp:Thumbnails>"
        "<!-- c --><![CDATA[<tiff:Orientation>8</tiff:Orientation>]]></rdf:Description>"
        "</rdf:RDF></x:xmpmeta>");
    const std::string with_extended =
        "<rdf:Description xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\" "
        "xmpNote:HasExtendedXMP=\"0123456789ABCDEF0123456789ABCDEF\"/>";
    // Two packets joined by one NUL byte, with the first one announcing extended XMP.
    write_text(dir / "extended.xmp",
               with_extended + std::string(1, '\0') +
                   "<rdf:Description xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" "
                   "tiff:Orientation=\"3\"/>");
    const std::vector<std::uint8_t> iptc = {0x1C, 0x02, 0x00, 0x00, 0x02, 0x00, 0x04, 0x1C,
                                            0x02, 0x50, 0x00, 0x03, 'A',  'n',  'n'};
    write_bytes(dir / "iptc.bin", iptc);
}

void color_seeds(const fs::path& dir) {
    int n = 0;
    // Well-formed codes are mixed with near misses: five and seven digits, a missing '#', letters
    // that are not hex, and whitespace or non-ASCII bytes around the code.
    for (const std::string text : {"#1A2B3C", "#ffffff", " \t#00aAfF\xE3\x80\x80", "#12345",
                                   "#1234567", "123456", "#GG0000", "\xC2\xA0#abcdef\xC2\x85"}) {
        write_text(dir / ("code-" + std::to_string(n++) + ".txt"), text);
    }
}

// Files that fail to open are skipped without using up a number, so the stems stay consecutive.
// Each kind of metadata a sample carries goes to the folders of the targets that read it, under
// the same stem.
void sample_seeds(const fs::path& samples, const fs::path& out) {
    int n = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(samples)) {
        if (!entry.is_regular_file()) continue;
        PhotoFile photo;
        try {
            photo = open_photo(entry.path());
        } catch (const std::exception&) {
            continue;
        }
        const std::string stem = "sample-" + std::to_string(n++);
        if (!photo.exif.empty()) {
            write_bytes(out / "exif_caption" / (stem + ".tiff"), photo.exif);
            // The same {20, 40} size prefix as exif_patch_seeds, so every exif_patch seed asks for
            // the same framed size.
            std::vector<std::uint8_t> sized = {20, 40};
            sized.insert(sized.end(), photo.exif.begin(), photo.exif.end());
            write_bytes(out / "exif_patch" / (stem + ".bin"), sized);
        }
        if (!photo.xmp.empty()) {
            write_text(out / "xmp" / (stem + ".xmp"), photo.xmp);
            write_text(out / "xmp_iptc" / (stem + ".xmp"), photo.xmp);
        }
        if (!photo.icc_profile.empty())
            write_bytes(out / "icc_profile" / (stem + ".icc"), photo.icc_profile);
        if (!photo.iptc.empty()) write_bytes(out / "xmp_iptc" / (stem + ".iptc"), photo.iptc);
        // Metadata has already been written above, so a large photo still contributes it; only the
        // whole file is left out.
        if (photo.bytes.size() > MAX_SAMPLE_BYTES) continue;
        // Any format other than the four named here falls through to the TIFF decoder's corpus.
        const char* decode_target = photo.format == ImageFormat::jpeg   ? "decode_jpeg"
                                    : photo.format == ImageFormat::png  ? "decode_png"
                                    : photo.format == ImageFormat::heif ? "decode_heif"
                                    : photo.format == ImageFormat::webp ? "decode_webp"
                                                                        : "decode_tiff";
        for (const char* target : {"open_photo", decode_target}) {
            // The sample's own extension is kept on the file name.
            write_bytes(out / target / (stem + entry.path().extension().string()),
                        std::vector<std::uint8_t>(photo.bytes.begin(), photo.bytes.end()));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        // Exit code 2 means wrong usage, which sets it apart from exit code 1 for a failure while
        // writing.
        return 2;
    }
    try {
        const fs::path out = argv[1];
        // Every target's folder is created first, because sample_seeds writes into many of these
        // folders, not just the one being seeded.
        for (const char* target : {"open_photo", "exif_caption", "xmp", "decode_jpeg", "decode_png",
                                   "decode_heif", "decode_webp", "decode_tiff", "tiff_metadata",
                                   "color_code", "exif_patch", "icc_profile", "xmp_iptc"}) {
            fs::create_directories(out / target);
        }
        jpeg_seeds(out / "decode_jpeg");
        png_seeds(out / "decode_png");
        jpeg_seeds(out / "open_photo");
        png_seeds(out / "open_photo");
        heif_seeds(out / "decode_heif");
        webp_seeds(out / "decode_webp");
        tiff_seeds(out / "decode_tiff");
        tiff_seeds(out / "tiff_metadata");
        heif_seeds(out / "open_photo");
        webp_seeds(out / "open_photo");
        tiff_seeds(out / "open_photo");
        exif_seeds(out / "exif_caption");
        xmp_seeds(out / "xmp");
        color_seeds(out / "color_code");
        exif_patch_seeds(out / "exif_patch");
        icc_seeds(out / "icc_profile");
        xmp_iptc_seeds(out / "xmp_iptc");
        // Real camera samples are added only when samples_dir() returns a folder; without one, the
        // corpus holds only the generated seeds.
        if (const auto samples = samples_dir()) sample_seeds(*samples, out);
    } catch (const std::exception& e) {
        // Any failure, such as a folder that cannot be made or a write that fails, stops the whole
        // run with exit code 1, and later targets get no seeds.
        std::fprintf(stderr, "ovanta_fuzz_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
