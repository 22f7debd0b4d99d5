#ifndef OVANTA_METADATA_EXIF_PATCH_H_
#define OVANTA_METADATA_EXIF_PATCH_H_

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ovanta {

// The photo's EXIF block (a TIFF structure) changed for a framed file in
// place, byte for byte otherwise: Orientation (274) of IFD0 set to 1;
// PixelXDimension/PixelYDimension (40962/40963) of the Exif directory set to
// `framed_width` x `framed_height` where the photo has them (left alone when
// either is 0); the IFD1 thumbnail unlinked, and its bytes dropped when they
// end the block. Every other tag, every maker note, the byte order and all
// offsets stay as the camera wrote them. A missing Orientation is added by
// appending a copy of IFD0 with the new entry at the end of the block and
// pointing the header at it, which leaves every other offset valid.
// nullopt when the header or IFD0 cannot be parsed, or when the result would
// not read back as Orientation 1 (a damaged block whose data overlaps IFD0).
// Never throws for bad data; thread-safe.
std::optional<std::vector<std::uint8_t>> patch_exif_in_place(std::span<const std::uint8_t> tiff,
                                                             int framed_width, int framed_height);

}  // namespace ovanta

#endif  // OVANTA_METADATA_EXIF_PATCH_H_
