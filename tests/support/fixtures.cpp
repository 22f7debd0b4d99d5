/*
 * Builds test fixtures: per-process scratch folders, a patterned image, raw file reading and
 * writing, and encoders that turn plain option structs into JPEG and PNG files, little-endian EXIF
 * TIFF blocks, an IPTC record and ICC profiles. The EXIF path sizes each directory with ifd_size
 * before write_ifd lays it out, so the offsets put into IFD0 point where the later directories
 * really land. The JPEG and PNG writers build the whole file in memory through libjpeg or libpng
 * and only then pass it to write_bytes. Both turn RGB into grey through fixture_grey, so grey
 * fixtures of either format hold the same values.
 */
#include "tests/support/fixtures.h"

#include <lcms2.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>

#if defined(_WIN32)
#include <process.h>
// Lets fresh_temp_dir use one spelling of the process id call on Windows and POSIX alike.
#define getpid _getpid
#else
#include <unistd.h>
#endif
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on

#include "formats/decode.h"
#include "formats/photo_file.h"

namespace ovanta::testing {

std::filesystem::path fresh_temp_dir(std::string_view name) {
    const char* root = std::getenv("OVANTA_TEST_TMP");
    // An unset or empty OVANTA_TEST_TMP both fall back to a folder under the system temp
    // directory.
    std::filesystem::path base = root != nullptr && *root != '\0'
                                     ? std::filesystem::path(root)
                                     : std::filesystem::temp_directory_path() / "ovanta-tests";
    // CTest runs every case as its own process, several at once: the process
    // id keeps cases of one fixture out of each other's folders.
    const std::filesystem::path dir =
        base / (std::string(name) + "-" + std::to_string(static_cast<long>(getpid())));
    // Removing first means a folder left by an earlier run that had the same process id starts out
    // empty instead of holding old files.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::optional<std::filesystem::path> samples_dir() {
    const char* dir = std::getenv("OVANTA_SAMPLES_DIR");
    // Returns nothing when the variable is unset, empty or names something that is not a
    // directory, so callers can skip sample-based tests with one check.
    if (dir == nullptr || *dir == '\0' || !std::filesystem::is_directory(dir)) return std::nullopt;
    return std::filesystem::path(dir);
}

Image asymmetric_image(int width, int height, int channels) {
    Image image(width, height, channels);
    // Red ramps along x, green along y, and blue is bright only in the top-left third, so any
    // flip, rotation or transpose changes the pixels at known spots; the image needs at least
    // three channels.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            // The max(1, ...) keeps a one-pixel-wide image from dividing by zero; with width 5, x
            // = 2 gives 2*255/4 = 127 and x = 4 gives 255.
            p[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1));
            p[2] = static_cast<std::uint8_t>((x < width / 3 && y < height / 3) ? 255 : 40);
            // Alpha stays between 192 and 255 and repeats every 64 steps along the diagonals, so
            // it is never fully transparent.
            if (channels == 4) p[3] = static_cast<std::uint8_t>(255 - (x + y) % 64);
        }
    }
    return image;
}

void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // The stream state is checked after the write, so a folder that cannot be opened and a short
    // write both end in the same exception.
    if (!out) throw std::runtime_error("cannot write fixture " + path.string());
}

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    // Reads the whole file; an empty file gives an empty vector rather than an error.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool decodes_completely(const std::filesystem::path& path) {
    try {
        // True only when decoding returns a non-empty image; any std::exception from opening or
        // decoding counts as not decodable.
        return !decode_photo(open_photo(path)).empty();
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<std::uint8_t> png_chunk(std::string_view type, const std::vector<std::uint8_t>& data) {
    // Layout is 4 bytes length, 4 bytes type, the data, then 4 bytes CRC; for 3 data bytes the
    // chunk is 15 bytes with the CRC at offset 11.
    std::vector<std::uint8_t> chunk(12 + data.size());
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        chunk[at] = static_cast<std::uint8_t>(v >> 24);
        chunk[at + 1] = static_cast<std::uint8_t>(v >> 16);
        chunk[at + 2] = static_cast<std::uint8_t>(v >> 8);
        chunk[at + 3] = static_cast<std::uint8_t>(v);
    };
    // PNG stores the length big-endian and counts only the data, not the type or CRC.
    put32(0, static_cast<std::uint32_t>(data.size()));
    std::memcpy(&chunk[4], type.data(), 4);
    if (!data.empty()) std::memcpy(&chunk[8], data.data(), data.size());
    // The CRC covers the type and the data but not the length, so it starts at offset 4 and spans
    // 4 + data.size() bytes; type must hold at least 4 characters.
    const uLong crc = crc32(0L, &chunk[4], static_cast<uInt>(4 + data.size()));
    put32(8 + data.size(), static_cast<std::uint32_t>(crc));
    return chunk;
}

