// An EXIF (TIFF) block patched in place for a framed file, and the whole
// output step with its Exiv2 fallback. The first two bytes choose the framed
// size; the rest is the block. Neither may throw, and whatever comes out must
// read as upright.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/photo_file.h"
#include "metadata/exif_data.h"
#include "metadata/exif_directories.h"
#include "metadata/exif_patch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int width = 1 + data[0] * 300;  // past a SHORT's range at the top
    const int height = 1 + data[1] * 7;
    const std::span<const std::uint8_t> tiff(data + 2, size - 2);

    if (const auto patched = ovanta::patch_exif_in_place(tiff, width, height)) {
        if (ovanta::exif_orientation(*patched) != 1) __builtin_trap();
        // In place: at most one copy of IFD0 with one more entry is added.
        if (patched->size() > tiff.size() + 1 + 2 + 65'536u * 12 + 4) __builtin_trap();
        (void)ovanta::read_exif_directories(*patched);
    }
    const std::vector<std::uint8_t> output = ovanta::exif_for_output(tiff, width, height);
    if (ovanta::exif_orientation(output) != 1) __builtin_trap();
    return 0;
}
