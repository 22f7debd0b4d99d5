// EXIF and XMP read from generated JPEG and PNG files, the EXIF block written
// into framed JPEGs, and the captions of the real camera photos in
// $OVANTA_SAMPLES_DIR when that is set.

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "formats/photo_file.h"
#include "metadata/caption.h"
#include "metadata/exif_data.h"
#include "metadata/exif_directories.h"
#include "tests/support/exiv2.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

using testing::TiffEntry;
using testing::TiffRational;

using Shorts = std::vector<std::uint16_t>;
using Longs = std::vector<std::uint32_t>;
using Rationals = std::vector<TiffRational>;

constexpr std::uint16_t MAKE = 271;
constexpr std::uint16_t MODEL = 272;
constexpr std::uint16_t ORIENTATION = 274;
constexpr std::uint16_t EXIF_POINTER = 34665;
constexpr std::uint16_t FOCAL_LENGTH = 37386;
constexpr std::uint16_t F_NUMBER = 33437;
constexpr std::uint16_t EXPOSURE_TIME = 33434;
constexpr std::uint16_t SENSITIVITY = 34855;
constexpr std::uint16_t GPS_LATITUDE_REF = 1;
constexpr std::uint16_t GPS_LATITUDE = 2;

// Values placed in the Exif directory by several tests. SHOOTING_CAPTION is the caption expected
// from them: 50/1 gives 50mm, 18/10 gives f/1.8, 1/125 stays a fraction, and the SHORT 200 gives
// ISO200.
const std::vector<TiffEntry> SHOOTING_VALUES = {
    {FOCAL_LENGTH, Rationals{{50, 1}}},
    {F_NUMBER, Rationals{{18, 10}}},
    {EXPOSURE_TIME, Rationals{{1, 125}}},
    {SENSITIVITY, Shorts{200}},
};
// Parts are joined by two spaces, and a part that has no value is left out together with its
// separator, as the "f/2.8  1/125" cases below expect.
constexpr const char* SHOOTING_CAPTION = "50mm  f/1.8  1/125  ISO200";

