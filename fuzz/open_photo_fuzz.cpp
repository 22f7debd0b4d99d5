// Opening a photo from its bytes: the JPEG marker walk or the PNG chunk walk
// (with libpng reading the metadata chunks), then what the frame reads from the
// metadata: the orientation and the shooting caption.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/error.h"
#include "formats/photo_file.h"
#include "metadata/caption.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const ovanta::PhotoFile photo =
            ovanta::open_photo_bytes(std::vector<std::uint8_t>(data, data + size), "fuzz.jpg");
        const int orientation = ovanta::exif_orientation(photo.exif);
        if (orientation < 1 || orientation > 8) __builtin_trap();
        (void)ovanta::read_exif_caption(photo);
    } catch (const ovanta::Error&) {
        // Refusing bad input with a message is the expected outcome.
    }
    return 0;
}
