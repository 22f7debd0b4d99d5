// What a framed JPEG carries of its photo's metadata, checked on the written
// file: colour profile, EXIF, XMP and IPTC read back (with Exiv2 where it
// matters), photos whose metadata does not fit the JPEG format failing with a
// message instead of losing part of it, and every sample photo's metadata
// surviving the round trip.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/error.h"
#include "formats/decode.h"
#include "formats/photo_file.h"
#include "formats/photoshop_iptc.h"
#include "framing/framed_file.h"
#include "tests/support/exiv2.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;

using Shorts = std::vector<std::uint16_t>;
using Bytes = std::vector<std::uint8_t>;

// Tag numbers for the IFD0 entries handed to make_exif_tiff.
constexpr std::uint16_t IMAGE_DESCRIPTION = 270;
constexpr std::uint16_t MAKE = 271;
constexpr std::uint16_t ORIENTATION = 274;

// A byte-wise substring search over the whole buffer, used to find text inside an EXIF block.
bool contains(const std::vector<std::uint8_t>& bytes, const std::string& text) {
    return std::string(bytes.begin(), bytes.end()).find(text) != std::string::npos;
}

// The markers of the segments between SOI and SOS, in order.
std::vector<int> header_markers(const Bytes& file) {
    std::vector<int> markers;
    // Starts past the two-byte SOI marker.
    std::size_t at = 2;
    // Each segment starts with 0xFF and its marker byte. The loop stops at SOS (0xDA), at a byte
    // that is not 0xFF, or when fewer than four bytes remain for marker and length.
    while (at + 4 <= file.size() && file[at] == 0xFF && file[at + 1] != 0xDA) {
        markers.push_back(file[at + 1]);
        // The big-endian length counts its own two bytes but not the marker, hence the extra 2: a
        // length of 16 moves the position forward 18 bytes.
        at += 2 + ((std::size_t{file[at + 2]} << 8) | file[at + 3]);
    }
    return markers;
}

int count_of(const std::vector<int>& markers, int marker) {
    return static_cast<int>(std::count(markers.begin(), markers.end(), marker));
}

// Declares the four prefixes that the packets below use, so the RDF parses.
const std::string XMP_NAMESPACES =
    "xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" "
    "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";

// Wraps the given RDF description in a complete XMP packet, with its header and trailer.
std::string xmp_packet(const std::string& description) {
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">" +
           description + "</rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

// Exiv2's key-to-text view of each metadata kind, plus the raw ICC profile bytes, which stay empty
// when there is none.
struct Exiv2Values {
    std::map<std::string, std::string> exif, xmp, iptc;
    Bytes icc;
};

Exiv2Values read_with_exiv2(const fs::path& path) {
    // Exiv2's XMP parser is initialised before any read.
    Exiv2::XmpParser::initialize();
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path.string());
    image->readMetadata();
    Exiv2Values values;
    for (const Exiv2::Exifdatum& d : image->exifData()) values.exif[d.key()] = d.value().toString();
    for (const Exiv2::Xmpdatum& d : image->xmpData()) values.xmp[d.key()] = d.value().toString();
    // IPTC keys can repeat, so each value is appended with a trailing ';', giving "a;b;" for two
    // values and "a;" for one.
    for (const Exiv2::Iptcdatum& d : image->iptcData())
        values.iptc[d.key()] += d.value().toString() + ";";
    if (image->iccProfileDefined()) {
        const Exiv2::DataBuf* icc = image->iccProfile();
        values.icc.assign(icc->pData_, icc->pData_ + icc->size_);
    }
    return values;
}

class FramedMetadataTest : public ::testing::Test {
protected:
    // Each test writes into its own fresh folder.
    void SetUp() override { dir_ = testing::fresh_temp_dir("framed-metadata"); }

    fs::path jpeg_photo(const std::string& name, std::vector<std::uint8_t> exif) {
        const fs::path path = dir_ / name;
        testing::JpegFixture fixture;
        fixture.exif = std::move(exif);
        testing::write_test_jpeg(path, testing::asymmetric_image(48, 32), fixture);
        return path;
    }

    fs::path dir_;
};

