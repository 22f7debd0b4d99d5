#ifndef OVANTA_FORMATS_HEADER_CHECKS_H_
#define OVANTA_FORMATS_HEADER_CHECKS_H_

// Internal to formats/: the checks every format's header reader makes, so that
// all formats refuse alike and with the same words.

#include <cstdint>

#include "formats/photo_file.h"

namespace ovanta {

// Throws Error naming the photo when its stored size is not positive
// (corrupt: "the {format} header declares no image size") or exceeds
// MAX_IMAGE_PIXELS (image_too_large, "W x H").
void check_stored_size(const PhotoFile& photo, const char* format_name);

// Throws Error (truncated: "the {format} header is incomplete").
[[noreturn]] void header_truncated(const PhotoFile& photo, const char* format_name);

}  // namespace ovanta

#endif  // OVANTA_FORMATS_HEADER_CHECKS_H_
