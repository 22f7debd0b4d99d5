// TIFF through libtiff, reading from the bytes in memory (mapped, so that
// uncompressed data is read in place). libtiff reports errors through a
// handler and a failed return value; the handler keeps the first message.

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "colour/profile_conversion.h"
#include "core/byte_order.h"
#include "core/error.h"
#include "formats/format_reader.h"
#include "formats/tiff_directory.h"
#include "formats/tiff_metadata.h"

namespace ovanta {
namespace {

// No single buffer libtiff allocates for a photo comes near this; a damaged
// file declaring gigantic tables or strips is refused instead.
constexpr tmsize_t MAX_LIBTIFF_ALLOCATION = tmsize_t{1} << 30;
// A tile or scanline buffer of ours larger than this is refused likewise.
constexpr std::uint64_t MAX_BUFFER_BYTES = std::uint64_t{1} << 28;

struct Session {
    const std::uint8_t* data = nullptr;
    std::uint64_t size = 0;
    std::uint64_t position = 0;
    char message[512] = {};
    TIFF* tiff = nullptr;

    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() {
        if (tiff != nullptr) TIFFClose(tiff);
    }
};

Session& session_of(thandle_t handle) {
    return *static_cast<Session*>(handle);
}

tsize_t read_proc(thandle_t handle, tdata_t buffer, tsize_t count) {
    Session& s = session_of(handle);
    if (count <= 0 || s.position >= s.size) return 0;
    const std::uint64_t n =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(count), s.size - s.position);
    std::memcpy(buffer, s.data + s.position, static_cast<std::size_t>(n));
    s.position += n;
    return static_cast<tsize_t>(n);
}

tsize_t write_proc(thandle_t, tdata_t, tsize_t) {
    return -1;
}

toff_t seek_proc(thandle_t handle, toff_t offset, int whence) {
    Session& s = session_of(handle);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR) base = s.position;
    if (whence == SEEK_END) base = s.size;
    const std::uint64_t target = base + offset;
    if (target < base) return static_cast<toff_t>(-1);  // wrapped around
    s.position = target;
    return target;
}

int close_proc(thandle_t) {
    return 0;
}

toff_t size_proc(thandle_t handle) {
    return session_of(handle).size;
}

int map_proc(thandle_t handle, tdata_t* base, toff_t* size) {
    Session& s = session_of(handle);
    *base = const_cast<std::uint8_t*>(s.data);  // libtiff only reads it ("r" mode)
    *size = s.size;
    return 1;
}

void unmap_proc(thandle_t, tdata_t, toff_t) {}

int on_error(TIFF*, void* user, const char* module, const char* format, va_list arguments) {
    Session& s = *static_cast<Session*>(user);
    if (s.message[0] == '\0') {
        char text[sizeof s.message] = {};
        std::vsnprintf(text, sizeof text, format, arguments);
        if (module != nullptr && module[0] != '\0') {
            std::snprintf(s.message, sizeof s.message, "%s: %s", module, text);
        } else {
            std::snprintf(s.message, sizeof s.message, "%s", text);
        }
    }
    return 1;
}

int on_warning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// Whether the file ends before its header and first directory's entries do
// (classic TIFF; a BigTIFF, and a first directory that overlaps the header,
// are left to libtiff to judge).
bool first_directory_cut_short(const FileBytes& b) {
    if (b.size() < tiff::HEADER_SIZE) return true;
    const std::optional<tiff::Reader> reader = tiff::Reader::open(b);
    if (!reader || reader->first_directory_offset() < tiff::HEADER_SIZE) return false;
    const std::optional<tiff::Directory> first = reader->first_directory();
    return !first || !first->entries_complete();
}