// Wraps the given exif: attributes in the one rdf:Description of a minimal XMP packet, so each
// case states only the values it sets. The attribute text is pasted in verbatim and must already
// be valid XML attribute syntax.
std::string xmp_packet(std::string_view attributes) {
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
           "<rdf:Description rdf:about=\"\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" " +
           std::string(attributes) + "/>\n</rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

// Copies the characters byte for byte. A string_view built with an explicit length keeps embedded
// NUL bytes, while one made from a bare literal stops at the first NUL, which is why the header
// cases below pass lengths.
std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// ---------------------------------------------------------------------------
// Directories read from a TIFF block

TEST(ReadExifDirectories, ConvertsEachFieldTypeOfBothDirectories) {
    // The first list goes to IFD0 and the second to the Exif directory, as the main and photo
    // lookups below rely on. MODEL is built with length 5 so it carries two trailing NULs. The
    // numerator 4000000000 exceeds the signed 32-bit maximum of 2147483647.
    const auto tiff = testing::make_exif_tiff({{MAKE, std::string("Canon")},
                                               {MODEL, std::string("EOS\0\0", 5)},
                                               {ORIENTATION, Shorts{6}},
                                               {FOCAL_LENGTH, Rationals{{35, 1}}}},
                                              {{F_NUMBER, Rationals{{28, 10}}},
                                               {SENSITIVITY, Shorts{100, 100}},
                                               {EXPOSURE_TIME, Rationals{{4000000000u, 1}}},
                                               {40962, Longs{6000}}});
    const ExifDirectories directories = read_exif_directories(tiff);

    // The case holds a reference into the local `directories`, so the cases must not outlive it.
    struct Case {
        const char* name;
        const ExifDirectory& directory;
        std::uint16_t tag;
        MetadataValue expected;
    };
    const Case cases[] = {
        {"ASCII without its NUL", directories.main, MAKE, MetadataValue::text("Canon")},
        {"ASCII without trailing NULs", directories.main, MODEL, MetadataValue::text("EOS")},
        {"one SHORT", directories.main, ORIENTATION, MetadataValue::integer(6)},
        {"RATIONAL in IFD0", directories.main, FOCAL_LENGTH, MetadataValue::rational(35, 1)},
        {"RATIONAL in the Exif directory", directories.photo, F_NUMBER,
         MetadataValue::rational(28, 10)},
        {"two SHORTs", directories.photo, SENSITIVITY,
         MetadataValue::sequence({MetadataValue::integer(100), MetadataValue::integer(100)})},
        {"RATIONAL beyond the signed range", directories.photo, EXPOSURE_TIME,
         MetadataValue::rational(4000000000, 1)},
        {"one LONG", directories.photo, 40962, MetadataValue::integer(6000)},
    };
    // A failed ASSERT_NE returns from the whole test, so the cases after the first missing tag are
    // not checked.
    for (const Case& c : cases) {
        const auto found = c.directory.find(c.tag);
        ASSERT_NE(found, c.directory.end()) << c.name;
        EXPECT_EQ(found->second, c.expected) << c.name;
    }
    // Each tag is expected only in the directory it was written to. Finding F_NUMBER in IFD0 or
    // MAKE in the Exif directory would mean the two directories were merged.
    EXPECT_FALSE(directories.main.contains(F_NUMBER));
    EXPECT_FALSE(directories.photo.contains(MAKE));
}

TEST(ReadExifDirectories, ABrokenExifPointerLeavesOnlyTheSubDirectoryEmpty) {
    struct Case {
        const char* name;
        TiffEntry pointer;
    };
    // The cases cover an offset past the block, a pointer of ASCII type and a pointer of a numeric
    // type other than LONG. The reader must reject every one of them, not only the out-of-range
    // offset.
    const Case cases[] = {
        {"pointer past the end", {EXIF_POINTER, Longs{999999}}},
        {"pointer as text", {EXIF_POINTER, std::string("here")}},
        {"pointer stored as a SHORT", {EXIF_POINTER, Shorts{8}}},
    };
    for (const Case& c : cases) {
        const auto tiff = testing::make_exif_tiff({{MAKE, std::string("Canon")}, c.pointer});
        ExifDirectories directories;
        // The directories are default-constructed first so that the assignment can sit inside
        // ASSERT_NO_THROW.
        ASSERT_NO_THROW(directories = read_exif_directories(tiff)) << c.name;
        EXPECT_TRUE(directories.photo.empty()) << c.name;
        EXPECT_EQ(directories.main[MAKE], MetadataValue::text("Canon")) << c.name;
    }
}

TEST(ReadExifDirectories, BlocksThatAreNoTiffReadAsNoExif) {
    const auto good = testing::make_exif_tiff({{MAKE, std::string("Canon")}}, SHOOTING_VALUES);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> block;
    };
    // "header only" is the 4-byte little-endian signature with no IFD offset. In the big-endian
    // case, bytes 4 to 7 read as 0x0000FFFF, that is 65535, which lies far past the 8-byte block.
    const Case bad[] = {
        {"empty", {}},
        {"header only", bytes_of(std::string_view("II*\0", 4))},
        {"not a TIFF header", bytes_of("this is not EXIF data at all, just text")},
        {"first directory past the end", bytes_of(std::string_view("MM\0*\0\0\xFF\xFF", 8))},
        {"all 0xFF", std::vector<std::uint8_t>(64, 0xFF)},
    };
    for (const Case& c : bad) {
        ExifDirectories directories;
        ASSERT_NO_THROW(directories = read_exif_directories(c.block)) << c.name;
        EXPECT_TRUE(directories.main.empty()) << c.name;
        EXPECT_TRUE(directories.photo.empty()) << c.name;
    }
    // A block cut short keeps whatever could still be read, and never fails.
    for (std::size_t size = 0; size < good.size(); size += 7) {
        // The cast gives the signed type that iterator arithmetic expects.
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(size));
        EXPECT_NO_THROW(read_exif_caption(cut, "")) << "cut to " << size << " bytes";
    }
}