std::uint8_t fixture_grey(const std::uint8_t* rgb) {
    // Weighted sum whose weights add to 1000; the +500 rounds to nearest, so white (255, 255, 255)
    // gives (1000*255 + 500)/1000 = 255.
    return static_cast<std::uint8_t>((299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2] + 500) / 1000);
}

// ---------------------------------------------------------------- EXIF (TIFF)

namespace {

constexpr std::uint16_t TAG_EXIF_IFD = 34665;
constexpr std::uint16_t TAG_GPS_IFD = 34853;

// One entry's TIFF field type, element count and little-endian value bytes, before they are split
// into inline or out-of-line storage.
struct EncodedValue {
    std::uint16_t type;
    std::uint32_t count;
    std::vector<std::uint8_t> bytes;
};

// Little-endian, matching the "II" byte order that make_exif_tiff writes into the header.
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

EncodedValue encode(const TiffEntry& entry) {
    EncodedValue v{};
    // The variant's alternative picks the field type; text is the only case whose count exceeds
    // its visible length, by the terminating NUL.
    if (const auto* shorts = std::get_if<std::vector<std::uint16_t>>(&entry.value)) {
        v.type = 3;
        v.count = static_cast<std::uint32_t>(shorts->size());
        for (auto s : *shorts) put16(v.bytes, s);
    } else if (const auto* longs = std::get_if<std::vector<std::uint32_t>>(&entry.value)) {
        v.type = 4;
        v.count = static_cast<std::uint32_t>(longs->size());
        for (auto l : *longs) put32(v.bytes, l);
    } else if (const auto* rationals = std::get_if<std::vector<TiffRational>>(&entry.value)) {
        v.type = 5;
        v.count = static_cast<std::uint32_t>(rationals->size());
        for (auto r : *rationals) {
            put32(v.bytes, r.numerator);
            put32(v.bytes, r.denominator);
        }
    } else {
        // Any other alternative is taken as text; std::get throws bad_variant_access if the
        // variant holds something else.
        const auto& text = std::get<std::string>(entry.value);
        v.type = 2;
        v.count = static_cast<std::uint32_t>(text.size() + 1);
        v.bytes.assign(text.begin(), text.end());
        v.bytes.push_back(0);
    }
    return v;
}

std::size_t ifd_size(const std::vector<TiffEntry>& entries) {
    // Count field, 12 bytes per entry and the 4-byte next-directory offset, plus each value too
    // large to sit in its entry; e.g. two entries, one with a 5-byte text, give 2 + 24 + 4 + 6 =
    // 36.
    std::size_t size = 2 + 12 * entries.size() + 4;
    for (const auto& e : entries) {
        const std::size_t n = encode(e).bytes.size();
        // Values of 4 bytes or fewer live inside the entry; larger ones are rounded up to an even
        // length here exactly as write_ifd pads them, or later offsets would drift.
        if (n > 4) size += (n + 1) & ~std::size_t{1};
    }
    return size;
}

// Appends one directory at out.size(); its out-of-line values follow it.
void write_ifd(std::vector<std::uint8_t>& out, std::vector<TiffEntry> entries) {
    // Entries are written in ascending tag order; stable_sort keeps duplicate tags in the order
    // the caller gave them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
    const std::size_t start = out.size();
    // Out-of-line values start right after the fixed part of the directory, and the offsets
    // written are positions within out, so out must begin at the TIFF header for them to be right.
    std::size_t data_at = start + 2 + 12 * entries.size() + 4;
    std::vector<std::uint8_t> data;
    put16(out, static_cast<std::uint16_t>(entries.size()));
    for (const auto& e : entries) {
        EncodedValue v = encode(e);
        put16(out, e.tag);
        put16(out, v.type);
        put32(out, v.count);
        if (v.bytes.size() <= 4) {
            // Small values are padded with zeros to fill the 4-byte value field of the entry.
            v.bytes.resize(4, 0);
            out.insert(out.end(), v.bytes.begin(), v.bytes.end());
        } else {
            put32(out, static_cast<std::uint32_t>(data_at + data.size()));
            data.insert(data.end(), v.bytes.begin(), v.bytes.end());
            // Each out-of-line value is padded to an even length so the next one begins on a word
            // boundary, as ifd_size assumes.
            if (data.size() % 2 != 0) data.push_back(0);
        }
    }
    put32(out, 0);  // no next directory
    out.insert(out.end(), data.begin(), data.end());
}

}  // namespace

