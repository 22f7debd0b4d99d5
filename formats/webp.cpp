// WebP through libwebp: the demuxer finds the chunks (metadata, the first
// frame), the decoder writes the frame straight into Ovanta's image.

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <string>

#include "core/error.h"
#include "formats/format_reader.h"

namespace ovanta {
namespace {

struct Demuxer {
    WebPDemuxer* demux = nullptr;
    Demuxer() = default;
    Demuxer(const Demuxer&) = delete;
    Demuxer& operator=(const Demuxer&) = delete;
    ~Demuxer() { WebPDemuxDelete(demux); }
};

// The whole file parsed, or an Error naming what is wrong with it.
void open_demuxer(const PhotoFile& photo, Demuxer& demuxer) {
    const WebPData data{photo.bytes.data(), photo.bytes.size()};
    WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
    demuxer.demux = WebPDemuxPartial(&data, &state);
    if (state == WEBP_DEMUX_DONE && demuxer.demux != nullptr) return;
    if (state == WEBP_DEMUX_PARSE_ERROR || demuxer.demux == nullptr) {
        throw Error(ErrorKind::corrupt, photo.path, "the WebP chunks cannot be parsed");
    }
    throw Error(ErrorKind::truncated, photo.path, "the file ends inside its WebP data");
}

std::uint32_t le24(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
}

// An extended WebP declares its canvas (up to 2^24 on a side) in its first
// chunk; a larger one than Ovanta takes is refused before the demuxer, which
// would check the frames against it, reads on.
void check_extended_canvas(PhotoFile& photo) {
    const FileBytes& b = photo.bytes;
    if (b.size() < 30 || std::memcmp(&b[12], "VP8X", 4) != 0) return;
    photo.stored_width = static_cast<int>(le24(&b[24]) + 1);
    photo.stored_height = static_cast<int>(le24(&b[27]) + 1);
    check_stored_size(photo, "WebP");
}

std::vector<std::uint8_t> chunk(const Demuxer& demuxer, const char* fourcc) {
    WebPChunkIterator iterator;
    std::vector<std::uint8_t> bytes;
    if (WebPDemuxGetChunk(demuxer.demux, fourcc, 1, &iterator)) {
        bytes.assign(iterator.chunk.bytes, iterator.chunk.bytes + iterator.chunk.size);
    }
    WebPDemuxReleaseChunkIterator(&iterator);
    return bytes;
}

ErrorKind kind_of(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_OUT_OF_MEMORY:
            return ErrorKind::out_of_memory;
        case VP8_STATUS_UNSUPPORTED_FEATURE:
            return ErrorKind::unsupported_variant;
        case VP8_STATUS_NOT_ENOUGH_DATA:
            return ErrorKind::truncated;
        default:
            return ErrorKind::corrupt;
    }
}

const char* words_of(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_OUT_OF_MEMORY:
            return "";
        case VP8_STATUS_INVALID_PARAM:
            return "invalid parameters";
        case VP8_STATUS_BITSTREAM_ERROR:
            return "bitstream error";
        case VP8_STATUS_UNSUPPORTED_FEATURE:
            return "unsupported feature";
        case VP8_STATUS_SUSPENDED:
            return "decoding suspended";
        case VP8_STATUS_USER_ABORT:
            return "decoding aborted";
        case VP8_STATUS_NOT_ENOUGH_DATA:
            return "not enough data";
        default:
            return "unknown decoder status";
    }
}

// Whether `head` opens a RIFF file (WebP's container; whether it holds WebP
// is read_webp_header's to say).
bool sniff(std::span<const std::uint8_t> head) {
    return head.size() >= 4 && std::memcmp(head.data(), "RIFF", 4) == 0;
}