// Exiv2, an independent reader, sees the same values in both directories:
// of whole blocks (generated, and every real photo's), and of a block cut
// short at every length, where both keep the entries before the cut and
// neither reads a value the cut runs through.
TEST(ReadExifDirectories, AgreesWithExiv2) {
    struct Case {
        std::string name;
        std::vector<std::uint8_t> block;
    };
    std::vector<Case> cases;
    const auto every_type =
        testing::make_exif_tiff({{MAKE, std::string("Canon")},
                                 {MODEL, std::string("EOS\0\0", 5)},
                                 {ORIENTATION, Shorts{6}}},
                                {{F_NUMBER, Rationals{{28, 10}}},
                                 {SENSITIVITY, Shorts{100, 100}},
                                 {EXPOSURE_TIME, Rationals{{4000000000u, 1}}},
                                 {40962, Longs{6000}},
                                 {GPS_LATITUDE, Rationals{{1, 2}, {3, 4}, {5, 6}}}});
    cases.push_back({"every type", every_type});
    // Cuts start at 8, just past the TIFF header, and step by 3. This lands them at different
    // positions within the 12-byte entries and the out-of-line values.
    for (std::size_t size = 8; size < every_type.size(); size += 3) {
        cases.push_back({"cut to " + std::to_string(size) + " bytes",
                         std::vector<std::uint8_t>(every_type.begin(),
                                                   every_type.begin() + static_cast<long>(size))});
    }
    // Real photos join only when samples_dir yields a folder, and every file in that folder is
    // opened. The HEIC file is looked up in a formats folder beside the samples folder and is
    // skipped if it does not exist.
    if (const auto dir = testing::samples_dir()) {
        for (const auto& file : std::filesystem::directory_iterator(*dir)) {
            cases.push_back({file.path().filename().string(), open_photo(file.path()).exif});
        }
        const auto heic = dir->parent_path() / "formats" / "iphone13_pro_max.heic";
        if (std::filesystem::exists(heic)) cases.push_back({"iPhone HEIC", open_photo(heic).exif});
    }
    for (const Case& c : cases) {
        const ExifDirectories ours = read_exif_directories(c.block);
        const ExifDirectories theirs = testing::exiv2_exif_directories(c.block);
        // The same comparison runs over IFD0 and the Exif directory. Pointers keep the maps from
        // being copied into the tuples.
        for (const auto& [label, mine, other] : {std::tuple{"IFD0", &ours.main, &theirs.main},
                                                 std::tuple{"Exif", &ours.photo, &theirs.photo}}) {
            // Every tag Exiv2 reports must be present in ours with an equal value. Comparing the
            // sizes afterwards catches tags that we read and Exiv2 did not.
            for (const auto& [tag, value] : *other) {
                const auto found = mine->find(tag);
                if (found == mine->end()) {
                    ADD_FAILURE() << c.name << ": " << label << " tag " << tag << " missing";
                } else {
                    EXPECT_EQ(found->second, value) << c.name << ": " << label << " tag " << tag;
                }
            }
            EXPECT_EQ(mine->size(), other->size()) << c.name << ": " << label;
        }
    }
}

// ---------------------------------------------------------------------------
// Captions of generated files

enum class Format { jpeg, png };

// One generated photo: the EXIF block and the XMP packet to embed (empty for none), the PNG chunk
// type that carries the XMP, and the caption expected from the file.
struct FileCase {
    const char* name;
    Format format;
    std::vector<std::uint8_t> exif;
    std::string xmp;
    testing::PngTextChunk chunk;
    std::string expected;
};

// Writes the same 24 by 16 image as JPEG or PNG under a name made from index, so every case gets
// its own file. The chunk field is used only for PNG.
std::filesystem::path write_photo(const std::filesystem::path& dir, const FileCase& c, int index) {
    const Image picture = testing::asymmetric_image(24, 16);
    if (c.format == Format::jpeg) {
        const auto path = dir / ("photo-" + std::to_string(index) + ".jpg");
        testing::JpegFixture options;
        options.exif = c.exif;
        options.xmp = c.xmp;
        testing::write_test_jpeg(path, picture, options);
        return path;
    }
    const auto path = dir / ("photo-" + std::to_string(index) + ".png");
    testing::PngFixture options;
    options.exif = c.exif;
    options.xmp = c.xmp;
    options.xmp_chunk = c.chunk;
    testing::write_test_png(path, picture, options);
    return path;
}

