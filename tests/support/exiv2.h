#ifndef OVANTA_TESTS_SUPPORT_EXIV2_H_
#define OVANTA_TESTS_SUPPORT_EXIV2_H_

// Exiv2 for the tests that read metadata back with it, as an independent
// reader. Exiv2 0.27's headers still declare std::auto_ptr typedefs.

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
#include <exiv2/exiv2.hpp>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <cstdint>
#include <span>

#include "metadata/exif_directories.h"

namespace ovanta::testing {

// IFD0 and the Exif sub-directory of an EXIF block as Exiv2 decodes them,
// converted as read_exif_directories converts its own: an independent reading
// to check that one against.
ExifDirectories exiv2_exif_directories(std::span<const std::uint8_t> tiff);

}  // namespace ovanta::testing

#endif  // OVANTA_TESTS_SUPPORT_EXIV2_H_
