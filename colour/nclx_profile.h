#ifndef OVANTA_COLOUR_NCLX_PROFILE_H_
#define OVANTA_COLOUR_NCLX_PROFILE_H_

// HEIF and AVIF may describe their colours not by an ICC profile but by code
// points (an 'nclx' colour box: primaries, transfer characteristics, as
// numbered in ITU-T H.273). Ovanta carries colour spaces as ICC profiles, so
// such a description is turned into the equivalent profile here.

#include <cstdint>
#include <vector>

namespace ovanta {

// An RGB ICC profile (made with LittleCMS) with the chromaticities of H.273
// colour primaries `primaries` and the tone curve of transfer characteristics
// `transfer`. Empty when no profile is needed or none can be right: primaries
// 1 (BT.709, sRGB's own) or 2 (unspecified) are sRGB; unknown or reserved
// codes; the HDR transfers (PQ 16, HLG 18) and the logarithmic ones, which an
// ICC tone curve cannot express and which are therefore framed as decoded.
// An unspecified transfer (2) is taken as sRGB's. Thread-safe.
std::vector<std::uint8_t> icc_profile_for_nclx(int primaries, int transfer);

}  // namespace ovanta

#endif  // OVANTA_COLOUR_NCLX_PROFILE_H_