std::vector<std::uint8_t> make_exif_tiff(const std::vector<TiffEntry>& main,
                                         const std::vector<TiffEntry>& exif,
                                         const std::vector<TiffEntry>& gps) {
    // IFD0 is copied because pointer entries are added and rewritten without touching the caller's
    // list.
    std::vector<TiffEntry> ifd0 = main;
    // Pointer entries first with placeholder offsets, so the sizes are known.
    if (!exif.empty()) ifd0.push_back({TAG_EXIF_IFD, std::vector<std::uint32_t>{0}});
    // A single LONG fits inline, so replacing the placeholder later cannot change the size of IFD0
    // computed just below.
    if (!gps.empty()) ifd0.push_back({TAG_GPS_IFD, std::vector<std::uint32_t>{0}});
    // The 8-byte header comes first; e.g. IFD0 with three inline entries plus the Exif pointer is
    // 2 + 48 + 4 = 54 bytes, so the Exif directory starts at 62.
    const std::size_t exif_at = 8 + ifd_size(ifd0);
    // The GPS directory follows the Exif one when that exists, or directly follows IFD0 otherwise.
    const std::size_t gps_at = exif_at + (exif.empty() ? 0 : ifd_size(exif));
    for (auto& e : ifd0) {
        if (e.tag == TAG_EXIF_IFD && !exif.empty())
            e.value = std::vector<std::uint32_t>{static_cast<std::uint32_t>(exif_at)};
        if (e.tag == TAG_GPS_IFD && !gps.empty())
            e.value = std::vector<std::uint32_t>{static_cast<std::uint32_t>(gps_at)};
    }
    // Little-endian header with the value 42, followed by the offset of IFD0, which is 8, right
    // after the header.
    std::vector<std::uint8_t> out = {'I', 'I', 42, 0};
    put32(out, 8);
    // Directories are appended in the same order their offsets were computed: IFD0, then Exif,
    // then GPS.
    write_ifd(out, ifd0);
    if (!exif.empty()) write_ifd(out, exif);
    if (!gps.empty()) write_ifd(out, gps);
    return out;
}

// ---------------------------------------------------------------- JPEG

