/*
 * Opens a JPEG or PNG photo by reading the whole file into memory, then parses only its header to
 * get the stored width and height and to collect the EXIF TIFF block and the XMP packet, without
 * decoding any pixel. open_photo reads the file with read_whole_file and passes the bytes to
 * open_photo_bytes, which checks the signature and picks read_jpeg_header or read_png_header by
 * the first byte. Both readers fill the same PhotoFile and share check_size and truncated for
 * limits and errors. The PNG reader builds a reduced chunk stream and lets libpng parse its
 * metadata from memory. exif_orientation reads the orientation tag from an EXIF block on its own.
 */
#include "imaging/photo_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include "imaging/error.h"
#include "imaging/png_memory.h"
#include "imaging/image.h"

namespace ovanta {
namespace {

constexpr std::uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr char EXIF_HEADER[] = "Exif\0\0";                     // 6 bytes
constexpr char XMP_HEADER[] = "http://ns.adobe.com/xap/1.0/";  // + NUL, 29 bytes
// EXIF_HEADER has six meaningful bytes, but the string literal adds a terminating NUL, so its size
// is fixed here rather than taken with sizeof.
constexpr std::size_t EXIF_HEADER_SIZE = 6;
constexpr std::size_t XMP_HEADER_SIZE = sizeof(XMP_HEADER);  // includes the NUL
constexpr char XMP_KEYWORD[] = "XML:com.adobe.xmp";

// Big-endian reads, most significant byte first: the bytes 00 00 00 0D give 13, as in a PNG IHDR
// length.
std::uint32_t read_be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}
std::uint16_t read_be16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// Accepts FF D8 FF (JPEG start of image followed by a marker) or the full 8-byte PNG signature.
// Each test checks the size first, so a shorter buffer fails both tests without reading past its
// end.
bool has_photo_signature(const std::vector<std::uint8_t>& b) {
    const bool jpeg = b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
    const bool png = b.size() >= 8 && std::memcmp(b.data(), PNG_SIGNATURE, 8) == 0;
    return jpeg || png;
}

std::string system_reason(int error_number) {
    return std::generic_category().message(error_number);
}

// Reads the whole file; only the signature is looked at before the rest is
// read, so that a large file that is no photo costs nothing.
std::vector<std::uint8_t> read_whole_file(const std::filesystem::path& path) {
    // is_directory reports errors through ec instead of throwing; a failed check falls through to
    // fopen, which then reports the real cause.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        throw Error(ErrorKind::not_regular_file, path, "a folder");
    }
    // errno is cleared so that a failure that leaves it unset is reported as EIO rather than as a
    // stale value.
    errno = 0;
#if defined(_WIN32)
    // On Windows path.c_str() is a wide string, so the wide fopen is the one that can take it.
    std::FILE* file = _wfopen(path.c_str(), L"rb");
#else
    std::FILE* file = std::fopen(path.c_str(), "rb");
#endif
    if (file == nullptr) {
        const int error_number = errno != 0 ? errno : EIO;
        if (error_number == ENOENT) throw Error(ErrorKind::not_found, path);
        throw Error(ErrorKind::cannot_read, path, system_reason(error_number));
    }
    std::vector<std::uint8_t> bytes;
    // A 32768-byte buffer on the stack; every block read is appended to bytes before errors are
    // checked.
    std::uint8_t buffer[1 << 15];
    bool first_block = true;
    int failure = 0;
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        bytes.insert(bytes.end(), buffer, buffer + got);
        // A short read with ferror set is a failure; a short read without it is end of file and
        // ends the loop below.
        if (got < sizeof buffer && std::ferror(file)) {
            failure = errno != 0 ? errno : EIO;
            break;
        }
        // The signature is judged only after the first block. A file that is not a photo stops
        // here with just that block, and the vector is reserved to the full size only for photos;
        // sizes of 2^32 bytes or more are not reserved.
        if (first_block) {
            first_block = false;
            if (!has_photo_signature(bytes)) break;  // the caller refuses it
            const std::uintmax_t size = std::filesystem::file_size(path, ec);
            if (!ec && size < (std::uintmax_t{1} << 32))
                bytes.reserve(static_cast<std::size_t>(size));
        }
        // A file whose size is an exact multiple of 32768 needs one more, empty read to reach this
        // break.
        if (got < sizeof buffer) break;
    }
    // The file is closed before a read error is thrown, so the handle is released on both paths.
    std::fclose(file);
    if (failure != 0) throw Error(ErrorKind::cannot_read, path, system_reason(failure));
    return bytes;
}