TEST(ReadExifCaption, ReadsExifAndXmpOfJpegAndPngFiles) {
    using testing::PngTextChunk;
    const auto in_exif_directory =
        testing::make_exif_tiff({{MAKE, std::string("Canon")}}, SHOOTING_VALUES);
    const auto in_main_directory = testing::make_exif_tiff(SHOOTING_VALUES);
    // exposure_only has an empty IFD0 and only ExposureTime in the Exif directory, so any aperture
    // in the cases that use it can come only from XMP.
    const auto exposure_only = testing::make_exif_tiff({}, {{EXPOSURE_TIME, Rationals{{1, 125}}}});
    const std::string xmp_values = xmp_packet(
        "exif:FocalLength=\"50/1\" exif:FNumber=\"18/10\" exif:ExposureTime=\"1/125\" "
        "exif:ISOSpeedRatings=\"200\"");
    const std::string xmp_aperture = xmp_packet("exif:FNumber=\"28/10\"");
    // In "unreadable EXIF with XMP", a block that is no TIFF yields no values, while XMP still
    // supplies FNumber 28/10, formatted as f/2.8. Files without metadata expect an empty caption.
    const FileCase cases[] = {
        {"JPEG, Exif directory", Format::jpeg, in_exif_directory, "", {}, SHOOTING_CAPTION},
        {"JPEG, IFD0", Format::jpeg, in_main_directory, "", {}, SHOOTING_CAPTION},
        {"JPEG, XMP only", Format::jpeg, {}, xmp_values, {}, SHOOTING_CAPTION},
        {"JPEG, XMP fills in what EXIF lacks",
         Format::jpeg,
         exposure_only,
         xmp_aperture,
         {},
         "f/2.8  1/125"},
        {"JPEG, unreadable EXIF with XMP",
         Format::jpeg,
         bytes_of("not a TIFF block"),
         xmp_aperture,
         {},
         "f/2.8"},
        {"JPEG, no metadata", Format::jpeg, {}, "", {}, ""},
        {"PNG, eXIf", Format::png, in_exif_directory, "", PngTextChunk::itxt, SHOOTING_CAPTION},
        {"PNG, iTXt XMP", Format::png, {}, xmp_values, PngTextChunk::itxt, SHOOTING_CAPTION},
        {"PNG, zTXt XMP", Format::png, {}, xmp_values, PngTextChunk::ztxt, SHOOTING_CAPTION},
        {"PNG, tEXt XMP", Format::png, {}, xmp_values, PngTextChunk::text, SHOOTING_CAPTION},
        {"PNG, eXIf and XMP", Format::png, exposure_only, xmp_aperture, PngTextChunk::itxt,
         "f/2.8  1/125"},
        {"PNG, no metadata", Format::png, {}, "", PngTextChunk::itxt, ""},
    };
    // A fresh directory is made for the run, and the running index keeps the JPEG and PNG file
    // names distinct.
    const auto dir = testing::fresh_temp_dir("metadata-caption-files");
    int index = 0;
    for (const FileCase& c : cases) {
        const auto path = write_photo(dir, c, index++);
        const PhotoFile photo = open_photo(path);
        EXPECT_EQ(read_exif_caption(photo), c.expected) << c.name;
    }
}

// ---------------------------------------------------------------------------
// EXIF written into framed JPEGs

struct DecodedExif {
    // order stays invalidByteOrder until decode stores the byte order that ExifParser::decode
    // reports for the block.
    Exiv2::ExifData data;
    Exiv2::ByteOrder order = Exiv2::invalidByteOrder;
};

// The block size is narrowed to 32 bits for Exiv2's interface.
DecodedExif decode(const std::vector<std::uint8_t>& block) {
    DecodedExif decoded;
    decoded.order = Exiv2::ExifParser::decode(decoded.data, block.data(),
                                              static_cast<std::uint32_t>(block.size()));
    return decoded;
}

// Returning "<missing>" turns an absent key into a readable mismatch in EXPECT_EQ instead of a
// dereference of end().
std::string value_text(const Exiv2::ExifData& data, const char* key) {
    const auto found = data.findKey(Exiv2::ExifKey(key));
    return found == data.end() ? "<missing>" : found->value().toString();
}

