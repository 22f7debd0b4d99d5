#ifndef OVANTA_METADATA_EXIV2_SETUP_H_
#define OVANTA_METADATA_EXIV2_SETUP_H_

// Internal to metadata/: the one-time Exiv2 set-up its users share.

namespace ovanta::detail {

// Mutes Exiv2's log (its warnings about odd files would go to stderr) and
// initialises the XMP toolkit Exiv2 uses for an XMP packet inside an EXIF
// block, with a lock so that parsing is safe on several threads. Runs once per
// process; thread-safe; call before any other Exiv2 use.
void prepare_exiv2();

}  // namespace ovanta::detail

#endif  // OVANTA_METADATA_EXIV2_SETUP_H_