void check_size(const PhotoFile& photo, const char* format_name) {
    // Zero or negative sizes count as no declared size; PNG dimensions above INT_MAX arrive here
    // as 0.
    if (photo.stored_width <= 0 || photo.stored_height <= 0) {
        throw Error(ErrorKind::corrupt, photo.path,
                    std::string("the ") + format_name + " header declares no image size");
    }
    // The product is taken in 64 bits, so 65535 x 65535 (about 4.3e9) does not overflow int before
    // the comparison.
    if (static_cast<std::int64_t>(photo.stored_width) * photo.stored_height > MAX_IMAGE_PIXELS) {
        throw Error(
            ErrorKind::image_too_large, photo.path,
            std::to_string(photo.stored_width) + " x " + std::to_string(photo.stored_height));
    }
}

[[noreturn]] void truncated(const PhotoFile& photo, const char* format_name) {
    throw Error(ErrorKind::truncated, photo.path,
                std::string("the ") + format_name + " header is incomplete");
}

// Walks the marker segments up to the first frame header. Metadata segments
// after the frame header but before the scan are still collected.
void read_jpeg_header(PhotoFile& photo) {
    const std::vector<std::uint8_t>& b = photo.bytes;
    const std::size_t n = b.size();
    // Scanning starts after the FF D8 start-of-image bytes that has_photo_signature already
    // checked.
    std::size_t pos = 2;
    bool have_frame = false;
    for (;;) {
        // Stray bytes between segments are skipped, as libjpeg skips them.
        while (pos < n && b[pos] != 0xFF) ++pos;
        while (pos < n && b[pos] == 0xFF) ++pos;  // fill bytes
        if (pos >= n) break;
        const std::uint8_t marker = b[pos++];
        // Standalone markers carry no length field, so only the marker byte is consumed.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD9) break;  // EOI before any scan
        if (pos + 2 > n) break;
        const std::size_t length = read_be16(&b[pos]);
        // The length counts its own two bytes, so a value below 2 is invalid; length 17 gives a
        // 15-byte payload. A bad or overrunning length ends the walk, and without a frame the
        // photo is reported truncated.
        if (length < 2 || pos + length > n) break;
        const std::uint8_t* payload = &b[pos + 2];
        const std::size_t payload_size = length - 2;

        // C4, C8 and CC lie in the frame-marker range but are not frame headers.
        const bool is_frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (is_frame && !have_frame) {
            // Height and width are read at payload offsets 1 and 3; a payload under 6 bytes is
            // treated as cut short.
            if (payload_size < 6) break;
            photo.stored_height = read_be16(payload + 1);
            photo.stored_width = read_be16(payload + 3);
            have_frame = true;
            check_size(photo, "JPEG");
        } else if (marker == 0xE1) {
            // Only the first EXIF and the first XMP segment are kept. The payload must be longer
            // than its header, so an empty block is never stored. The header is cut off, so exif
            // starts at the TIFF byte order.
            if (photo.exif.empty() && payload_size > EXIF_HEADER_SIZE &&
                std::memcmp(payload, EXIF_HEADER, EXIF_HEADER_SIZE) == 0) {
                photo.exif.assign(payload + EXIF_HEADER_SIZE, payload + payload_size);
            } else if (photo.xmp.empty() && payload_size > XMP_HEADER_SIZE &&
                       std::memcmp(payload, XMP_HEADER, XMP_HEADER_SIZE) == 0) {
                photo.xmp.assign(reinterpret_cast<const char*>(payload) + XMP_HEADER_SIZE,
                                 payload_size - XMP_HEADER_SIZE);
            }
        } else if (marker == 0xDA) {
            // The scan marks the end of the header: with a frame already read this is success,
            // while a scan before any frame falls through to the truncated error.
            if (have_frame) return;
            break;
        }
        // pos sits just past the marker byte, where the length field starts, so adding length
        // lands on the next segment.
        pos += length;
    }
    if (!have_frame) truncated(photo, "JPEG");
}