void open_session(const PhotoFile& photo, Session& session) {
    if (first_directory_cut_short(photo.bytes)) header_truncated(photo, "TIFF");
    session.data = photo.bytes.data();
    session.size = photo.bytes.size();
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) throw Error(ErrorKind::out_of_memory, photo.path);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, MAX_LIBTIFF_ALLOCATION);
    TIFFOpenOptionsSetErrorHandlerExtR(options, on_error, &session);
    TIFFOpenOptionsSetWarningHandlerExtR(options, on_warning, &session);
    session.tiff = TIFFClientOpenExt("photo", "r", &session, read_proc, write_proc, seek_proc,
                                     close_proc, size_proc, map_proc, unmap_proc, options);
    TIFFOpenOptionsFree(options);
    if (session.tiff == nullptr) {
        throw Error(ErrorKind::corrupt, photo.path,
                    session.message[0] != '\0' ? session.message : "the TIFF file cannot be read");
    }
}

[[noreturn]] void fail(const PhotoFile& photo, const Session& session, ErrorKind kind,
                       const char* otherwise) {
    throw Error(kind, photo.path, session.message[0] != '\0' ? session.message : otherwise);
}

struct Fields {
    std::uint32_t width = 0, height = 0;
    std::uint16_t samples = 1, bits = 1, format = SAMPLEFORMAT_UINT;
    std::uint16_t photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG;
    std::uint16_t ink_set = INKSET_CMYK, compression = COMPRESSION_NONE;
    std::uint16_t extra_count = 0;
    bool has_photometric = false;
};

Fields fields_of(TIFF* tiff) {
    Fields f;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &f.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &f.height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &f.samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &f.bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &f.format);
    f.has_photometric = TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &f.photometric) != 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &f.planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &f.ink_set);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &f.compression);
    std::uint16_t* extra = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &f.extra_count, &extra);
    return f;
}

ColorModel color_model_of(const Fields& f) {
    if (f.photometric == PHOTOMETRIC_MINISBLACK || f.photometric == PHOTOMETRIC_MINISWHITE) {
        return ColorModel::grey;
    }
    if (f.photometric == PHOTOMETRIC_SEPARATED && f.ink_set == INKSET_CMYK &&
        f.samples >= 4 + f.extra_count) {
        return ColorModel::cmyk;
    }
    return ColorModel::rgb;
}

// How one row of samples becomes 8-bit RGB or RGBA pixels.
struct RowLayout {
    enum class Kind { grey, grey_inverted, rgb, cmyk } kind = Kind::rgb;
    int samples = 3;  // per pixel, as stored
    int bits = 8;     // 8 or 16
    int alpha = -1;   // sample index of the kept alpha, or -1
};

inline std::uint8_t to8(const std::uint8_t* row, std::size_t index, int bits) {
    if (bits == 8) return row[index];
    std::uint16_t v;
    std::memcpy(&v, row + 2 * index, 2);  // libtiff gives samples in native order
    return static_cast<std::uint8_t>((v * 255u + 32767u) / 65535u);
}

// Converts `count` pixels. CMYK goes through `conversion` (or plain ink
// arithmetic) from 8-bit ink gathered in `ink`.
void convert_row(const RowLayout& layout, const std::uint8_t* in, int count, std::uint8_t* out,
                 int channels, const CmykToSrgb* conversion, std::vector<std::uint8_t>& ink) {
    const int s = layout.samples;
    if (layout.kind == RowLayout::Kind::cmyk) {
        ink.resize(static_cast<std::size_t>(count) * 4);
        for (int x = 0; x < count; ++x) {
            for (int c = 0; c < 4; ++c)
                ink[4 * x + c] = to8(in, static_cast<std::size_t>(x) * s + c, layout.bits);
        }
        if (conversion != nullptr) {
            conversion->convert(ink.data(), out, count);
        } else {
            cmyk_to_rgb_by_ink(ink.data(), out, count, channels, false);
        }
        return;
    }
    for (int x = 0; x < count; ++x, out += channels) {
        const std::size_t base = static_cast<std::size_t>(x) * s;
        switch (layout.kind) {
            case RowLayout::Kind::grey:
                out[0] = out[1] = out[2] = to8(in, base, layout.bits);
                break;
            case RowLayout::Kind::grey_inverted:
                out[0] = out[1] = out[2] =
                    static_cast<std::uint8_t>(255 - to8(in, base, layout.bits));
                break;
            default:
                out[0] = to8(in, base, layout.bits);
                out[1] = to8(in, base + 1, layout.bits);
                out[2] = to8(in, base + 2, layout.bits);
                break;
        }
        if (channels == 4)
            out[3] = layout.alpha >= 0 ? to8(in, base + layout.alpha, layout.bits) : 255;
    }
}