void write_test_jpeg(const std::filesystem::path& path, const Image& rgb,
                     const JpegFixture& options) {
    // Every kind, grey and ink ones included, reads three bytes per pixel from the source image.
    if (rgb.channels() != 3) throw std::invalid_argument("write_test_jpeg needs an RGB image");
    const int width = rgb.width();
    const bool grey = options.kind == JpegKind::grey;
    const bool ink = options.kind == JpegKind::cmyk || options.kind == JpegKind::ycck;

    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // The standard error manager ends the program on a libjpeg error instead of returning, so
    // nothing below checks for failure.
    cinfo.err = jpeg_std_error(&errors);  // fixtures are well formed: a failure exits
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    // Grey takes one component, both ink kinds take four, and the rest take RGB.
    cinfo.input_components = grey ? 1 : ink ? 4 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : ink ? JCS_CMYK : JCS_RGB;
    // Defaults come first because jpeg_set_defaults overwrites the colour space, quality and
    // marker settings set after it.
    jpeg_set_defaults(&cinfo);  // CMYK input gets an Adobe marker
    // For YCCK the input stays CMYK; only the stored colour space changes.
    if (options.kind == JpegKind::ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
    const bool plain_ink = ink && !options.plain_cmyk.empty();
    // With caller-supplied ink values no Adobe marker is written, leaving the stored ink without
    // the marker that the inverted conversion below assumes.
    if (plain_ink) cinfo.write_Adobe_marker = FALSE;
    if (options.kind == JpegKind::progressive) jpeg_simple_progression(&cinfo);
    // TRUE limits the quantisation tables to baseline values.
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // Markers can only be written after jpeg_start_compress and before the first scanline, so
    // every metadata segment goes here.
    if (!options.exif.empty()) {
        // The EXIF segment is the Exif identifier followed by two zero bytes, then the TIFF block.
        std::vector<std::uint8_t> app1 = {'E', 'x', 'i', 'f', 0, 0};
        app1.insert(app1.end(), options.exif.begin(), options.exif.end());
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, app1.data(), static_cast<unsigned>(app1.size()));
    }
    if (!options.xmp.empty()) {
        const char header[] = "http://ns.adobe.com/xap/1.0/";
        std::vector<std::uint8_t> app1(header, header + sizeof header);  // with its NUL
        app1.insert(app1.end(), options.xmp.begin(), options.xmp.end());
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, app1.data(), static_cast<unsigned>(app1.size()));
    }
    // The profile is split across APP2 segments, each tagged with its 1-based sequence number and
    // the total count; 1000 bytes with a chunk size of 400 give 3 segments of 400, 400 and 200
    // bytes.
    if (!options.icc_profile.empty()) {
        const std::size_t per_chunk = options.icc_chunk_size;
        const std::size_t count = (options.icc_profile.size() + per_chunk - 1) / per_chunk;
        for (std::size_t i = 0; i < count; ++i) {
            const char id[] = "ICC_PROFILE";
            // sizeof includes the NUL, which ends the identifier inside the segment.
            std::vector<std::uint8_t> app2(id, id + sizeof id);
            app2.push_back(static_cast<std::uint8_t>(i + 1));
            app2.push_back(static_cast<std::uint8_t>(count));
            const std::size_t end = std::min(options.icc_profile.size(), (i + 1) * per_chunk);
            app2.insert(app2.end(),
                        options.icc_profile.begin() + static_cast<std::ptrdiff_t>(i * per_chunk),
                        options.icc_profile.begin() + static_cast<std::ptrdiff_t>(end));
            jpeg_write_marker(&cinfo, JPEG_APP0 + 2, app2.data(),
                              static_cast<unsigned>(app2.size()));
        }
    }
    // Extra segments are written after the EXIF, XMP and ICC ones, in the order the caller listed
    // them.
    for (const JpegSegment& segment : options.segments) {
        jpeg_write_marker(&cinfo, segment.marker, segment.payload.data(),
                          static_cast<unsigned>(segment.payload.size()));
    }
    // Sized for four bytes per pixel, the widest layout; grey and RGB rows use only the front of
    // it.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        const std::uint8_t* src = rgb.row(static_cast<int>(cinfo.next_scanline));
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = src + x * 3;
            if (grey) {
                row[x] = fixture_grey(p);
            } else if (plain_ink) {
                const std::size_t at =
                    (static_cast<std::size_t>(cinfo.next_scanline) * width + x) * 4;
                // Caller ink is read as four bytes per pixel in row order from plain_cmyk; .at()
                // throws std::out_of_range if it is shorter than the image needs.
                std::memcpy(&row[x * 4], &options.plain_cmyk.at(at), 4);
            } else if (ink) {
                // Adobe's inverted ink: decoding multiplies each stored value by
                // the stored black, so R = Cs * Ks / 255.
                const int maxc = std::max({p[0], p[1], p[2]});
                // E.g. pixel (200, 100, 0): the maximum is 200, stored values become 255, (25500 +
                // 100)/200 = 128 and 0, with black 200; decoding gives 200, about 100 and 0.
                for (int c = 0; c < 3; ++c) {
                    row[x * 4 + c] =
                        maxc == 0 ? 0 : static_cast<std::uint8_t>((p[c] * 255 + maxc / 2) / maxc);
                }
                row[x * 4 + 3] = static_cast<std::uint8_t>(maxc);
            } else {
                std::memcpy(&row[x * 3], p, 3);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The bytes are copied out before the compressor is destroyed; the memory buffer made by
    // jpeg_mem_dest is the caller's to free.
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    write_bytes(path, bytes);
}

// ---------------------------------------------------------------- PNG

