// JPEG: the marker segments up to the frame header read by Ovanta itself
// (size, colour model, the metadata segments), the pixels through
// libjpeg-turbo's libjpeg API.
//
// libjpeg reports errors through a callback that must not return. Throwing a
// C++ exception through the library is not allowed, so the callback longjmps
// back into one of two small functions (start_decode, read_pixels) that hold
// only trivially destructible locals; the C++ side turns the recorded text
// into an Error afterwards.

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "colour/profile_conversion.h"
#include "core/byte_order.h"
#include "core/error.h"
#include "formats/decode.h"
#include "formats/format_reader.h"
#include "formats/jpeg_metadata_segments.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace ovanta {
namespace {

enum class Stage { header, pixels };

struct JpegSession {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    std::jmp_buf jump;
    Stage stage = Stage::header;
    bool created = false;
    bool saw_eof = false;
    char message[JMSG_LENGTH_MAX] = {};
    char eof_message[JMSG_LENGTH_MAX] = {};
    ErrorKind kind = ErrorKind::corrupt;  // what `message` reports
};

// What a libjpeg error code tells the photographer: most codes mean damaged
// data, a few a file that is sound but of a kind we cannot read.
ErrorKind kind_of_error(int code) {
    switch (code) {
        case JERR_BAD_PRECISION:
        case JERR_NOTIMPL:
        case JERR_CONVERSION_NOTIMPL:
            return ErrorKind::unsupported_variant;
        case JERR_IMAGE_TOO_BIG:
            return ErrorKind::image_too_large;
        case JERR_OUT_OF_MEMORY:
            return ErrorKind::out_of_memory;
        case JERR_INPUT_EOF:
        case JERR_INPUT_EMPTY:
            return ErrorKind::truncated;
        default:
            return ErrorKind::corrupt;
    }
}

JpegSession& session_of(j_common_ptr cinfo) {
    return *static_cast<JpegSession*>(cinfo->client_data);
}

[[noreturn]] void on_error(j_common_ptr cinfo) {
    JpegSession& s = session_of(cinfo);
    (*cinfo->err->format_message)(cinfo, s.message);
    s.kind = kind_of_error(cinfo->err->msg_code);
    std::longjmp(s.jump, 1);
}

// Warnings (level -1) about the image data mean damaged pixels: libjpeg would
// fill the rest of the picture with grey, so they fail the decode. Running out
// of data is only recorded the first time, because a file that merely lacks
// its end marker makes the decoder look past the last byte once too (and then
// finds the end marker libjpeg substitutes). A real truncation is confirmed by
// what follows: the "premature end of data segment" warning when entropy-coded
// bits are missing, or a second attempt to read when a marker segment between
// progressive scans was cut. A progressive file cut exactly between two scans
// is a complete image of fewer scans and cannot be told from a missing marker.
void on_message(j_common_ptr cinfo, int level) {
    if (level >= 0) return;  // trace messages
    JpegSession& s = session_of(cinfo);
    const int code = cinfo->err->msg_code;
    if (s.stage == Stage::header) {
        // Odd markers (unknown JFIF revision, bad ICC chunk) do not harm pixels.
        if (code != JWRN_JPEG_EOF) return;
        (*cinfo->err->format_message)(cinfo, s.message);
        s.kind = ErrorKind::truncated;
        std::longjmp(s.jump, 1);
    }
    if (code == JWRN_JPEG_EOF && !s.saw_eof) {
        (*cinfo->err->format_message)(cinfo, s.eof_message);
        s.saw_eof = true;
        return;
    }
    // Stray bytes just before the end marker follow complete image data.
    if (code == JWRN_EXTRANEOUS_DATA && cinfo->err->msg_parm.i[1] == 0xD9) return;
    if (s.saw_eof) {
        std::memcpy(s.message, s.eof_message, sizeof s.message);
        s.kind = ErrorKind::truncated;
    } else {
        (*cinfo->err->format_message)(cinfo, s.message);
        s.kind = ErrorKind::corrupt;
    }
    std::longjmp(s.jump, 1);
}

// Reads the header: the frame's size and colour space.
// Holds no object with a destructor: libjpeg errors longjmp back here.
bool read_libjpeg_header(JpegSession& s, const std::uint8_t* data, std::size_t size) {
    if (setjmp(s.jump)) return false;
    s.cinfo.err = jpeg_std_error(&s.errors);
    s.errors.error_exit = on_error;
    s.errors.emit_message = on_message;
    jpeg_create_decompress(&s.cinfo);
    s.cinfo.client_data = &s;
    s.created = true;
    jpeg_mem_src(&s.cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&s.cinfo, TRUE);
    return true;
}

struct StartResult {
    int width;
    int height;
    bool cmyk;
    bool adobe_inverted;
};

// Sets up scaling and colour conversion and starts the decompressor (which,
// for a progressive file, reads every scan).
// Holds no object with a destructor: libjpeg errors longjmp back here.
bool start_decode(JpegSession& s, int scale_denominator, bool keep_alpha, StartResult* result) {
    if (setjmp(s.jump)) return false;
    s.cinfo.scale_num = 1;
    s.cinfo.scale_denom = static_cast<unsigned int>(scale_denominator);
    const bool cmyk = s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK;
    if (cmyk) {
        s.cinfo.out_color_space = JCS_CMYK;  // libjpeg turns YCCK into CMYK itself
    } else {
        // Also right for greyscale input: libjpeg-turbo replicates the grey.
        s.cinfo.out_color_space = keep_alpha ? JCS_EXT_RGBA : JCS_EXT_RGB;
    }
    s.stage = Stage::pixels;
    jpeg_start_decompress(&s.cinfo);
    result->width = static_cast<int>(s.cinfo.output_width);
    result->height = static_cast<int>(s.cinfo.output_height);
    result->cmyk = cmyk;
    result->adobe_inverted = s.cinfo.saw_Adobe_marker != 0;
    return true;
}

constexpr int ROWS_PER_READ = 8;

// Holds no object with a destructor: libjpeg errors longjmp back here (the
// pipeline's calls return before any libjpeg call). With `profile_bands`
// the CMYK rows are decoded into its bands and converted through the photo's
// profile on its helper thread; other CMYK rows go through plain ink
// arithmetic (Adobe applications store the ink inverted, 0 = full ink, and
// mark the file with their APP14 segment; other writers store plain amounts).
bool read_pixels(JpegSession& s, std::uint8_t* pixels, std::size_t stride, int channels,
                 std::uint8_t* cmyk_rows, bool adobe_inverted, CmykBandPipeline* profile_bands) {
    if (setjmp(s.jump)) return false;
    const int width = static_cast<int>(s.cinfo.output_width);
    const std::size_t cmyk_stride = static_cast<std::size_t>(width) * 4;
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        const JDIMENSION first = s.cinfo.output_scanline;
        std::uint8_t* ink = profile_bands != nullptr ? profile_bands->next_band() : cmyk_rows;
        JSAMPROW rows[ROWS_PER_READ];
        for (int i = 0; i < ROWS_PER_READ; ++i) {
            rows[i] = ink != nullptr ? ink + cmyk_stride * i : pixels + stride * (first + i);
        }
        const JDIMENSION remaining = s.cinfo.output_height - first;
        const JDIMENSION want = remaining < ROWS_PER_READ ? remaining : ROWS_PER_READ;
        const JDIMENSION got = jpeg_read_scanlines(&s.cinfo, rows, want);
        if (profile_bands != nullptr) {
            profile_bands->submit(static_cast<int>(first), static_cast<int>(got));
        } else if (cmyk_rows != nullptr) {
            for (JDIMENSION i = 0; i < got; ++i) {
                cmyk_to_rgb_by_ink(rows[i], pixels + stride * (first + i), width, channels,
                                   adobe_inverted);
            }
        }
    }
    // The end marker is not read (jpeg_finish_decompress): the pixels are
    // complete, and a missing or untidy tail must not fail the photo.
    return true;
}