// The layouts read directly: contiguous 8- or 16-bit unsigned samples of grey,
// RGB (JPEG-compressed YCbCr asked of libtiff as RGB) or CMYK.
std::optional<RowLayout> direct_layout(TIFF* tiff, const Fields& f, bool keep_alpha) {
    if (f.planar != PLANARCONFIG_CONTIG || (f.bits != 8 && f.bits != 16) ||
        (f.format != SAMPLEFORMAT_UINT && f.format != SAMPLEFORMAT_VOID) || !f.has_photometric) {
        return std::nullopt;
    }
    RowLayout layout;
    layout.samples = f.samples;
    layout.bits = f.bits;
    int colours = 0;
    switch (f.photometric) {
        case PHOTOMETRIC_MINISBLACK:
            layout.kind = RowLayout::Kind::grey;
            colours = 1;
            break;
        case PHOTOMETRIC_MINISWHITE:
            layout.kind = RowLayout::Kind::grey_inverted;
            colours = 1;
            break;
        case PHOTOMETRIC_RGB:
            layout.kind = RowLayout::Kind::rgb;
            colours = 3;
            break;
        case PHOTOMETRIC_YCBCR:
            if (f.compression != COMPRESSION_JPEG || f.bits != 8) return std::nullopt;
            TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
            layout.kind = RowLayout::Kind::rgb;
            colours = 3;
            break;
        case PHOTOMETRIC_SEPARATED:
            if (f.ink_set != INKSET_CMYK) return std::nullopt;
            layout.kind = RowLayout::Kind::cmyk;
            colours = 4;
            break;
        default:
            return std::nullopt;
    }
    if (f.samples < colours) return std::nullopt;
    if (keep_alpha && f.samples > colours && layout.kind != RowLayout::Kind::cmyk)
        layout.alpha = colours;
    return layout;
}

// The strips or tiles must lie inside the file; a file cut short shows here
// before any of its pixels is decoded.
void check_data_in_file(const PhotoFile& photo, TIFF* tiff) {
    const std::uint64_t size = photo.bytes.size();
    const std::uint32_t count =
        TIFFIsTiled(tiff) ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    for (std::uint32_t i = 0; i < count; ++i) {
        int failed = 0;
        const std::uint64_t offset = TIFFGetStrileOffsetWithErr(tiff, i, &failed);
        const std::uint64_t bytes = TIFFGetStrileByteCountWithErr(tiff, i, &failed);
        if (failed)
            throw Error(ErrorKind::corrupt, photo.path,
                        "the TIFF strip or tile table cannot be read");
        if (offset > size || bytes > size - offset) {
            throw Error(ErrorKind::truncated, photo.path,
                        "the image data runs past the end of the file");
        }
    }
}