// A description that makes the block 65,520 bytes with `entries` entries in
// IFD0: it only just fits one segment as the camera wrote it.
std::string long_description(int entries) {
    // Each IFD entry takes 12 bytes, so shrinking the text by 12 per entry keeps the block at
    // 65,520 bytes whatever the entry count; with 2 entries the text is 65,480 characters.
    std::string text(65'504 - 12 * entries, 'd');
    // Distinct words at both ends let the later check see that the text came through whole, not
    // cut at either end.
    text.replace(0, 12, "first words ");
    text.replace(text.size() - 11, 11, " last words");
    return text;
}

TEST_F(FramedMetadataTest, ExifThatOutgrowsItsSegmentFailsThePhotoInsteadOfLosingTags) {
    struct Case {
        const char* name;
        std::vector<testing::TiffEntry> main;
        bool fits;
    };
    const Case cases[] = {
        // Setting Orientation 1 adds an entry, and the block no longer fits.
        {"no Orientation yet",
         {{IMAGE_DESCRIPTION, long_description(2)}, {MAKE, std::string("Q")}},
         false},
        // Orientation is changed where it stands: the block keeps its size.
        {"Orientation 6 already there",
         {{IMAGE_DESCRIPTION, long_description(3)},
          {MAKE, std::string("Q")},
          {ORIENTATION, Shorts{6}}},
         true},
    };
    for (const Case& c : cases) {
        const fs::path photo =
            jpeg_photo(std::string(c.name) + ".jpg", testing::make_exif_tiff(c.main));
        const fs::path destination = dir_ / (std::string(c.name) + "_framed.jpg");
        // In the failing case, make_framed_image must throw an Error that names the EXIF length
        // and must leave no output file; ADD_FAILURE marks the case if the call returns instead.
        if (!c.fits) {
            try {
                make_framed_image(photo, destination);
                ADD_FAILURE() << c.name << ": written although its EXIF cannot fit";
            } catch (const Error& error) {
                EXPECT_NE(std::string(error.what()).find("EXIF data is too long"),
                          std::string::npos)
                    << c.name << ": " << error.what();
            }
            EXPECT_FALSE(fs::exists(destination)) << c.name;
            continue;
        }
        make_framed_image(photo, destination);
        const PhotoFile written = open_photo(destination);
        // Orientation 6 is rewritten to 1 in place, and the description survives intact.
        EXPECT_EQ(exif_orientation(written.exif), 1) << c.name;
        EXPECT_TRUE(contains(written.exif, long_description(3))) << c.name;
    }
}

TEST_F(FramedMetadataTest, ProfileXmpAndIptcOfAJpegAreCarried) {
    const Bytes profile = testing::make_icc_profile(testing::TestProfile::adobe_rgb);
    testing::JpegFixture fixture;
    fixture.exif =
        testing::make_exif_tiff({{MAKE, std::string("Quorvel")}, {ORIENTATION, Shorts{6}}},
                                {{40962, Shorts{48}}, {40963, Shorts{32}}});
    fixture.xmp =
        xmp_packet("<rdf:Description rdf:about=\"\" " + XMP_NAMESPACES +
                   " xmp:Rating=\"4\" tiff:Orientation=\"6\" exif:PixelXDimension=\"48\">"
                   "<dc:subject><rdf:Bag><rdf:li>harbour</rdf:li></rdf:Bag></dc:subject>"
                   "<xmp:Thumbnails><rdf:Alt><rdf:li>thumb</rdf:li></rdf:Alt></xmp:Thumbnails>"
                   "</rdf:Description>");
    fixture.icc_profile = profile;
    fixture.icc_chunk_size = profile.size() / 2 + 1;  // two APP2 chunks
    fixture.segments = {{0xED, photoshop_app13_for_iptc(testing::iptc_byline_and_copyright())}};
    const fs::path photo = dir_ / "tagged.jpg";
    testing::write_test_jpeg(photo, testing::asymmetric_image(48, 32), fixture);
    const fs::path destination = dir_ / "tagged_framed.jpg";
    // The returned framed size is what the pixel dimension tags must now hold.
    const FramedPhoto framed = make_framed_image(photo, destination);

    const PhotoFile written = open_photo(destination);
    EXPECT_EQ(written.icc_profile, profile);
    EXPECT_EQ(written.iptc, testing::iptc_byline_and_copyright());
    const Exiv2Values values = read_with_exiv2(destination);
    EXPECT_EQ(values.icc, profile);
    // Orientation is reset to 1 in both EXIF and XMP and other values pass unchanged, while the
    // XMP thumbnails are dropped.
    EXPECT_EQ(values.exif.at("Exif.Image.Orientation"), "1");
    EXPECT_EQ(values.exif.at("Exif.Image.Make"), "Quorvel");
    EXPECT_EQ(values.exif.at("Exif.Photo.PixelXDimension"), std::to_string(framed.framed_width));
    EXPECT_EQ(values.exif.at("Exif.Photo.PixelYDimension"), std::to_string(framed.framed_height));
    EXPECT_EQ(values.xmp.at("Xmp.tiff.Orientation"), "1");
    EXPECT_EQ(values.xmp.at("Xmp.xmp.Rating"), "4");
    EXPECT_EQ(values.xmp.at("Xmp.dc.subject"), "harbour");
    EXPECT_EQ(values.xmp.at("Xmp.exif.PixelXDimension"), std::to_string(framed.framed_width));
    EXPECT_FALSE(values.xmp.contains("Xmp.xmp.Thumbnails"));
    EXPECT_EQ(values.iptc.at("Iptc.Application2.Byline"), "Ann Example;");
    EXPECT_EQ(values.iptc.at("Iptc.Application2.Copyright"), "(c) 2024 Ann Example;");
}

TEST_F(FramedMetadataTest, PngProfileExifAndXmpAreCarried) {
    testing::PngFixture fixture;
    // A palette PNG with EXIF, XMP and a profile; the framed JPEG must carry all three.
    fixture.kind = testing::PngKind::palette;
    fixture.exif =
        testing::make_exif_tiff({{MAKE, std::string("Quorvel")}, {ORIENTATION, Shorts{8}}});
    fixture.xmp = xmp_packet("<rdf:Description " + XMP_NAMESPACES +
                             "><tiff:Orientation>8</tiff:Orientation>"
                             "<dc:rights>(c) Ann</dc:rights></rdf:Description>");
    fixture.icc_profile = testing::make_icc_profile(testing::TestProfile::gamma18_rgb);
    const fs::path photo = dir_ / "indexed.png";
    testing::write_test_png(photo, testing::asymmetric_image(12, 9), fixture);
    const fs::path destination = dir_ / "indexed_framed.jpg";
    make_framed_image(photo, destination);

    const Exiv2Values values = read_with_exiv2(destination);
    EXPECT_EQ(values.icc, fixture.icc_profile);
    EXPECT_EQ(values.exif.at("Exif.Image.Orientation"), "1");
    EXPECT_EQ(values.exif.at("Exif.Image.Make"), "Quorvel");
    EXPECT_EQ(values.xmp.at("Xmp.tiff.Orientation"), "1");
    // Exiv2 reports dc:rights as a language alternative, hence the x-default prefix.
    EXPECT_EQ(values.xmp.at("Xmp.dc.rights"), "lang=\"x-default\" (c) Ann");
}

TEST_F(FramedMetadataTest, WhatTheFileCarriesBesidesTheExifSegment) {
    const Bytes adobe = testing::make_icc_profile(testing::TestProfile::adobe_rgb);
    // A valid profile padded far past one segment: split over three chunks.
    Bytes padded = adobe;
    // 150,000 bytes need three APP2 chunks, since one JPEG segment holds less than 64 KiB.
    padded.resize(150'000, 0);
    struct Case {
        const char* name;
        testing::JpegKind kind;
        Bytes profile;
        int app2_segments;
        Bytes carried;
    };
    // Each row gives the APP2 count and the profile that must come back. RGB keeps its profile,
    // while CMYK and grey photos converted through theirs, and a profile cut to 200 bytes, come
    // back with none.
    const Case cases[] = {
        {"no metadata at all", testing::JpegKind::rgb, {}, 0, {}},
        {"RGB with a profile", testing::JpegKind::rgb, adobe, 1, adobe},
        {"RGB with a profile longer than a segment", testing::JpegKind::rgb, padded, 3, padded},
        {"CMYK converted through its profile",
         testing::JpegKind::cmyk,
         testing::make_icc_profile(testing::TestProfile::cmyk),
         0,
         {}},
        {"grey converted through its profile",
         testing::JpegKind::grey,
         testing::make_icc_profile(testing::TestProfile::grey_gamma22),
         0,
         {}},
        {"malformed profile dropped",
         testing::JpegKind::rgb,
         Bytes(adobe.begin(), adobe.begin() + 200),
         0,
         {}},
    };
    for (const Case& c : cases) {
        testing::JpegFixture fixture;
        fixture.kind = c.kind;
        fixture.icc_profile = c.profile;
        const fs::path photo = dir_ / (std::string(c.name) + ".jpg");
        testing::write_test_jpeg(photo, testing::asymmetric_image(40, 30), fixture);
        const fs::path destination = dir_ / (std::string(c.name) + "_framed.jpg");
        make_framed_image(photo, destination);
        const std::vector<int> markers = header_markers(testing::read_bytes(destination));
        // Exactly one APP1 for EXIF and no APP13 or APP0 may appear, and EXIF must come first
        // after SOI.
        EXPECT_EQ(count_of(markers, 0xE1), 1) << c.name << ": only the EXIF APP1";
        EXPECT_EQ(count_of(markers, 0xE2), c.app2_segments) << c.name;
        EXPECT_EQ(count_of(markers, 0xED), 0) << c.name;
        EXPECT_EQ(count_of(markers, 0xE0), 0) << c.name;
        EXPECT_EQ(markers.front(), 0xE1) << c.name << ": EXIF right after SOI";
        EXPECT_EQ(open_photo(destination).icc_profile, c.carried) << c.name;
    }
}

TEST_F(FramedMetadataTest, IptcLongerThanASegmentFailsThePhoto) {
    Bytes record;
    // Datasets of 250 text bytes, each behind a five-byte header whose last byte holds that
    // length, are added until the record passes 70,000 bytes, more than one segment can hold.
    while (record.size() < 70'000) {
        const std::string text(250, 'k');
        record.insert(record.end(),
                      {0x1C, 0x02, 0x19, 0x00, static_cast<std::uint8_t>(text.size())});
        record.insert(record.end(), text.begin(), text.end());
    }
    // Photoshop spreads such resources over several APP13 segments.
    const Bytes resources = photoshop_app13_for_iptc(record);
    testing::JpegFixture fixture;
    // After the identifier, the resources are cut into 60,000-byte pieces, and each piece goes in
    // its own APP13 segment that repeats the identifier.
    for (std::size_t at = PHOTOSHOP_APP13_ID_SIZE; at < resources.size(); at += 60'000) {
        Bytes segment;
        for (std::size_t i = 0; i < PHOTOSHOP_APP13_ID_SIZE; ++i)
            segment.push_back(static_cast<std::uint8_t>(PHOTOSHOP_APP13_ID[i]));
        segment.insert(segment.end(), resources.begin() + static_cast<std::ptrdiff_t>(at),
                       resources.begin() +
                           static_cast<std::ptrdiff_t>(std::min(resources.size(), at + 60'000)));
        fixture.segments.push_back({0xED, segment});
    }
    const fs::path photo = dir_ / "keywords.jpg";
    testing::write_test_jpeg(photo, testing::asymmetric_image(16, 16), fixture);
    // Reading the source joins the pieces back into the full record, so the failure below comes
    // from writing, not from reading.
    ASSERT_EQ(open_photo(photo).iptc, record);
    const fs::path destination = dir_ / "keywords_framed.jpg";
    try {
        make_framed_image(photo, destination);
        ADD_FAILURE() << "written although its IPTC cannot fit";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("the IPTC data is too long"), std::string::npos)
            << error.what();
    }
    // The failed photo leaves no partial file behind.
    EXPECT_FALSE(fs::exists(destination));
}

// Every EXIF, maker-note, XMP and IPTC value of each sample photo reads back
// the same from its framed file, except what framing changes.
TEST_F(FramedMetadataTest, SamplePhotosKeepEveryValueThroughTheFrame) {
    const auto samples = testing::samples_dir();
    // The test is skipped when no sample folder is configured.
    if (!samples) GTEST_SKIP() << "OVANTA_SAMPLES_DIR is not set";
    // These are the keys framing rewrites or drops: orientation, pixel dimensions and thumbnail
    // data, each checked separately below.
    const auto changed_exif = [](const std::string& key) {
        return key == "Exif.Image.Orientation" || key == "Exif.Photo.PixelXDimension" ||
               key == "Exif.Photo.PixelYDimension" || key.rfind("Exif.Thumbnail.", 0) == 0;
    };
    const auto changed_xmp = [](const std::string& key) {
        return key == "Xmp.tiff.Orientation" || key == "Xmp.exif.PixelXDimension" ||
               key == "Xmp.exif.PixelYDimension" || key == "Xmp.tiff.ImageWidth" ||
               key == "Xmp.tiff.ImageLength" || key.rfind("Xmp.xmp.Thumbnails", 0) == 0;
    };
    int checked = 0;
    int maker_note_values = 0;
    for (const auto& entry : fs::directory_iterator(*samples)) {
        const std::string name = entry.path().filename().string();
        const fs::path destination = dir_ / (entry.path().stem().string() + "_framed.jpg");
        const FramedPhoto framed = make_framed_image(entry.path(), destination);
        const Exiv2Values before = read_with_exiv2(entry.path());
        const Exiv2Values after = read_with_exiv2(destination);

        for (const auto& [key, value] : before.exif) {
            if (changed_exif(key)) continue;
            // Keys read as Exif.<group>.<tag>, so the group starts after the five characters of
            // "Exif.".
            const std::string group = key.substr(5, key.find('.', 5) - 5);
            // Any group other than Image, Photo, GPSInfo, Iop and MakerNote is counted as a
            // maker-note value that Exiv2 decoded.
            maker_note_values += group != "Image" && group != "Photo" && group != "GPSInfo" &&
                                 group != "Iop" && group != "MakerNote";
            const auto found = after.exif.find(key);
            if (found == after.exif.end()) {
                ADD_FAILURE() << name << ": lost " << key;
            } else {
                EXPECT_EQ(found->second, value) << name << ": " << key;
            }
        }
        // No key may appear that the source lacked, except an Orientation that framing adds, and
        // no thumbnail tag may survive.
        for (const auto& [key, value] : after.exif) {
            EXPECT_TRUE(before.exif.contains(key) || key == "Exif.Image.Orientation")
                << name << ": added " << key;
            EXPECT_NE(key.rfind("Exif.Thumbnail.", 0), 0u) << name << ": kept " << key;
        }
        EXPECT_EQ(after.exif.at("Exif.Image.Orientation"), "1") << name;
        // Pixel dimensions are checked only when the source had them.
        if (before.exif.contains("Exif.Photo.PixelXDimension")) {
            EXPECT_EQ(after.exif.at("Exif.Photo.PixelXDimension"),
                      std::to_string(framed.framed_width))
                << name;
            EXPECT_EQ(after.exif.at("Exif.Photo.PixelYDimension"),
                      std::to_string(framed.framed_height))
                << name;
        }
        for (const auto& [key, value] : before.xmp) {
            if (changed_xmp(key)) continue;
            const auto found = after.xmp.find(key);
            EXPECT_TRUE(found != after.xmp.end() && found->second == value) << name << ": " << key;
        }
        if (before.xmp.contains("Xmp.tiff.Orientation")) {
            EXPECT_EQ(after.xmp.at("Xmp.tiff.Orientation"), "1") << name;
        }
        // IPTC must match exactly, and so must the ICC bytes.
        EXPECT_EQ(after.iptc, before.iptc) << name;
        EXPECT_EQ(after.icc, before.icc)
            << name << ": the profile of an RGB photo goes along unchanged";
        ++checked;
    }
    EXPECT_GT(checked, 0);
    // More than 100 such values shows that the maker notes were really parsed, not absent from
    // both files.
    EXPECT_GT(maker_note_values, 100) << "the samples' maker notes were not read";
}

}  // namespace
}  // namespace ovanta