// The PNG metadata is read by libpng from a small stream made of the signature,
// IHDR and the metadata chunks (wherever they lie in the file) followed by an
// empty IDAT header, so that libpng checks their CRCs and inflates zTXt/iTXt
// with its own limits without the pixel data being inflated.
// Holds no object with a destructor: png_error longjmps back here.
bool run_png_metadata(png_structp png, png_infop info) {
    // A nonzero setjmp result means png_error jumped back out of png_read_info; returning false
    // lets the caller free the structs outside the jump.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, 1'000'000, 1'000'000);
    png_read_info(png, info);
    return true;
}

void read_png_header(PhotoFile& photo) {
    const std::vector<std::uint8_t>& b = photo.bytes;
    const std::size_t n = b.size();
    // IHDR must come first: length 13, type, 13 bytes, CRC.
    if (n < 8 + 8 + 13 + 4 || read_be32(&b[8]) != 13 || std::memcmp(&b[12], "IHDR", 4) != 0) {
        truncated(photo, "PNG");
    }
    const std::uint32_t width = read_be32(&b[16]);
    const std::uint32_t height = read_be32(&b[20]);
    // PNG stores dimensions as unsigned 32-bit values. One above INT_MAX becomes -1, and then both
    // sides are set to 0, so check_size reports no size instead of an overflowed int.
    photo.stored_width = width > 0x7FFFFFFF ? -1 : static_cast<int>(width);
    photo.stored_height = height > 0x7FFFFFFF ? -1 : static_cast<int>(height);
    if (photo.stored_width < 0 || photo.stored_height < 0) {
        photo.stored_width = photo.stored_height = 0;
    }
    check_size(photo, "PNG");

    // The reduced stream starts with the signature and IHDR, CRC included, copied byte for byte.
    std::vector<std::uint8_t> stream(b.begin(), b.begin() + 8 + 8 + 13 + 4);
    bool have_metadata = false;
    // Each chunk has 12 bytes of length, type and CRC around its data, so a tEXt chunk with 20
    // data bytes is copied as 32 bytes.
    for (std::size_t pos = 8 + 8 + 13 + 4; pos + 12 <= n;) {
        const std::uint32_t length = read_be32(&b[pos]);
        // The loop condition pos + 12 <= n keeps n - pos - 12 from wrapping.
        if (length > n - pos - 12) break;  // truncated chunk: the decoder reports it
        const char* type = reinterpret_cast<const char*>(&b[pos + 4]);
        const bool wanted = std::memcmp(type, "eXIf", 4) == 0 ||
                            std::memcmp(type, "tEXt", 4) == 0 ||
                            std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iTXt", 4) == 0;
        if (wanted) {
            stream.insert(stream.end(), b.begin() + pos, b.begin() + pos + 12 + length);
            have_metadata = true;
        }
        if (std::memcmp(type, "IEND", 4) == 0) break;
        pos += 12 + std::size_t{length};
    }
    // Without a metadata chunk, libpng is never run, and exif and xmp stay empty.
    if (!have_metadata) return;
    // png_read_info returns when it meets an IDAT chunk header, so nothing beyond these 8 bytes is
    // read and no CRC is needed.
    const std::uint8_t empty_idat[8] = {0, 0, 0, 0, 'I', 'D', 'A', 'T'};
    stream.insert(stream.end(), empty_idat, empty_idat + 8);

    // reader points into stream, which must outlive png because libpng reads it through
    // png_memory_read.
    PngMemoryInput reader;
    reader.data = stream.data();
    reader.size = stream.size();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, png_memory_error,
                                             png_memory_warning);
    if (png == nullptr) throw Error(ErrorKind::out_of_memory, photo.path);
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        throw Error(ErrorKind::out_of_memory, photo.path);
    }
    png_set_read_fn(png, &reader, png_memory_read);
    const bool ok = run_png_metadata(png, info);
    if (ok) {
        png_uint_32 exif_size = 0;
        png_bytep exif = nullptr;
        // The eXIf data belongs to libpng, so it is copied before the structs are destroyed below.
        if (png_get_eXIf_1(png, info, &exif_size, &exif) != 0 && exif != nullptr) {
            photo.exif.assign(exif, exif + exif_size);
        }
        png_textp texts = nullptr;
        int count = 0;
        png_get_text(png, info, &texts, &count);
        for (int i = 0; i < count; ++i) {
            if (texts[i].key == nullptr || texts[i].text == nullptr ||
                std::strcmp(texts[i].key, XMP_KEYWORD) != 0) {
                continue;
            }
            // iTXt entries have a compression code at or above PNG_ITXT_COMPRESSION_NONE and keep
            // their length in itxt_length; tEXt and zTXt use text_length. A length of 0 falls back
            // to strlen.
            std::size_t length = texts[i].compression >= PNG_ITXT_COMPRESSION_NONE
                                     ? texts[i].itxt_length
                                     : texts[i].text_length;
            if (length == 0) length = std::strlen(texts[i].text);
            photo.xmp.assign(texts[i].text, length);
            // The first text entry with the XMP keyword wins; later ones are ignored.
            break;
        }
    }
    // The structs are freed on both paths, before any error is thrown.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        // ran_out separates a stream that ended early from other libpng errors.
        throw Error(reader.ran_out ? ErrorKind::truncated : ErrorKind::corrupt, photo.path,
                    reader.message);
    }
}

}  // namespace