void read_direct(const PhotoFile& photo, Session& session, const RowLayout& layout, Image& image,
                 const CmykToSrgb* conversion) {
    TIFF* tiff = session.tiff;
    const int channels = image.channels();
    std::vector<std::uint8_t> ink;
    const std::size_t pixel_bytes = static_cast<std::size_t>(layout.samples) * (layout.bits / 8);
    if (TIFFIsTiled(tiff)) {
        std::uint32_t tile_width = 0, tile_height = 0;
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tile_width);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tile_height);
        const std::uint64_t tile_bytes =
            static_cast<std::uint64_t>(tile_width) * tile_height * pixel_bytes;
        if (tile_width == 0 || tile_height == 0 || tile_bytes > MAX_BUFFER_BYTES ||
            static_cast<std::uint64_t>(TIFFTileSize64(tiff)) < tile_bytes) {
            throw Error(ErrorKind::corrupt, photo.path, "the TIFF tile size is impossible");
        }
        std::vector<std::uint8_t> tile(static_cast<std::size_t>(tile_bytes));
        for (std::uint32_t y0 = 0; y0 < static_cast<std::uint32_t>(image.height());
             y0 += tile_height) {
            for (std::uint32_t x0 = 0; x0 < static_cast<std::uint32_t>(image.width());
                 x0 += tile_width) {
                const ttile_t index = TIFFComputeTile(tiff, x0, y0, 0, 0);
                if (TIFFReadEncodedTile(tiff, index, tile.data(),
                                        static_cast<tmsize_t>(tile.size())) < 0) {
                    fail(photo, session, ErrorKind::corrupt, "a TIFF tile cannot be decoded");
                }
                const int columns =
                    static_cast<int>(std::min<std::uint32_t>(tile_width, image.width() - x0));
                const int rows =
                    static_cast<int>(std::min<std::uint32_t>(tile_height, image.height() - y0));
                for (int r = 0; r < rows; ++r) {
                    convert_row(
                        layout,
                        tile.data() + static_cast<std::size_t>(r) * tile_width * pixel_bytes,
                        columns, image.pixel(static_cast<int>(x0), static_cast<int>(y0) + r),
                        channels, conversion, ink);
                }
            }
        }
        return;
    }
    const std::uint64_t line_bytes = static_cast<std::uint64_t>(TIFFScanlineSize64(tiff));
    if (line_bytes < static_cast<std::uint64_t>(image.width()) * pixel_bytes ||
        line_bytes > MAX_BUFFER_BYTES) {
        throw Error(ErrorKind::corrupt, photo.path, "the TIFF row size is impossible");
    }
    std::vector<std::uint8_t> line(static_cast<std::size_t>(line_bytes));
    for (int y = 0; y < image.height(); ++y) {
        if (TIFFReadScanline(tiff, line.data(), static_cast<std::uint32_t>(y), 0) < 0) {
            fail(photo, session, ErrorKind::corrupt, "a TIFF row cannot be decoded");
        }
        convert_row(layout, line.data(), image.width(), image.row(y), channels, conversion, ink);
    }
}

// Everything else libtiff can show as RGBA: palette, bilevel, subsampled
// YCbCr, separate planes, CIE Lab, LogLuv.
void read_through_rgba(const PhotoFile& photo, Session& session, Image& image) {
    char words[1024] = {};
    if (!TIFFRGBAImageOK(session.tiff, words)) {
        throw Error(ErrorKind::unsupported_variant, photo.path, words);
    }
    TIFFRGBAImage reader;
    if (!TIFFRGBAImageBegin(&reader, session.tiff, 0, words)) {
        throw Error(ErrorKind::corrupt, photo.path, words);
    }
    // The file's own orientation, so that libtiff turns nothing: decode_photo
    // applies the orientation as it does for every format.
    reader.req_orientation = reader.orientation;
    std::vector<std::uint32_t> raster;
    try {
        raster.resize(static_cast<std::size_t>(image.width()) * image.height());
    } catch (const std::bad_alloc&) {
        TIFFRGBAImageEnd(&reader);
        throw;
    }
    const int ok =
        TIFFRGBAImageGet(&reader, raster.data(), static_cast<std::uint32_t>(image.width()),
                         static_cast<std::uint32_t>(image.height()));
    TIFFRGBAImageEnd(&reader);
    if (!ok) fail(photo, session, ErrorKind::corrupt, "the TIFF image cannot be decoded");
    const int channels = image.channels();
    for (int y = 0; y < image.height(); ++y) {
        const std::uint32_t* in = raster.data() + static_cast<std::size_t>(y) * image.width();
        std::uint8_t* out = image.row(y);
        for (int x = 0; x < image.width(); ++x, out += channels) {
            out[0] = static_cast<std::uint8_t>(TIFFGetR(in[x]));
            out[1] = static_cast<std::uint8_t>(TIFFGetG(in[x]));
            out[2] = static_cast<std::uint8_t>(TIFFGetB(in[x]));
            if (channels == 4) out[3] = static_cast<std::uint8_t>(TIFFGetA(in[x]));
        }
    }
}

