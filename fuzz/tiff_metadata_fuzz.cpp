// The raw walk over a TIFF file's first directory that finds its XMP, ICC and
// IPTC tags and copies its camera tags and Exif, GPS and Interoperability
// directories into a new EXIF block; then what framing does with that block.

#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/photo_file.h"
#include "formats/tiff_metadata.h"
#include "metadata/caption.h"
#include "metadata/exif_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ovanta::TiffMetadata metadata =
        ovanta::read_tiff_metadata(std::span<const std::uint8_t>(data, size));
    for (const auto* block : {&metadata.xmp, &metadata.icc_profile, &metadata.iptc}) {
        if (block->size() > size) __builtin_trap();  // every value lies inside the file
    }
    if (metadata.exif.size() > size + 65'536) __builtin_trap();  // never a multiple of the file
    if (metadata.exif.empty()) return 0;
    const int orientation = ovanta::exif_orientation(metadata.exif);
    if (orientation < 1 || orientation > 8) __builtin_trap();
    const std::vector<std::uint8_t> output = ovanta::exif_for_output(metadata.exif, 640, 480);
    if (ovanta::exif_orientation(output) != 1) __builtin_trap();
    ovanta::PhotoFile photo;
    photo.exif = metadata.exif;
    photo.xmp.assign(metadata.xmp.begin(), metadata.xmp.end());
    (void)ovanta::read_exif_caption(photo);
    return 0;
}