namespace {

// libpng's write callback: appends each piece of output to the vector passed as the I/O pointer.
void append_to_vector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// There is nothing to flush when writing to memory.
void no_flush(png_structp) {}

// Attaches whichever of ICC profile, EXIF and XMP the options hold to the given info struct; which
// struct it is decides whether the chunks land before or after the image data.
void set_metadata(png_structp png, png_infop info, const PngFixture& options) {
    if (!options.icc_profile.empty()) {
        png_set_iCCP(png, info, "test profile", PNG_COMPRESSION_TYPE_BASE,
                     options.icc_profile.data(),
                     static_cast<png_uint_32>(options.icc_profile.size()));
    }
    if (!options.exif.empty()) {
        png_set_eXIf_1(png, info, static_cast<png_uint_32>(options.exif.size()),
                       const_cast<png_bytep>(options.exif.data()));
    }
    if (!options.xmp.empty()) {
        png_text text{};
        // Static because png_text takes a non-const char pointer, which a string literal cannot
        // give.
        static char keyword[] = "XML:com.adobe.xmp";
        text.key = keyword;
        text.text = const_cast<char*>(options.xmp.c_str());
        switch (options.xmp_chunk) {
            case PngTextChunk::text:
                text.compression = PNG_TEXT_COMPRESSION_NONE;
                break;
            case PngTextChunk::ztxt:
                text.compression = PNG_TEXT_COMPRESSION_zTXt;
                break;
            case PngTextChunk::itxt:
                text.compression = PNG_ITXT_COMPRESSION_NONE;
                break;
            case PngTextChunk::itxt_compressed:
                text.compression = PNG_ITXT_COMPRESSION_zTXt;
                break;
        }
        // In libpng the iTXt compression codes are the ones at or above PNG_ITXT_COMPRESSION_NONE,
        // and iTXt text uses itxt_length while tEXt and zTXt use text_length.
        if (text.compression >= PNG_ITXT_COMPRESSION_NONE) {
            text.itxt_length = options.xmp.size();
        } else {
            text.text_length = options.xmp.size();
        }
        // png_set_text stores the entry in info, so the local png_text can go out of scope once it
        // returns.
        png_set_text(png, info, &text, 1);
    }
}

}  // namespace