// Whether `head` opens with a TIFF or BigTIFF header ("II" or "MM", then 42 or 43).
bool sniff(std::span<const std::uint8_t> head) {
    if (head.size() < 4) return false;
    const bool intel =
        head[0] == 'I' && head[1] == 'I' && head[3] == 0 && (head[2] == 42 || head[2] == 43);
    const bool motorola =
        head[0] == 'M' && head[1] == 'M' && head[2] == 0 && (head[3] == 42 || head[3] == 43);
    return intel || motorola;
}

// Fills the PhotoFile of a TIFF file from its first image without decoding
// any pixel: the size, the Orientation tag (applied to the pixels as EXIF's
// is), the colour model, and the metadata of read_tiff_metadata (the EXIF block
// made of the camera tags and the Exif and GPS sub-directories, XMP, the ICC
// profile, IPTC). Throws Error: truncated when the header or first directory
// runs past the end of the file, image_too_large, corrupt with libtiff's words.
void read_tiff_header(PhotoFile& photo) {
    Session session;
    open_session(photo, session);
    const Fields f = fields_of(session.tiff);
    photo.stored_width = f.width > 0x7FFFFFFF ? 0 : static_cast<int>(f.width);
    photo.stored_height = f.height > 0x7FFFFFFF ? 0 : static_cast<int>(f.height);
    check_stored_size(photo, "TIFF");
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(session.tiff, TIFFTAG_ORIENTATION, &orientation);
    photo.orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
    photo.color_model = color_model_of(f);
    TiffMetadata metadata = read_tiff_metadata(photo.bytes.span());
    photo.exif = std::move(metadata.exif);
    photo.xmp.assign(metadata.xmp.begin(), metadata.xmp.end());
    photo.icc_profile = std::move(metadata.icc_profile);
    photo.iptc = std::move(metadata.iptc);
}

// Decodes the first image, from strips or tiles and in every compression
// libtiff reads, to 8-bit RGB, or RGBA when keep_alpha: 8- and 16-bit RGB and
// grey (16 bits rounded to 8; min-is-white inverted; extra samples dropped
// unless kept as alpha), CMYK converted to sRGB through the embedded CMYK
// profile (plain ink arithmetic without a usable one); other layouts (palette, bilevel, subsampled
// YCbCr, separate planes) through libtiff's own RGBA reader. Throws Error: truncated when the image
// data runs past the end of the file, unsupported_variant for what libtiff
// cannot turn into RGB (floating-point samples, for one), corrupt otherwise,
// with libtiff's words.
Decoded decode(const PhotoFile& photo, const DecodeRequest& request) {
    const bool keep_alpha = request.keep_alpha;
    Session session;
    open_session(photo, session);
    const Fields f = fields_of(session.tiff);
    expect_header_size(photo, f.width, f.height);
    check_data_in_file(photo, session.tiff);
    Image image(static_cast<int>(f.width), static_cast<int>(f.height), keep_alpha ? 4 : 3);
    if (const std::optional<RowLayout> layout = direct_layout(session.tiff, f, keep_alpha)) {
        std::unique_ptr<CmykToSrgb> conversion;
        if (layout->kind == RowLayout::Kind::cmyk && !photo.icc_profile.empty()) {
            conversion = CmykToSrgb::create(photo.icc_profile, false, image.channels());
        }
        read_direct(photo, session, *layout, image, conversion.get());
    } else {
        read_through_rgba(photo, session, image);
    }
    return {std::move(image), photo.color_model == ColorModel::grey};
}

}  // namespace

const FormatReader TIFF_READER = {ImageFormat::tiff,   "TIFF", sniff, read_tiff_header,
                                  Upright::by_own_tag, decode};

}  // namespace ovanta
