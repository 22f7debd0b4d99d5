/*
 * Builds HEIF/AVIF, WebP and TIFF test files from an Image through each format's own library, plus
 * two picture helpers the tests share. For HEIF and WebP a bytes function sets up the encoder,
 * copies the pixels in, attaches metadata and returns the finished file, and the write_test_
 * functions hand those bytes to write_bytes. write_test_tiff instead lets libtiff write straight
 * to the path, directory by directory. The failures the code checks become a std::runtime_error
 * that names the failing step.
 */
#include "tests/support/format_fixtures.h"

#include <libheif/heif.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstring>
#include <memory>
#include <stdexcept>

#include "tests/support/fixtures.h"

namespace ovanta::testing {

const Rgba QUADRANT_COLOURS[4] = {
    {220, 40, 40, 255}, {40, 200, 60, 255}, {40, 60, 220, 255}, {230, 210, 40, 255}};

// Splits at width / 2 and height / 2 with integer division, so with an odd size the right and
// bottom quadrants get the extra column or row: with width 5, x = 0 and 1 are left and x = 2 to 4
// are right.
Image quadrant_image(int width, int height, int channels) {
    Image image(width, height, channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Index is 2 for the bottom half plus 1 for the right half, so a pixel in the bottom
            // right uses entry 3 and one in the top left uses entry 0.
            const Rgba c = QUADRANT_COLOURS[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
            std::uint8_t* p = image.pixel(x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            // Alpha is written as a constant 255 rather than taken from the table, and only for
            // 4-channel images.
            if (channels == 4) p[3] = 255;
        }
    }
    return image;
}

// Only 6 and 8, the two quarter turns, need swapping. The flips, the half turn and the transposes
// 5 and 7 are their own inverses, and any other value passes through unchanged.
int inverse_orientation(int orientation) {
    return orientation == 6 ? 8 : orientation == 8 ? 6 : orientation;
}

// ---------------------------------------------------------------- HEIF, AVIF

namespace {

// Every codec other than hevc maps to AV1, which gives an AVIF file.
heif_compression_format format_of(HeifCodec codec) {
    return codec == HeifCodec::hevc ? heif_compression_HEVC : heif_compression_AV1;
}

// Turns a libheif error into a std::runtime_error carrying the step name and libheif's message, so
// callers can chain calls without checking codes.
void check(const heif_error& error, const char* what) {
    if (error.code != heif_error_Ok) {
        throw std::runtime_error(std::string("libheif ") + what + ": " + error.message);
    }
}

// Owns the libheif objects one encode needs. The context and encoding options are allocated on
// construction and the rest are filled in by later calls. The destructor releases the handle,
// image and encoder before freeing the context, so an exception thrown midway by check still
// releases what was made.
struct HeifObjects {
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    heif_image_handle* handle = nullptr;
    heif_encoding_options* options = heif_encoding_options_alloc();
    heif_color_profile_nclx* nclx = nullptr;
    ~HeifObjects() {
        if (handle != nullptr) heif_image_handle_release(handle);
        if (image != nullptr) heif_image_release(image);
        if (encoder != nullptr) heif_encoder_release(encoder);
        heif_encoding_options_free(options);
        heif_nclx_color_profile_free(nclx);
        heif_context_free(context);
    }
};

// heif_writer callback. `user` is the byte vector passed to heif_context_write, and assign
// replaces the vector's contents with this block rather than appending.
heif_error write_to_vector(heif_context*, const void* data, size_t size, void* user) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(user);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->assign(bytes, bytes + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// Writes one plane of `bits` bits from channel `c` of `image`.
void fill_plane(heif_image* target, heif_channel channel, const Image& image, int c, int bits) {
    // The plane has the image's full size and `bits` bits per sample. Above 8 bits each sample
    // takes two bytes in the machine's byte order, hence the 2 * x offset below.
    check(heif_image_add_plane(target, channel, image.width(), image.height(), bits), "plane");
    int stride = 0;
    // Rows may be padded, so each row starts `stride` bytes after the previous one, not `width`.
    std::uint8_t* plane = heif_image_get_plane(target, channel, &stride);
    const int top = (1 << bits) - 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int v = image.pixel(x, y)[c];
            if (bits == 8) {
                plane[static_cast<std::size_t>(stride) * y + x] = static_cast<std::uint8_t>(v);
            } else {
                // Scales 0..255 to 0..top with rounding. At 10 bits top is 1023, so 255 gives
                // (255·1023 + 127) / 255 = 1023 and 128 gives 131071 / 255 = 514.
                const std::uint16_t wide = static_cast<std::uint16_t>((v * top + 127) / 255);
                std::memcpy(plane + static_cast<std::size_t>(stride) * y + 2 * x, &wide, 2);
            }
        }
    }
}

}  // namespace

// Lets tests skip when the installed libheif has no encoder for the codec.
bool heif_encoder_available(HeifCodec codec) {
    return heif_have_encoder_for_format(format_of(codec)) != 0;
}

// The steps run in a fixed order: encoder settings, pixel planes, colour profiles, then encoding.
// Exif and XMP can only be attached to the handle that encoding returns, and the limited-range
// patch edits the finished bytes.
std::vector<std::uint8_t> heif_bytes(const Image& image, const HeifFixture& options) {
    HeifObjects o;
    check(heif_context_get_encoder_for_format(o.context, format_of(options.codec), &o.encoder),
          "encoder");
    // Quality is only set for lossy encodes; lossless ignores options.quality.
    if (options.lossless) {
        check(heif_encoder_set_lossless(o.encoder, 1), "lossless");
    } else {
        check(heif_encoder_set_lossy_quality(o.encoder, options.quality), "quality");
    }
    // Monochrome uses channel 0 (red) alone as the Y plane; green and blue are not read.
    if (options.monochrome) {
        check(heif_image_create(image.width(), image.height(), heif_colorspace_monochrome,
                                heif_chroma_monochrome, &o.image),
              "image");
        fill_plane(o.image, heif_channel_Y, image, 0, options.bits);
    } else {
        // Planar RGB: libheif converts it to the codec's YCbCr.
        check(heif_image_create(image.width(), image.height(), heif_colorspace_RGB, heif_chroma_444,
                                &o.image),
              "image");
        fill_plane(o.image, heif_channel_R, image, 0, options.bits);
        fill_plane(o.image, heif_channel_G, image, 1, options.bits);
        fill_plane(o.image, heif_channel_B, image, 2, options.bits);
    }
    // Alpha needs both the option and a 4-channel image; otherwise no alpha plane is added.
    if (options.alpha && image.channels() == 4)
        fill_plane(o.image, heif_channel_Alpha, image, 3, options.bits);
    // The ICC profile is stored as a raw 'prof' colour profile, next to any nclx profile set
    // below.
    if (!options.icc_profile.empty()) {
        check(heif_image_set_raw_color_profile(o.image, "prof", options.icc_profile.data(),
                                               options.icc_profile.size()),
              "profile");
    }
    // The nclx profile is always allocated and filled, but only attached when nclx_primaries is
    // set; otherwise HeifObjects frees it unused. A value of 0 falls back to BT.709 primaries;
    // transfer is sRGB, matrix BT.601 and range full.
    o.nclx = heif_nclx_color_profile_alloc();
    o.nclx->color_primaries = static_cast<heif_color_primaries>(
        options.nclx_primaries != 0 ? options.nclx_primaries : heif_color_primaries_ITU_R_BT_709_5);
    o.nclx->transfer_characteristics = heif_transfer_characteristic_IEC_61966_2_1;
    o.nclx->matrix_coefficients = heif_matrix_coefficients_ITU_R_BT_601_6;
    o.nclx->full_range_flag = 1;
    if (options.nclx_primaries != 0) {
        check(heif_image_set_nclx_color_profile(o.image, o.nclx), "nclx");
        // output_nclx_profile points at o.nclx, which HeifObjects keeps alive past encoding. The
        // two-box flag lets an ICC 'prof' box and the nclx box both be written.
        o.options->output_nclx_profile = o.nclx;
        o.options->save_two_colr_boxes_when_ICC_and_nclx_available = 1;
    }
    o.options->image_orientation = static_cast<heif_orientation>(options.orientation);
    o.options->macOS_compatibility_workaround = options.grid ? 1 : 0;
    check(heif_context_encode_image(o.context, o.image, o.encoder, o.options, &o.handle), "encode");
    if (!options.exif.empty()) {
        std::vector<std::uint8_t> item;
        // With exif_with_prefix the item starts with the six bytes "Exif\0\0" and the TIFF block
        // follows; otherwise the item is the TIFF block alone.
        if (options.exif_with_prefix) item = {'E', 'x', 'i', 'f', 0, 0};
        item.insert(item.end(), options.exif.begin(), options.exif.end());
        check(heif_context_add_exif_metadata(o.context, o.handle, item.data(),
                                             static_cast<int>(item.size())),
              "exif");
    }
    if (!options.xmp.empty()) {
        check(heif_context_add_XMP_metadata(o.context, o.handle, options.xmp.data(),
                                            static_cast<int>(options.xmp.size())),
              "xmp");
    }
    std::vector<std::uint8_t> bytes;
    // A version 1 writer whose callback fills `bytes` through the user pointer.
    heif_writer writer{1, write_to_vector};
    check(heif_context_write(o.context, &writer, &bytes), "write");
    // libheif was given full range, so limited range is set by editing the written file. Each
    // "colrnclx" found has the top bit of its flag byte cleared. The flag sits at i + 8 + 6
    // because primaries, transfer and matrix take two bytes each: a tag at offset 100 puts it at
    // 114. The bound i + 15 <= size keeps that index inside the file. Every match is patched, and
    // no match at all throws.
    if (options.limited_range) {
        // The flag is the top bit of the byte after the three code points of
        // the colr box's nclx payload.
        const char tag[] = "colrnclx";
        bool found = false;
        for (std::size_t i = 0; i + 8 + 7 <= bytes.size(); ++i) {
            if (std::memcmp(&bytes[i], tag, 8) == 0) {
                bytes[i + 8 + 6] &= 0x7F;
                found = true;
            }
        }
        if (!found)
            throw std::runtime_error("libheif wrote no nclx colour box to mark as limited range");
    }
    return bytes;
}

void write_test_heif(const std::filesystem::path& path, const Image& image,
                     const HeifFixture& options) {
    // Writes exactly the bytes heif_bytes returns.
    write_bytes(path, heif_bytes(image, options));
}

// ---------------------------------------------------------------- WebP

namespace {

// Holds a WebPPicture loaded from an Image and frees it in the destructor. Lossless encoding gets
// ARGB samples through use_argb, while lossy import converts to YUV.
struct Picture {
    WebPPicture picture;
    Picture(const Image& image, bool lossless) {
        if (!WebPPictureInit(&picture)) throw std::runtime_error("libwebp picture");
        picture.use_argb = lossless ? 1 : 0;
        picture.width = image.width();
        picture.height = image.height();
        // The image's stride is passed so that padded rows are read correctly.
        const int stride = static_cast<int>(image.stride());
        // Four channels are imported with alpha; any other count is read as 3-channel RGB.
        const int ok = image.channels() == 4 ? WebPPictureImportRGBA(&picture, image.data(), stride)
                                             : WebPPictureImportRGB(&picture, image.data(), stride);
        if (!ok) throw std::runtime_error("libwebp import");
    }
    ~Picture() { WebPPictureFree(&picture); }
};

std::vector<std::uint8_t> still_webp(const Image& image, bool lossless) {
    WebPConfig config;
    if (!WebPConfigInit(&config)) throw std::runtime_error("libwebp config");
    config.lossless = lossless ? 1 : 0;
    // In lossless mode libwebp's quality sets compression effort, not fidelity; lossy uses 95.
    config.quality = lossless ? 75 : 95;
    config.exact = 1;  // keep the colours under transparent pixels
    Picture picture(image, lossless);
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    // WebPMemoryWrite appends each encoded block to `writer`, reached through custom_ptr.
    picture.picture.writer = WebPMemoryWrite;
    picture.picture.custom_ptr = &writer;
    const bool ok = WebPEncode(&config, &picture.picture) != 0;
    // The bytes are copied out and the writer's memory is freed before the failure check, so a
    // failed encode still releases it.
    std::vector<std::uint8_t> bytes(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    if (!ok) throw std::runtime_error("libwebp encode");
    return bytes;
}

// Two frames: the image from 0 ms and its colour-inverted copy from 100 ms. The final null frame
// at 200 ms marks the end, so each frame lasts 100 ms.
std::vector<std::uint8_t> animated_webp(const Image& image, bool lossless) {
    WebPAnimEncoderOptions anim;
    if (!WebPAnimEncoderOptionsInit(&anim)) throw std::runtime_error("libwebp anim options");
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(image.width(), image.height(), &anim);
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = lossless ? 1 : 0;
    config.exact = 1;
    Image second = image.clone();
    // Inverts every byte except alpha. With 4 channels the bytes at i % 4 == 3 are alpha and are
    // kept, so (10, 20, 30, 128) becomes (245, 235, 225, 128).
    for (std::size_t i = 0; i < second.size_bytes(); ++i) {
        if (second.channels() == 3 || i % 4 != 3)
            second.data()[i] = static_cast<std::uint8_t>(255 - second.data()[i]);
    }
    Picture first_frame(image, lossless), second_frame(second, lossless);
    WebPData data;
    WebPDataInit(&data);
    // && stops at the first failing call, and the encoder is deleted either way before the result
    // is checked.
    const bool ok = WebPAnimEncoderAdd(encoder, &first_frame.picture, 0, &config) &&
                    WebPAnimEncoderAdd(encoder, &second_frame.picture, 100, &config) &&
                    WebPAnimEncoderAdd(encoder, nullptr, 200, nullptr) &&
                    WebPAnimEncoderAssemble(encoder, &data);
    WebPAnimEncoderDelete(encoder);
    if (!ok) throw std::runtime_error("libwebp animation");
    std::vector<std::uint8_t> bytes(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> webp_bytes(const Image& image, const WebpFixture& options) {
    std::vector<std::uint8_t> bitstream = options.animation ? animated_webp(image, options.lossless)
                                                            : still_webp(image, options.lossless);
    // With no metadata the encoder output is returned as it stands; otherwise the muxer rebuilds
    // the file with the metadata chunks added.
    if (options.exif.empty() && options.xmp.empty() && options.icc_profile.empty())
        return bitstream;
    const WebPData input{bitstream.data(), bitstream.size()};
    // copy_data = 1 makes the mux keep its own copy of the bitstream.
    WebPMux* mux = WebPMuxCreate(&input, 1);
    if (mux == nullptr) throw std::runtime_error("libwebp mux");
    std::vector<std::uint8_t> exif;
    // The prefix is only added here. When options.exif is empty the size passed below is 0, so a
    // prefix alone never becomes an EXIF chunk.
    if (options.exif_with_prefix) exif = {'E', 'x', 'i', 'f', 0, 0};
    exif.insert(exif.end(), options.exif.begin(), options.exif.end());
    // set skips empty data. Chunk ids are four characters, which is why "XMP " ends with a space.
    // copy_data = 1 copies each payload into the mux.
    const auto set = [&](const char* fourcc, const void* data, std::size_t size) {
        if (size == 0) return;
        const WebPData chunk{static_cast<const std::uint8_t*>(data), size};
        if (WebPMuxSetChunk(mux, fourcc, &chunk, 1) != WEBP_MUX_OK)
            throw std::runtime_error("libwebp chunk");
    };
    set("EXIF", exif.data(), options.exif.empty() ? 0 : exif.size());
    set("XMP ", options.xmp.data(), options.xmp.size());
    set("ICCP", options.icc_profile.data(), options.icc_profile.size());
    WebPData output;
    WebPDataInit(&output);
    // The mux is deleted before the assembly result is checked; on success the output is copied
    // and then freed.
    const WebPMuxError error = WebPMuxAssemble(mux, &output);
    WebPMuxDelete(mux);
    if (error != WEBP_MUX_OK) throw std::runtime_error("libwebp assemble");
    std::vector<std::uint8_t> bytes(output.bytes, output.bytes + output.size);
    WebPDataClear(&output);
    return bytes;
}

void write_test_webp(const std::filesystem::path& path, const Image& image,
                     const WebpFixture& options) {
    write_bytes(path, webp_bytes(image, options));
}

// ---------------------------------------------------------------- TIFF

namespace {

// How a TiffKind is stored: samples per pixel, bits per sample, and the Photometric value written
// when JPEG compression doesn't replace it.
struct TiffLayout {
    int samples;
    int bits;
    int photometric;
};

TiffLayout layout_of(TiffKind kind) {
    switch (kind) {
        case TiffKind::rgb16:
            return {3, 16, PHOTOMETRIC_RGB};
        case TiffKind::rgba8:
            return {4, 8, PHOTOMETRIC_RGB};
        case TiffKind::grey8:
            return {1, 8, PHOTOMETRIC_MINISBLACK};
        case TiffKind::grey16:
            return {1, 16, PHOTOMETRIC_MINISBLACK};
        case TiffKind::grey_min_is_white:
            return {1, 8, PHOTOMETRIC_MINISWHITE};
        case TiffKind::cmyk8:
            return {4, 8, PHOTOMETRIC_SEPARATED};
        case TiffKind::palette:
            return {1, 8, PHOTOMETRIC_PALETTE};
        // rgb8 and rgb8_planes share the 3-sample 8-bit RGB layout; planar storage is chosen
        // separately by write_test_tiff.
        default:
            return {3, 8, PHOTOMETRIC_RGB};
    }
}

// Builds a 3-3-2 index from the top 3 bits of red (bits 7–5), the top 3 of green (4–2) and the top
// 2 of blue (1–0). For (220, 40, 40): 0xC0 | 0x04 | 0 = 196, whose colormap entry is red 192,
// green 32, blue 0, each times 257.
std::uint8_t palette_index(const std::uint8_t* p) {
    return static_cast<std::uint8_t>((p[0] & 0xE0) | ((p[1] & 0xE0) >> 3) | (p[2] >> 6));
}

// The stored samples of pixel (x, y), `bits` wide, appended to `out`.
void put_pixel(std::vector<std::uint8_t>& out, const Image& image, int x, int y, TiffKind kind,
               int bits) {
    const std::uint8_t* p = image.pixel(x, y);
    // Samples are first built as 8-bit values; 16-bit kinds widen them afterwards.
    std::vector<std::uint8_t> samples;
    switch (kind) {
        case TiffKind::grey8:
        case TiffKind::grey16:
            samples = {fixture_grey(p)};
            break;
        case TiffKind::grey_min_is_white:
            samples = {static_cast<std::uint8_t>(255 - fixture_grey(p))};
            break;
        case TiffKind::cmyk8:
            // No black ink is used, so K is always 0 and white (255, 255, 255) is stored as 0, 0,
            // 0, 0.
            samples = {static_cast<std::uint8_t>(255 - p[0]), static_cast<std::uint8_t>(255 - p[1]),
                       static_cast<std::uint8_t>(255 - p[2]), 0};
            break;
        case TiffKind::palette:
            samples = {palette_index(p)};
            break;
        case TiffKind::rgba8:
            // A 3-channel source gets opaque alpha.
            samples = {p[0], p[1], p[2], image.channels() == 4 ? p[3] : std::uint8_t{255}};
            break;
        default:
            samples = {p[0], p[1], p[2]};
            break;
    }
    for (const std::uint8_t s : samples) {
        if (bits == 8) {
            out.push_back(s);
        } else {
            // Multiplying by 257 maps 0..255 onto 0..65535 exactly (255 gives 65535). The value is
            // written in the machine's byte order, which is the order libtiff takes sample data
            // in.
            const std::uint16_t wide = static_cast<std::uint16_t>(s * 257);
            const auto* b = reinterpret_cast<const std::uint8_t*>(&wide);
            out.insert(out.end(), b, b + 2);
        }
    }
}

}  // namespace

void write_test_tiff(const std::filesystem::path& path, const Image& image,
                     const TiffFixture& options) {
    // "wb" writes a big-endian file and "wl" a little-endian one.
    TIFF* t = TIFFOpen(path.c_str(), options.big_endian ? "wb" : "wl");
    if (t == nullptr) throw std::runtime_error("libtiff cannot create " + path.string());
    const TiffLayout layout = layout_of(options.kind);
    // Only rgb8_planes uses separate planes; its three planes are written by the planar loop
    // further down.
    const bool planes = options.kind == TiffKind::rgb8_planes;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, image.width());
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, image.height());
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, layout.bits);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    if (options.kind == TiffKind::rgba8) {
        // The fourth sample is declared unassociated alpha, meaning the colours are not
        // premultiplied.
        const std::uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (options.kind == TiffKind::cmyk8) TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK);
    // The colormap holds 16-bit values. Index bits 7–5 give red, 4–2 green and 1–0 blue, each
    // scaled by 257, mirroring the bit layout palette_index packs.
    std::vector<std::uint16_t> red(256), green(256), blue(256);
    if (options.kind == TiffKind::palette) {
        for (int i = 0; i < 256; ++i) {
            red[i] = static_cast<std::uint16_t>((i & 0xE0) * 257);
            green[i] = static_cast<std::uint16_t>(((i << 3) & 0xE0) * 257);
            blue[i] = static_cast<std::uint16_t>(((i << 6) & 0xC0) * 257);
        }
        TIFFSetField(t, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    // Compression is chosen before the Photometric and JPEG colour-mode tags because JPEGQUALITY
    // and JPEGCOLORMODE belong to libtiff's JPEG codec and are only accepted once it is selected.
    const bool jpeg = options.compression == TiffCompression::jpeg;
    switch (options.compression) {
        case TiffCompression::lzw:
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            break;
        case TiffCompression::deflate:
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
            break;
        case TiffCompression::jpeg:
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
            TIFFSetField(t, TIFFTAG_JPEGQUALITY, 95);
            break;
        default:
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
            break;
    }
    // JPEG-compressed RGB is stored as YCbCr. JPEGCOLORMODE_RGB makes libtiff accept the RGB rows
    // and convert them itself.
    if (jpeg && layout.photometric == PHOTOMETRIC_RGB) {
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    } else {
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, layout.photometric);
    }
    if (options.orientation != 0) TIFFSetField(t, TIFFTAG_ORIENTATION, options.orientation);
    if (!options.make.empty()) TIFFSetField(t, TIFFTAG_MAKE, options.make.c_str());
    if (!options.model.empty()) TIFFSetField(t, TIFFTAG_MODEL, options.model.c_str());
    if (!options.xmp.empty()) {
        TIFFSetField(t, TIFFTAG_XMLPACKET, static_cast<std::uint32_t>(options.xmp.size()),
                     options.xmp.data());
    }
    if (!options.icc_profile.empty()) {
        TIFFSetField(t, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(options.icc_profile.size()),
                     options.icc_profile.data());
    }
    if (!options.iptc.empty()) {
        TIFFSetField(t, TIFFTAG_RICHTIFFIPTC, static_cast<std::uint32_t>(options.iptc.size()),
                     options.iptc.data());
    }
    // Any positive shooting value turns on the Exif sub-directory. EXIFIFD gets a placeholder of 0
    // here, and the real offset is stored once that directory has been written.
    const bool exif = options.focal_length > 0 || options.f_number > 0 ||
                      options.exposure_time > 0 || options.iso > 0;
    if (exif) TIFFSetField(t, TIFFTAG_EXIFIFD, std::uint64_t{0});

    // Tiles are 16 × 16 and edge tiles are padded by repeating the last column and row. A
    // 20-pixel-wide image gets tiles at x0 = 0 and 16; the second reads columns 16–19, then column
    // 19 twelve more times.
    const int tile = 16;
    if (options.tiled) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, tile);
        TIFFSetField(t, TIFFTAG_TILELENGTH, tile);
        for (int y0 = 0; y0 < image.height(); y0 += tile) {
            for (int x0 = 0; x0 < image.width(); x0 += tile) {
                std::vector<std::uint8_t> buffer;
                for (int y = y0; y < y0 + tile; ++y) {
                    for (int x = x0; x < x0 + tile; ++x) {
                        put_pixel(buffer, image, std::min(x, image.width() - 1),
                                  std::min(y, image.height() - 1), options.kind, layout.bits);
                    }
                }
                if (TIFFWriteEncodedTile(t, TIFFComputeTile(t, x0, y0, 0, 0), buffer.data(),
                                         static_cast<tmsize_t>(buffer.size())) < 0) {
                    throw std::runtime_error("libtiff tile");
                }
            }
        }
    } else {
        // A rows_per_strip of 0 picks 8 rows per strip, or 16 with JPEG compression.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP,
                     options.rows_per_strip > 0 ? options.rows_per_strip
                     : jpeg                     ? 16
                                                : 8);
        // Separate planes are written one whole plane after the other.
        for (int c = 0; planes && c < 3; ++c) {
            for (int y = 0; y < image.height(); ++y) {
                std::vector<std::uint8_t> row;
                // Planar rows hold the raw 8-bit channel values rather than put_pixel's output, so
                // this path only fits 8-bit RGB.
                for (int x = 0; x < image.width(); ++x) row.push_back(image.pixel(x, y)[c]);
                if (TIFFWriteScanline(t, row.data(), y, static_cast<std::uint16_t>(c)) < 0) {
                    throw std::runtime_error("libtiff row");
                }
            }
        }
        // The planes flag makes exactly one of the two row loops run.
        for (int y = 0; !planes && y < image.height(); ++y) {
            std::vector<std::uint8_t> row;
            for (int x = 0; x < image.width(); ++x)
                put_pixel(row, image, x, y, options.kind, layout.bits);
            if (TIFFWriteScanline(t, row.data(), y, 0) < 0) throw std::runtime_error("libtiff row");
        }
    }
    // The Exif directory's offset is only known after it is written. So IFD0 is written first,
    // then the custom Exif directory, which yields its offset. IFD0 is then reloaded, given that
    // offset in EXIFIFD, and rewritten.
    if (exif) {
        if (!TIFFWriteDirectory(t)) throw std::runtime_error("libtiff directory");
        TIFFCreateEXIFDirectory(t);
        if (options.focal_length > 0) TIFFSetField(t, EXIFTAG_FOCALLENGTH, options.focal_length);
        if (options.f_number > 0) TIFFSetField(t, EXIFTAG_FNUMBER, options.f_number);
        if (options.exposure_time > 0) TIFFSetField(t, EXIFTAG_EXPOSURETIME, options.exposure_time);
        if (options.iso > 0) {
            // ISOSpeedRatings is written as a count of 1 and a one-element SHORT array; the int is
            // truncated to 16 bits.
            const std::uint16_t iso[1] = {static_cast<std::uint16_t>(options.iso)};
            TIFFSetField(t, EXIFTAG_ISOSPEEDRATINGS, 1, iso);
        }
        std::uint64_t offset = 0;
        if (!TIFFWriteCustomDirectory(t, &offset))
            throw std::runtime_error("libtiff Exif directory");
        TIFFSetDirectory(t, 0);
        TIFFSetField(t, TIFFTAG_EXIFIFD, offset);
        if (!TIFFRewriteDirectory(t)) throw std::runtime_error("libtiff rewrite");
    }
    // Closing writes out whatever directory is still pending and finishes the file.
    TIFFClose(t);
}

}  // namespace ovanta::testing
