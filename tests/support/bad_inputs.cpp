#include "tests/support/bad_inputs.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "tests/support/fixtures.h"
#include "tests/support/format_fixtures.h"

namespace ovanta::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Offset of the first marker of `code` in a JPEG, found by walking its
// segments from the start (so EXIF bytes are never mistaken for a marker).
std::size_t jpeg_marker_offset(const Bytes& jpeg, std::uint8_t code) {
    std::size_t i = 2;
    while (i + 4 <= jpeg.size() && jpeg[i] == 0xFF) {
        if (jpeg[i + 1] == code) return i;
        i += 2 + ((std::size_t{jpeg[i + 2]} << 8) | jpeg[i + 3]);
    }
    throw std::logic_error("fixture JPEG without the marker looked for");
}

void put_u16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put_u32(Bytes& b, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}
void put_entry(Bytes& b, std::uint16_t tag, std::uint16_t type, std::uint32_t count,
               std::uint32_t value) {
    put_u16(b, tag);
    put_u16(b, type);
    put_u32(b, count);
    put_u32(b, value);
}

// Little-endian TIFF blocks that a careless reader follows off the end or
// round in circles.
Bytes exif_pointing_outside() {
    Bytes b = {'I', 'I', 42, 0};
    put_u32(b, 8);
    put_u16(b, 4);
    put_entry(b, 271, 2, 64, 0x7FFF'FFF0);   // Make: text far past the end
    put_entry(b, 272, 2, 0xFFFF'FFFF, 40);   // Model: 4 GB of text
    put_entry(b, 274, 3, 1, 6);              // Orientation 6
    put_entry(b, 34665, 4, 1, 0xFFFF'FF00);  // Exif directory past the end
    put_u32(b, 0x0001'0000);                 // next directory past the end
    return b;
}

Bytes exif_in_loops() {
    Bytes b = {'I', 'I', 42, 0};
    put_u32(b, 8);
    put_u16(b, 3);
    put_entry(b, 271, 2, 4, 0x0041'4141);  // Make "AAA" inline
    put_entry(b, 34665, 4, 1, 8);          // Exif directory is IFD0 itself
    put_entry(b, 34853, 4, 1, 8);          // and so is the GPS directory
    put_u32(b, 8);                         // IFD0 is its own successor
    return b;
}

Bytes png_declaring(std::uint32_t width, std::uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            ihdr.push_back(static_cast<std::uint8_t>(v >> shift));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    for (const Bytes& chunk : {png_chunk("IHDR", ihdr),
                               png_chunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}),
                               png_chunk("IEND", {})})
        png.insert(png.end(), chunk.begin(), chunk.end());
    return png;
}

// A small uncompressed TIFF whose width and length say otherwise.
Bytes tiff_declaring(std::uint32_t width, std::uint32_t height) {
    Bytes b = {'I', 'I', 42, 0};
    put_u32(b, 8);
    put_u16(b, 8);
    put_entry(b, 256, 4, 1, width);
    put_entry(b, 257, 4, 1, height);
    put_entry(b, 258, 3, 1, 8);
    put_entry(b, 262, 3, 1, 1);
    put_entry(b, 273, 4, 1, 8 + 2 + 8 * 12 + 4);  // strip right after the directory
    put_entry(b, 277, 3, 1, 1);
    put_entry(b, 278, 4, 1, height);
    put_entry(b, 279, 4, 1, 16);
    put_u32(b, 0);
    b.resize(b.size() + 16, 0x80);
    return b;
}

// An extended WebP of `image` whose canvas says `width` x `height`.
Bytes webp_declaring(const Image& image, std::uint32_t width, std::uint32_t height) {
    WebpFixture extended;  // metadata makes the muxer write the extended header
    extended.xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>";
    Bytes b = webp_bytes(image, extended);
    for (const auto& [at, value] : {std::pair{24, width - 1}, std::pair{27, height - 1}}) {
        for (int i = 0; i < 3; ++i)
            b[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return b;
}

}  // namespace

std::vector<BadInput> write_bad_input_corpus(const fs::path& folder) {
    fs::create_directories(folder);
    const Image picture = asymmetric_image(96, 64);
    JpegFixture with_exif;
    with_exif.exif = make_exif_tiff({{271, std::string("Corpus")}, {272, std::string("Camera")}});
    const fs::path scratch = folder / ".scratch.jpg";
    write_test_jpeg(scratch, picture, with_exif);
    const Bytes jpeg = read_bytes(scratch);
    fs::remove(scratch);

    const std::size_t sos = jpeg_marker_offset(jpeg, 0xDA);
    const std::size_t scan = sos + 2 + ((std::size_t{jpeg[sos + 2]} << 8) | jpeg[sos + 3]);
    const auto cut = [&](std::size_t size) { return Bytes(jpeg.begin(), jpeg.begin() + size); };

    // All-ones bits (0xFF stuffed with 0x00) are no code of the standard tables.
    Bytes huffman = jpeg;
    for (std::size_t i = scan + 16; i + 1 < scan + 80 && i + 1 < jpeg.size() - 2; i += 2) {
        huffman[i] = 0xFF;
        huffman[i + 1] = 0x00;
    }

    const fs::path png_scratch = folder / ".scratch.png";
    write_test_png(png_scratch, picture);
    Bytes bad_crc = read_bytes(png_scratch);
    fs::remove(png_scratch);
    // The IDAT's stored CRC, four bytes before the IEND chunk (12 bytes).
    bad_crc[bad_crc.size() - 12 - 1] ^= 0x5A;

    const std::vector<std::pair<BadInput, Bytes>> files = {
        {{"cut_in_exif.jpg", "header is incomplete", "truncated inside the EXIF segment"}, cut(24)},
        {{"cut_before_scan.jpg", "Premature end of JPEG file",
          "truncated after the headers, before any image data"},
         cut(sos)},
        {{"cut_mid_scan.jpg", "Premature end of JPEG file",
          "truncated half way through the image data"},
         cut(scan + (jpeg.size() - scan) / 2)},
        {{"cut_near_end.jpg", "Premature end of JPEG file", "the last 12 bytes missing"},
         cut(jpeg.size() - 12)},
        {{"bad_huffman.jpg", "bad Huffman code", "image data that is no valid Huffman code"},
         huffman},
        {{"bad_crc.png", "CRC error", "a PNG whose IDAT CRC is wrong"}, bad_crc},
        {{"huge.png", "100000 x 100000 pixels, larger than",
          "a PNG declaring 100000 x 100000 pixels"},
         png_declaring(100'000, 100'000)},
        {{"empty.jpg", "is empty", "a zero-byte file"}, {}},
        {{"notes.jpg", "not a JPEG, PNG, HEIC, AVIF, WebP or TIFF image",
          "a text file with a photo extension"},
         Bytes{'h', 'e', 'l', 'l', 'o', '\n'}},
    };
    std::vector<std::pair<BadInput, Bytes>> other_formats = {
        {{"huge.tif", "100000 x 100000 pixels, larger than",
          "a TIFF declaring 100000 x 100000 pixels"},
         tiff_declaring(100'000, 100'000)},
        {{"huge.webp", "100000 x 100000 pixels, larger than",
          "a WebP canvas of 100000 x 100000 pixels"},
         webp_declaring(picture, 100'000, 100'000)},
        {{"notes.heic", "not a JPEG, PNG, HEIC, AVIF, WebP or TIFF image",
          "a text file named .heic"},
         Bytes{'h', 'e', 'l', 'l', 'o', '\n'}},
        {{"sound.webp", "not a JPEG, PNG, HEIC, AVIF, WebP or TIFF image",
          "a WAV file named .webp"},
         Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}},
    };
    if (heif_encoder_available(HeifCodec::hevc)) {
        // A size the codec pads, so that libheif wraps the image in a 1 x 1
        // grid; declared 2 x 1 and twice as high, it lacks a tile.
        const Bytes heic = heif_bytes(quadrant_image(100, 60));
        Bytes missing_tile;
        for (std::size_t i = 0; i + 12 <= heic.size() && missing_tile.empty(); ++i) {
            if (std::memcmp(&heic[i], "idat", 4) != 0) continue;
            missing_tile = heic;
            missing_tile[i + 6] = 1;
            missing_tile[i + 11] = 120;
        }
        if (missing_tile.empty())
            throw std::logic_error("libheif wrote no grid to take a tile from");
        other_formats.push_back({{"cut.heic", "truncated", "a HEIC cut short in its image data"},
                                 Bytes(heic.begin(), heic.end() - 40)});
        other_formats.push_back(
            {{"missing_tile.heic", "Missing grid images", "a HEIC grid without one of its tiles"},
             missing_tile});
    }
    std::vector<BadInput> corpus;
    for (const auto& [entry, bytes] : other_formats) {
        write_bytes(folder / entry.file, bytes);
        corpus.push_back(entry);
    }
    for (const auto& [entry, bytes] : files) {
        write_bytes(folder / entry.file, bytes);
        corpus.push_back(entry);
    }
    for (const auto& [name, exif, note] :
         {std::tuple{"exif_outside.jpg", exif_pointing_outside(), "EXIF offsets beyond the block"},
          std::tuple{"exif_loops.jpg", exif_in_loops(),
                     "EXIF directories that point back at themselves"}}) {
        JpegFixture broken;
        broken.exif = exif;
        write_test_jpeg(folder / name, picture, broken);
        corpus.push_back({name, "", note});
    }
    write_test_jpeg(folder / "vanishing.jpg", picture);
    fs::create_directories(folder / "x.jpg");
    return corpus;
}

}  // namespace ovanta::testing