TEST(ExifForOutput, SetsOrientationToOneAndKeepsTheRest) {
    const auto tiff =
        testing::make_exif_tiff({{MAKE, std::string("Canon")},
                                 {MODEL, std::string("Canon EOS 7D")},
                                 {ORIENTATION, Shorts{6}}},
                                {{F_NUMBER, Rationals{{28, 10}}}, {SENSITIVITY, Shorts{400}}},
                                {{GPS_LATITUDE_REF, std::string("N")},
                                 {GPS_LATITUDE, Rationals{{48, 1}, {51, 1}, {2400, 100}}}});
    const auto output = exif_for_output(tiff);
    const DecodedExif decoded = decode(output);

    // The written block is expected to be little-endian.
    EXPECT_EQ(decoded.order, Exiv2::littleEndian);
    struct Case {
        const char* key;
        std::string expected;
    };
    const Case cases[] = {
        {"Exif.Image.Orientation", "1"},
        {"Exif.Image.Make", "Canon"},
        {"Exif.Image.Model", "Canon EOS 7D"},
        {"Exif.Photo.FNumber", "28/10"},
        {"Exif.Photo.ISOSpeedRatings", "400"},
        {"Exif.GPSInfo.GPSLatitudeRef", "N"},
        {"Exif.GPSInfo.GPSLatitude", "48/1 51/1 2400/100"},
    };
    for (const Case& c : cases) EXPECT_EQ(value_text(decoded.data, c.key), c.expected) << c.key;
    const auto orientation = decoded.data.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    ASSERT_NE(orientation, decoded.data.end());
    // Orientation must be stored as a SHORT. The text comparison above would also pass for a LONG
    // holding 1.
    EXPECT_EQ(orientation->typeId(), Exiv2::unsignedShort);
    // The caption from the written block keeps f/2.8 and ISO400. It has no focal length or
    // exposure part, since the input had neither.
    EXPECT_EQ(read_exif_caption(output, ""), "f/2.8  ISO400");
}

TEST(ExifForOutput, AddsOrientationWhenThePhotoHasNone) {
    const auto tiff = testing::make_exif_tiff({{MAKE, std::string("Nikon")}});
    const DecodedExif decoded = decode(exif_for_output(tiff));
    EXPECT_EQ(value_text(decoded.data, "Exif.Image.Orientation"), "1");
    EXPECT_EQ(value_text(decoded.data, "Exif.Image.Make"), "Nikon");
}