void write_test_png(const std::filesystem::path& path, const Image& image,
                    const PngFixture& options) {
    const int width = image.width();
    const int height = image.height();
    const int channels = image.channels();
    // Images without an alpha channel read as fully opaque.
    const auto alpha_of = [&](const std::uint8_t* p) -> std::uint8_t {
        return channels == 4 ? p[3] : 255;
    };

    // RGB at 8 bits is the starting point; each kind changes only what differs from it.
    int color_type = PNG_COLOR_TYPE_RGB;
    int bit_depth = 8;
    int out_channels = 3;
    switch (options.kind) {
        case PngKind::rgb:
            break;
        case PngKind::rgba:
            color_type = PNG_COLOR_TYPE_RGB_ALPHA;
            out_channels = 4;
            break;
        case PngKind::grey:
            color_type = PNG_COLOR_TYPE_GRAY;
            out_channels = 1;
            break;
        case PngKind::grey_alpha:
            color_type = PNG_COLOR_TYPE_GRAY_ALPHA;
            out_channels = 2;
            break;
        case PngKind::palette:
        case PngKind::palette_trns:
            color_type = PNG_COLOR_TYPE_PALETTE;
            out_channels = 1;
            break;
        case PngKind::rgb16:
            bit_depth = 16;
            out_channels = 3;
            break;
    }

    std::vector<png_color> palette;
    std::vector<png_byte> palette_alpha;
    std::map<std::uint32_t, int> index_of;
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        auto& row = rows[y];
        // Two bytes per sample at 16 bits, so an rgb16 row holds width * 6 bytes.
        row.resize(static_cast<std::size_t>(width) * out_channels * (bit_depth / 8));
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = image.pixel(x, y);
            switch (options.kind) {
                case PngKind::rgb:
                    std::memcpy(&row[x * 3], p, 3);
                    break;
                case PngKind::rgba:
                    std::memcpy(&row[x * 4], p, 3);
                    row[x * 4 + 3] = alpha_of(p);
                    break;
                case PngKind::grey:
                    row[x] = fixture_grey(p);
                    break;
                case PngKind::grey_alpha:
                    row[x * 2] = fixture_grey(p);
                    row[x * 2 + 1] = alpha_of(p);
                    break;
                case PngKind::palette:
                case PngKind::palette_trns: {
                    // Plain palettes force alpha to 255, so colours that differ only in alpha
                    // share one index.
                    const std::uint8_t a =
                        options.kind == PngKind::palette_trns ? alpha_of(p) : 255;
                    const std::uint32_t key =
                        (std::uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | a;
                    // A colour seen before keeps its first index; only a new colour gets the next
                    // free slot.
                    auto [it, added] = index_of.emplace(key, static_cast<int>(palette.size()));
                    if (added) {
                        // The 257th distinct colour throws before anything is written, since a
                        // palette index is one byte.
                        if (palette.size() == 256)
                            throw std::invalid_argument("more than 256 colours for a palette PNG");
                        palette.push_back(png_color{p[0], p[1], p[2]});
                        palette_alpha.push_back(a);
                    }
                    row[x] = static_cast<std::uint8_t>(it->second);
                    break;
                }
                case PngKind::rgb16:
                    for (int c = 0; c < 3; ++c) {  // v * 257 scales back to v exactly
                        row[x * 6 + c * 2] = p[c];
                        // Each byte is written twice, which equals v * 257; e.g. 200 becomes
                        // 0xC8C8, which is 51400.
                        row[x * 6 + c * 2 + 1] = p[c];
                    }
                    break;
            }
        }
    }

    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // A second info struct holds the chunks that png_write_end puts after the image data.
    png_infop info = png_create_info_struct(png);
    png_infop end_info = png_create_info_struct(png);
    // Output goes to the vector instead of a FILE, so the file on disk is written in one go at the
    // end.
    png_set_write_fn(png, &bytes, append_to_vector, no_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 bit_depth, color_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (color_type == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (options.kind == PngKind::palette_trns) {
            // tRNS holds one alpha per palette entry, in the same order as PLTE.
            png_set_tRNS(png, info, palette_alpha.data(), static_cast<int>(palette_alpha.size()),
                         nullptr);
        }
    }
    if (!options.icc_profile.empty() && options.metadata_after_pixels) {
        // A profile belongs before the image data even when the rest follows it.
        PngFixture profile_only;
        profile_only.icc_profile = options.icc_profile;
        set_metadata(png, info, profile_only);
        PngFixture rest = options;
        rest.icc_profile.clear();
        set_metadata(png, end_info, rest);
    } else {
        // Without a profile to split off, all the metadata goes to one side, chosen by
        // metadata_after_pixels.
        set_metadata(png, options.metadata_after_pixels ? end_info : info, options);
    }
    png_write_info(png, info);
    for (auto& row : rows) png_write_row(png, row.data());
    // Passing nullptr writes just the end chunk, which is why end_info only matters when metadata
    // follows the pixels.
    png_write_end(png, options.metadata_after_pixels ? end_info : nullptr);
    png_destroy_info_struct(png, &end_info);
    png_destroy_write_struct(&png, &info);
    write_bytes(path, bytes);
}

// ---------------------------------------------------------------- IPTC

std::vector<std::uint8_t> iptc_byline_and_copyright() {
    // The fixed bytes at the start form the record version dataset.
    std::vector<std::uint8_t> record = {0x1C, 0x02, 0x00, 0x00,
                                        0x02, 0x00, 0x04};  // record version 4
    for (const auto& [dataset, text] : {std::pair{0x50, std::string("Ann Example")},
                                        std::pair{0x74, std::string("(c) 2024 Ann Example")}}) {
        // Each dataset is a marker, record number, dataset number and a two-byte big-endian
        // length; the high byte is 0, so each text must stay under 256 bytes.
        record.insert(record.end(), {0x1C, 0x02, static_cast<std::uint8_t>(dataset), 0,
                                     static_cast<std::uint8_t>(text.size())});
        record.insert(record.end(), text.begin(), text.end());
    }
    return record;
}

// ---------------------------------------------------------------- ICC

