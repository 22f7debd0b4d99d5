// The floor of decoding a HEIF, WebP or TIFF photo: the format library's own
// decode to interleaved 8-bit RGB in memory, nothing of Ovanta's, on the
// calling thread only. For bench/compare-formats.sh: decode_floor FILE

#include <libheif/heif.h>
#include <tiffio.h>
#include <webp/decode.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace {

int decode_heif(const std::vector<std::uint8_t>& bytes) {
    heif_context* context = heif_context_alloc();
    // Zero worker threads keeps libheif's decoding on the calling thread, in line with the
    // single-thread floor this tool measures.
    heif_context_set_max_decoding_threads(context, 0);
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    // The || chain short-circuits, so each step runs only when the one before returned a zero
    // error code, and any non-zero code ends with exit status 1.
    if (heif_context_read_from_memory_without_copy(context, bytes.data(), bytes.size(), nullptr)
            .code ||
        heif_context_get_primary_image_handle(context, &handle).code ||
        heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr)
            .code) {
        return 1;
    }
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(context);
    return 0;
}

int decode_webp(const std::vector<std::uint8_t>& bytes) {
    int width = 0, height = 0;
    // libwebp allocates the decoded RGB buffer, which is freed unread; width and height are filled
    // in but not used.
    std::uint8_t* rgb = WebPDecodeRGB(bytes.data(), bytes.size(), &width, &height);
    if (rgb == nullptr) return 1;
    WebPFree(rgb);
    return 0;
}

int decode_tiff(const char* path) {
    TIFF* file = TIFFOpen(path, "r");
    if (file == nullptr) return 1;
    std::uint32_t height = 0;
    TIFFGetField(file, TIFFTAG_IMAGELENGTH, &height);
    // One buffer the size of a single scanline is reused for every row, and the rows are read in
    // order from row 0.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(TIFFScanlineSize64(file)));
    for (std::uint32_t y = 0; y < height; ++y) {
        if (TIFFReadScanline(file, line.data(), y, 0) < 0) return 1;
    }
    TIFFClose(file);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: decode_floor FILE\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    // A file that cannot be opened gives an empty vector, which fails both signature checks and
    // then fails in TIFFOpen.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // An ISO media file has its ftyp box type at offset 4 and a RIFF WebP file has WEBP at offset
    // 8; twelve bytes keep both reads in bounds, and anything else is tried as TIFF.
    if (bytes.size() >= 12 && std::memcmp(&bytes[4], "ftyp", 4) == 0) return decode_heif(bytes);
    if (bytes.size() >= 12 && std::memcmp(&bytes[8], "WEBP", 4) == 0) return decode_webp(bytes);
    return decode_tiff(argv[1]);
}