// Fills the PhotoFile of a WebP file without decoding any pixel: the canvas
// size, the EXIF chunk (an "Exif\0\0" prefix some writers add is skipped), the "XMP " chunk, the
// ICCP profile. Throws Error: not_an_image for a RIFF file of another kind, image_too_large for a
// canvas over MAX_IMAGE_PIXELS (read from the extended header before libwebp looks at anything
// else), truncated when the file ends before its last chunk does, corrupt for what the demuxer
// cannot parse.
void read_webp_header(PhotoFile& photo) {
    const FileBytes& b = photo.bytes;
    if (b.size() < 12) header_truncated(photo, "WebP");
    if (std::memcmp(&b[8], "WEBP", 4) != 0) throw Error(ErrorKind::not_an_image, photo.path);
    check_extended_canvas(photo);
    Demuxer demuxer;
    open_demuxer(photo, demuxer);
    photo.stored_width = static_cast<int>(WebPDemuxGetI(demuxer.demux, WEBP_FF_CANVAS_WIDTH));
    photo.stored_height = static_cast<int>(WebPDemuxGetI(demuxer.demux, WEBP_FF_CANVAS_HEIGHT));
    check_stored_size(photo, "WebP");
    photo.color_model = ColorModel::rgb;
    photo.icc_profile = chunk(demuxer, "ICCP");
    photo.exif = chunk(demuxer, "EXIF");
    if (photo.exif.size() >= 6 && std::memcmp(photo.exif.data(), "Exif\0\0", 6) == 0) {
        photo.exif.erase(photo.exif.begin(), photo.exif.begin() + 6);
    }
    const std::vector<std::uint8_t> xmp = chunk(demuxer, "XMP ");
    photo.xmp.assign(xmp.begin(), xmp.end());
}

// Decodes the first frame (of an animation, the first frame alone) to 8-bit
// RGB with alpha dropped unblended, or RGBA when keep_alpha. A first frame
// smaller than the canvas lies at its offset on transparent black. With a
// helper thread allowed, libwebp may filter on a second thread. Throws Error with
// libwebp's status in words.
Decoded decode(const PhotoFile& photo, const DecodeRequest& request) {
    const bool keep_alpha = request.keep_alpha;
    Demuxer demuxer;
    open_demuxer(photo, demuxer);
    expect_header_size(photo, WebPDemuxGetI(demuxer.demux, WEBP_FF_CANVAS_WIDTH),
                       WebPDemuxGetI(demuxer.demux, WEBP_FF_CANVAS_HEIGHT));
    const int canvas_width = photo.stored_width;
    const int canvas_height = photo.stored_height;
    WebPIterator frame;
    if (!WebPDemuxGetFrame(demuxer.demux, 1, &frame)) {
        throw Error(ErrorKind::corrupt, photo.path, "the WebP file holds no image");
    }
    struct FrameGuard {
        WebPIterator* frame;
        ~FrameGuard() { WebPDemuxReleaseIterator(frame); }
    } frame_guard{&frame};
    if (frame.x_offset < 0 || frame.y_offset < 0 || frame.width <= 0 || frame.height <= 0 ||
        frame.x_offset + frame.width > canvas_width ||
        frame.y_offset + frame.height > canvas_height) {
        throw Error(ErrorKind::corrupt, photo.path, "the first WebP frame lies outside the canvas");
    }
    const int channels = keep_alpha ? 4 : 3;
    const bool whole = frame.width == canvas_width && frame.height == canvas_height;
    Image image = whole ? Image(canvas_width, canvas_height, channels)
                        : Image::filled(canvas_width, canvas_height, channels, Rgba{0, 0, 0, 0});

    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        throw Error(ErrorKind::other, photo.path, "libwebp version mismatch");
    }
    config.options.use_threads = request.helper_threads > 0 ? 1 : 0;
    config.output.colorspace = keep_alpha ? MODE_RGBA : MODE_RGB;
    config.output.is_external_memory = 1;
    std::uint8_t* origin = image.pixel(frame.x_offset, frame.y_offset);
    config.output.u.RGBA.rgba = origin;
    config.output.u.RGBA.stride = static_cast<int>(image.stride());
    config.output.u.RGBA.size =
        image.size_bytes() - static_cast<std::size_t>(origin - image.data());
    config.output.width = frame.width;
    config.output.height = frame.height;
    const VP8StatusCode status = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) throw Error(kind_of(status), photo.path, words_of(status));
    return {std::move(image), false};
}

}  // namespace

const FormatReader WEBP_READER = {ImageFormat::webp, "WebP",           sniff,
                                  read_webp_header,  Upright::by_exif, decode};

}  // namespace ovanta