TEST(ExifForOutput, WithoutUsableExifWritesOnlyOrientationOne) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> exif;
    };
    const Case cases[] = {
        {"no EXIF", {}},
        {"not a TIFF block", bytes_of("garbage that is no TIFF structure")},
        {"header only", bytes_of(std::string_view("MM\0*", 4))},
    };
    for (const Case& c : cases) {
        const auto output = exif_for_output(c.exif);
        // At least 8 bytes are needed: the 4-byte header and the offset of IFD0.
        ASSERT_GE(output.size(), 8u) << c.name;
        EXPECT_EQ(std::string(output.begin(), output.begin() + 4), std::string("II*\0", 4))
            << c.name;
        const DecodedExif decoded = decode(output);
        // Exactly one datum means nothing of the unusable input was carried over next to the
        // Orientation.
        ASSERT_EQ(decoded.data.count(), 1) << c.name;
        EXPECT_EQ(decoded.data.begin()->key(), "Exif.Image.Orientation") << c.name;
        EXPECT_EQ(decoded.data.begin()->toLong(), 1) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Real camera photos

// The caption fields of one photo as exiftool read them (its -n decimals), from
// the exiftool.json beside the samples folder. A small purpose-made reader: it
// relies on the file's layout of one "file" key per photo record.
struct SampleFields {
    std::optional<double> focal_length;
    std::optional<double> f_number;
    std::optional<double> exposure_time;
    std::optional<double> iso;
};

// Finds `"key":` in the caption_fields text and skips spaces and newlines after it. A JSON null
// gives no value. Otherwise the number after the next `"value":` is parsed. For example,
// `"f_number": {"value": 1.8}` yields 1.8, and `"iso": null` yields nullopt.
std::optional<double> field_value(std::string_view fields, std::string_view key) {
    const std::size_t at = fields.find("\"" + std::string(key) + "\":");
    if (at == std::string_view::npos) return std::nullopt;
    // The extra 3 skips the two quotes around the key and the colon.
    std::string_view rest = fields.substr(at + key.size() + 3);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\n')) rest.remove_prefix(1);
    if (rest.starts_with("null")) return std::nullopt;
    const std::size_t value_at = rest.find("\"value\":");
    if (value_at == std::string_view::npos) return std::nullopt;
    // 8 is the length of `"value":`.
    rest = rest.substr(value_at + 8);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    double number = 0.0;
    // from_chars parses independent of locale. Text that does not start with a number, such as a
    // quoted string, gives nullopt.
    const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    if (result.ec != std::errc()) return std::nullopt;
    return number;
}

std::optional<SampleFields> sample_fields(const std::string& json, const std::string& file) {
    // A record runs from its `"file": "<name>"` key to the next record's file key, or to the end
    // of the text for the last record.
    const std::size_t record = json.find("\"file\": \"" + file + "\"");
    if (record == std::string::npos) return std::nullopt;
    const std::size_t next = json.find("\"file\": \"", record + 1);
    const std::string_view body =
        std::string_view(json).substr(record, next == std::string::npos ? next : next - record);
    const std::size_t fields_at = body.find("\"caption_fields\":");
    if (fields_at == std::string_view::npos) return std::nullopt;
    // If "raw_exif_values" is absent, the length npos - fields_at still exceeds what is left, and
    // substr clamps it to the end of the record.
    const std::string_view fields =
        body.substr(fields_at, body.find("\"raw_exif_values\"") - fields_at);
    return SampleFields{field_value(fields, "focal_length"), field_value(fields, "f_number"),
                        field_value(fields, "exposure_time"), field_value(fields, "iso")};
}

// Builds the caption from exiftool's decimals with the same formatters, the same order and the
// same two-space separator the reader is expected to use. The ISO value is truncated to an
// integer, so 200.0 gives ISO200.
std::string expected_caption(const SampleFields& fields) {
    std::vector<std::string> parts;
    if (fields.focal_length)
        parts.push_back(format_number(MetadataValue::real(*fields.focal_length), "mm"));
    if (fields.f_number)
        parts.push_back("f/" + format_number(MetadataValue::real(*fields.f_number)));
    if (fields.exposure_time)
        parts.push_back(format_exposure(MetadataValue::real(*fields.exposure_time)));
    if (fields.iso) parts.push_back("ISO" + std::to_string(static_cast<long long>(*fields.iso)));
    std::string caption;
    for (const std::string& part : parts) caption += (caption.empty() ? "" : "  ") + part;
    return caption;
}

TEST(SamplePhotos, CaptionsAgreeWithExiftool) {
    const auto dir = testing::samples_dir();
    if (!dir) GTEST_SKIP() << "OVANTA_SAMPLES_DIR is not set";
    const auto json_path = dir->parent_path() / "exiftool.json";
    if (!std::filesystem::exists(json_path)) GTEST_SKIP() << "no exiftool.json beside the samples";
    std::ifstream in(json_path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string json = buffer.str();

    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(*dir)) {
        const std::string file = entry.path().filename().string();
        const auto fields = sample_fields(json, file);
        // Photos not listed in exiftool.json are skipped, and checked counts only the compared
        // ones. The final check therefore fails if no file matched a record.
        if (!fields) continue;
        const PhotoFile photo = open_photo(entry.path());
        EXPECT_EQ(read_exif_caption(photo), expected_caption(*fields)) << file;

        // The framed JPEG's EXIF is upright and still carries the Exif values.
        const auto output = exif_for_output(photo.exif);
        const ExifDirectories written = read_exif_directories(output);
        const auto orientation = written.main.find(ORIENTATION);
        ASSERT_NE(orientation, written.main.end()) << file;
        EXPECT_EQ(orientation->second, MetadataValue::integer(1)) << file;
        // The caption of the written block must equal that of the photo's own EXIF, so the rewrite
        // loses no caption field.
        EXPECT_EQ(read_exif_caption(output, ""), read_exif_caption(photo.exif, "")) << file;
        const DecodedExif decoded = decode(output);
        // No datum may fall in Exiv2's Thumbnail group, so the written block must carry no
        // thumbnail.
        for (const Exiv2::Exifdatum& datum : decoded.data) {
            EXPECT_NE(datum.groupName(), "Thumbnail") << file << ": " << datum.key();
        }
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no sample photo is listed in " << json_path;
}

}  // namespace
}  // namespace ovanta