// Releases libjpeg's memory on every path out of decode.
struct SessionGuard {
    JpegSession* session;
    ~SessionGuard() {
        if (session->created) jpeg_destroy_decompress(&session->cinfo);
    }
};

Decoded decode(const PhotoFile& photo, const DecodeRequest& request) {
    auto session = std::make_unique<JpegSession>();
    SessionGuard guard{session.get()};
    const auto fail = [&]() -> Error { return Error(session->kind, photo.path, session->message); };
    if (!read_libjpeg_header(*session, photo.bytes.data(), photo.bytes.size())) throw fail();
    expect_header_size(photo, session->cinfo.image_width, session->cinfo.image_height);
    const int scale_denominator =
        jpeg_scale_denominator(photo.stored_width, photo.stored_height, request.reduce_to_box);
    StartResult start{};
    if (!start_decode(*session, scale_denominator, request.keep_alpha, &start)) throw fail();
    const int channels = request.keep_alpha ? 4 : 3;
    Image image(start.width, start.height, channels);
    std::vector<std::uint8_t> cmyk_rows;
    std::unique_ptr<CmykToSrgb> cmyk_conversion;
    std::unique_ptr<CmykBandPipeline> profile_bands;  // ends before `image` does
    if (start.cmyk) {
        if (!photo.icc_profile.empty()) {
            cmyk_conversion = CmykToSrgb::create(photo.icc_profile, start.adobe_inverted, channels);
        }
        if (cmyk_conversion) {
            profile_bands = std::make_unique<CmykBandPipeline>(
                *cmyk_conversion, start.width, ROWS_PER_READ, image.data(), image.stride(),
                request.helper_threads > 0);
        } else {
            cmyk_rows.resize(static_cast<std::size_t>(start.width) * 4 * ROWS_PER_READ);
        }
    }
    if (!read_pixels(*session, image.data(), image.stride(), channels,
                     cmyk_rows.empty() ? nullptr : cmyk_rows.data(), start.adobe_inverted,
                     profile_bands.get())) {
        throw fail();
    }
    if (profile_bands) profile_bands->finish();
    return {std::move(image), photo.color_model == ColorModel::grey};
}