namespace {

// Takes ownership of the profile: the first save call only asks for the size, the second fills the
// buffer, then the profile is closed.
std::vector<std::uint8_t> saved(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<std::uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// Writes the text as the profile's description under the en/US locale.
void describe(cmsHPROFILE profile, const char* text) {
    cmsMLU* description = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(description, "en", "US", text);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, description);
    cmsMLUfree(description);
}

cmsHPROFILE rgb_profile(const cmsCIExyYTRIPLE& primaries, double gamma, const char* name) {
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    // One tone curve is used for all three channels.
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    describe(profile, name);
    return profile;
}

// CMYK ink (0..65535, 0 = none) to Lab, by plain subtractive arithmetic in
// sRGB.
int ink_to_lab(const cmsUInt16Number in[], cmsUInt16Number out[], void* srgb_to_lab) {
    double rgb[3];
    const double k = in[3] / 65535.0;
    // E.g. full cyan and no black: red becomes (1 - 1) * 1 = 0 while green and blue stay 1.
    for (int c = 0; c < 3; ++c) rgb[c] = (1.0 - in[c] / 65535.0) * (1.0 - k);
    cmsCIELab lab;
    cmsDoTransform(static_cast<cmsHTRANSFORM>(srgb_to_lab), rgb, &lab, 1);
    cmsFloat2LabEncoded(out, &lab);
    // Returning TRUE lets the sampler go on to the next node.
    return TRUE;
}

}  // namespace

// Builds the profile of the requested kind in memory and returns its serialised bytes; every case
// goes through saved, which also closes the profile.
std::vector<std::uint8_t> make_icc_profile(TestProfile kind) {
    switch (kind) {
        case TestProfile::srgb: {
            cmsHPROFILE profile = cmsCreate_sRGBProfile();
            return saved(profile);
        }
        case TestProfile::adobe_rgb:
            return saved(rgb_profile({{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}}, 2.2,
                                     "Test Adobe RGB (1998)"));
        case TestProfile::gamma18_rgb:
            return saved(rgb_profile({{0.63, 0.34, 1.0}, {0.295, 0.605, 1.0}, {0.155, 0.077, 1.0}},
                                     1.8, "Test RGB gamma 1.8"));
        case TestProfile::grey_gamma22: {
            cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
            cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
            cmsFreeToneCurve(curve);
            describe(profile, "Test grey gamma 2.2");
            return saved(profile);
        }
        case TestProfile::cmyk: {
            cmsHPROFILE srgb = cmsCreate_sRGBProfile();
            cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
            // Converts doubles from sRGB to Lab; ink_to_lab uses it for every grid node.
            cmsHTRANSFORM srgb_to_lab = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL,
                                                           INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
            cmsCloseProfile(srgb);
            cmsCloseProfile(lab);
            cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
            cmsSetProfileVersion(profile, 4.3);
            cmsSetDeviceClass(profile, cmsSigOutputClass);
            cmsSetColorSpace(profile, cmsSigCmykData);
            cmsSetPCS(profile, cmsSigLabData);
            cmsSetHeaderRenderingIntent(profile, INTENT_RELATIVE_COLORIMETRIC);
            // Four ink channels in and three Lab values out.
            cmsPipeline* table = cmsPipelineAlloc(nullptr, 4, 3);
            // A grid of 7 points per ink channel, 7^4 = 2401 nodes, each filled by ink_to_lab.
            cmsStage* grid = cmsStageAllocCLut16bit(nullptr, 7, 4, 3, nullptr);
            // The sampling runs now, while srgb_to_lab still exists; the transform is deleted only
            // after the table is built.
            cmsStageSampleCLut16bit(grid, ink_to_lab, srgb_to_lab, 0);
            // Identity curves around the grid: the form a v4 AToB table takes.
            cmsPipelineInsertStage(table, cmsAT_BEGIN,
                                   cmsStageAllocToneCurves(nullptr, 4, nullptr));
            cmsPipelineInsertStage(table, cmsAT_END, grid);
            cmsPipelineInsertStage(table, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
            cmsWriteTag(profile, cmsSigAToB0Tag, table);
            // The same table serves both perceptual and relative colorimetric rendering.
            cmsWriteTag(profile, cmsSigAToB1Tag, table);
            cmsPipelineFree(table);
            cmsDeleteTransform(srgb_to_lab);
            cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
            describe(profile, "Test CMYK ink");
            return saved(profile);
        }
    }
    // Reached only for a value outside the enumerators handled above, which gives an empty
    // profile.
    return {};
}

}  // namespace ovanta::testing