PhotoFile open_photo(const std::filesystem::path& path) {
    return open_photo_bytes(read_whole_file(path), path);
}

PhotoFile open_photo_bytes(std::vector<std::uint8_t> bytes,
                           std::filesystem::path name_for_messages) {
    PhotoFile photo;
    photo.path = std::move(name_for_messages);
    photo.bytes = std::move(bytes);
    const std::filesystem::path& path = photo.path;
    const std::vector<std::uint8_t>& b = photo.bytes;
    // An empty file gets its own error before the signature test would call it no image.
    if (b.empty()) throw Error(ErrorKind::empty_file, path);
    if (!has_photo_signature(b)) throw Error(ErrorKind::not_an_image, path);
    // A PNG never starts with FF, so the first byte alone picks the format once the signature has
    // passed.
    if (b[0] == 0xFF) {
        photo.format = ImageFormat::jpeg;
        read_jpeg_header(photo);
    } else {
        photo.format = ImageFormat::png;
        read_png_header(photo);
    }
    return photo;
}

int exif_orientation(const std::vector<std::uint8_t>& tiff) {
    const std::size_t n = tiff.size();
    // Fewer than 8 bytes cannot hold the byte order, the value 42 and the IFD0 offset.
    if (n < 8) return 1;
    bool little;
    if (tiff[0] == 'I' && tiff[1] == 'I') {
        little = true;
    } else if (tiff[0] == 'M' && tiff[1] == 'M') {
        little = false;
    } else {
        return 1;
    }
    const auto u16 = [&](std::size_t at) -> std::uint32_t {
        return little ? (tiff[at] | (tiff[at + 1] << 8)) : ((tiff[at] << 8) | tiff[at + 1]);
    };
    const auto u32 = [&](std::size_t at) -> std::uint32_t {
        return little ? (u16(at) | (u16(at + 2) << 16)) : ((u16(at) << 16) | u16(at + 2));
    };
    if (u16(2) != 42) return 1;
    const std::uint32_t ifd = u32(4);
    // The IFD must leave room for its 2-byte entry count; n is at least 8 here, so n - 2 cannot
    // wrap.
    if (ifd < 8 || ifd > n - 2) return 1;
    const std::uint32_t count = u16(ifd);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Entries are 12 bytes each after the count, so entry 3 of an IFD at offset 8 starts at 8
        // + 2 + 36 = 46.
        const std::size_t entry = ifd + 2 + std::size_t{i} * 12;
        if (entry + 12 > n) return 1;
        if (u16(entry) != 274) continue;
        // SHORT, at least one value; a single SHORT sits in the entry itself.
        if (u16(entry + 2) != 3 || u32(entry + 4) < 1) return 1;
        // The value is the first two bytes of the entry's 4-byte value field, read in the block's
        // byte order.
        const std::uint32_t value = u16(entry + 8);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

}  // namespace ovanta
