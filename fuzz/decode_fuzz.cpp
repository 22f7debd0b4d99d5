// Opening and decoding a photo to pixels, full size and reduced (for JPEG, DCT
// scaling to fit a 64-pixel box), with and without the alpha channel. Built
// once per format (OVANTA_FUZZ_FORMAT: jpeg, png, heif, webp, tiff), so that
// each has its own corpus; an input of another format is skipped.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/error.h"
#include "formats/decode.h"
#include "formats/photo_file.h"
#include "fuzz/fuzz_limits.h"

namespace {

constexpr ovanta::ImageFormat FORMAT = ovanta::ImageFormat::OVANTA_FUZZ_FORMAT;

void decode(const ovanta::PhotoFile& photo, int reduce_to_box, bool keep_alpha) {
    ovanta::DecodeOptions options;
    options.reduce_to_box = reduce_to_box;
    options.keep_alpha = keep_alpha;
    try {
        const ovanta::Image image = ovanta::decode_photo(photo, options);
        if (image.channels() != (keep_alpha ? 4 : 3)) __builtin_trap();
    } catch (const ovanta::Error&) {
        // Corrupt or truncated data is refused with the decoder's words.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ovanta::PhotoFile photo;
    try {
        photo = ovanta::open_photo_bytes(std::vector<std::uint8_t>(data, data + size), "fuzz");
    } catch (const ovanta::Error&) {
        return 0;
    }
    if (photo.format != FORMAT || !ovanta::fuzz::small_enough_to_decode(photo)) return 0;
    // The lowest bit of the size picks the channel layout of the full decode;
    // the reduced decode takes the other one, so both are covered per input.
    const bool alpha = (size & 1) != 0;
    decode(photo, 0, alpha);
    if (FORMAT == ovanta::ImageFormat::jpeg)
        decode(photo, 64, !alpha);
    else
        decode(photo, 0, !alpha);
    return 0;
}