bool sniff(std::span<const std::uint8_t> b) {
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

// Walks the marker segments up to the first frame header. Metadata segments
// after the frame header but before the scan are still collected.
void read_jpeg_header(PhotoFile& photo) {
    const FileBytes& b = photo.bytes;
    const std::size_t n = b.size();
    std::size_t pos = 2;
    bool have_frame = false;
    JpegMetadataSegments segments;
    for (;;) {
        // Stray bytes between segments are skipped, as libjpeg skips them.
        while (pos < n && b[pos] != 0xFF) ++pos;
        while (pos < n && b[pos] == 0xFF) ++pos;  // fill bytes
        if (pos >= n) break;
        const std::uint8_t marker = b[pos++];
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD9) break;  // EOI before any scan
        if (pos + 2 > n) break;
        const std::size_t length = be16(&b[pos]);
        if (length < 2 || pos + length > n) break;
        const std::uint8_t* payload = &b[pos + 2];
        const std::size_t payload_size = length - 2;

        const bool is_frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (is_frame && !have_frame) {
            if (payload_size < 6) break;
            photo.stored_height = be16(payload + 1);
            photo.stored_width = be16(payload + 3);
            const std::uint8_t components = payload[5];
            photo.color_model = components == 1   ? ColorModel::grey
                                : components == 4 ? ColorModel::cmyk
                                                  : ColorModel::rgb;
            have_frame = true;
            check_stored_size(photo, "JPEG");
        } else if (marker >= 0xE0 && marker <= 0xEF) {
            segments.add(marker, std::span<const std::uint8_t>(payload, payload_size));
        } else if (marker == 0xDA) {
            if (have_frame) {
                segments.finish(photo);
                return;
            }
            break;
        }
        pos += length;
    }
    if (!have_frame) header_truncated(photo, "JPEG");
    segments.finish(photo);
}

}  // namespace

int jpeg_scale_denominator(int stored_width, int stored_height, int m) {
    if (m <= 0) return 1;
    // Integer division is the floor here: both sides are positive.
    const int fits = std::min(stored_width / m, stored_height / m);
    for (const int k : {8, 4, 2}) {
        if (k <= fits) return k;
    }
    return 1;
}

const FormatReader JPEG_READER = {ImageFormat::jpeg, "JPEG",           sniff,
                                  read_jpeg_header,  Upright::by_exif, decode};

}  // namespace ovanta
