// An EXIF (TIFF) block as found in a JPEG APP1 segment or a PNG eXIf chunk:
// the caption read through Exiv2 and the block re-encoded for the framed JPEG.
// Neither may throw for bad data.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/photo_file.h"
#include "metadata/caption.h"
#include "metadata/exif_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> tiff(data, data + size);
    (void)ovanta::read_exif_caption(std::span<const std::uint8_t>(tiff), {});
    const std::vector<std::uint8_t> output = ovanta::exif_for_output(tiff);
    // The re-encoded block always says the picture is upright.
    if (ovanta::exif_orientation(output) != 1) __builtin_trap();
    return 0;
}
