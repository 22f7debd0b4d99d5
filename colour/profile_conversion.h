#ifndef OVANTA_COLOUR_PROFILE_CONVERSION_H_
#define OVANTA_COLOUR_PROFILE_CONVERSION_H_

// For the decoders (formats/): their conversion of CMYK and grey pixels to
// sRGB through the photo's own ICC profile, with LittleCMS 2.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "pixels/image.h"

namespace ovanta {

// A CMYK-to-sRGB conversion built from an embedded CMYK profile, with the
// rendering intent its header names, for rows as the JPEG decoder gives them.
// LittleCMS evaluates the profile at the nodes of a 16 x 16 x 16 x 16 grid
// (every 17th ink level, so each 8-bit value falls on or between nodes); rows
// are then converted by tetrahedral interpolation in magenta, yellow and black
// and linear in cyan, three channels at a time in one 64-bit word. That is
// what LittleCMS's own optimised 8-bit transform does with its grid, several
// times faster (its general 4-input path costs over a second on a 24-megapixel
// photo); results agree with it within a level or two.
class CmykToSrgb {
public:
    // nullptr when LittleCMS cannot build the transform (a profile it cannot
    // parse, or one that is not CMYK). `inverted`: the data is stored as
    // Adobe writes it (0 = full ink). `channels` is 3 (RGB) or 4 (RGBA,
    // opacity set to 255).
    static std::unique_ptr<CmykToSrgb> create(std::span<const std::uint8_t> profile, bool inverted,
                                              int channels);

    // Converts `width` CMYK pixels. Thread-safe (reads only).
    void convert(const std::uint8_t* cmyk, std::uint8_t* out, int width) const;

private:
    CmykToSrgb() = default;
    // Grid node colours in quarter levels (0-1020), 21 bits apart:
    // r | g << 21 | b << 42.
    std::vector<std::uint64_t> grid_;
    // Per ink value: offset of the lower node along that ink's axis, and the
    // position between it and the next node (0-17).
    std::array<std::array<std::uint32_t, 256>, 4> offset_{};
    std::array<std::array<std::uint8_t, 256>, 4> fraction_{};
    int channels_ = 3;
};

// Converts bands of decoded CMYK rows into their image rows, on a helper
// thread when one is allowed, while the decoder goes on filling the next
// band: the conversion then costs the decode little time beyond its own.
// Without a helper (not allowed, or no thread can be started) each band is
// converted on the calling thread as it is handed over.
class CmykBandPipeline {
public:
    // `pixels`/`stride`: the image the rows are converted into. Each band
    // holds up to `rows_per_band` rows of `width` CMYK pixels. `helper`:
    // whether a thread of its own may convert.
    CmykBandPipeline(const CmykToSrgb& conversion, int width, int rows_per_band,
                     std::uint8_t* pixels, std::size_t stride, bool helper);
    // Stops the helper (after the band it is converting) and joins it.
    ~CmykBandPipeline();
    CmykBandPipeline(const CmykBandPipeline&) = delete;
    CmykBandPipeline& operator=(const CmykBandPipeline&) = delete;

    // A band buffer free for the decoder (waits while all are in use).
    std::uint8_t* next_band();
    // Hands over the band that next_band gave: `rows` rows, the first of them
    // image row `first`.
    void submit(int first, int rows);
    // Returns once every band handed over is converted.
    void finish();

private:
    struct Shared;
    void run();

    const CmykToSrgb& conversion_;
    int width_;
    std::size_t band_bytes_;
    std::uint8_t* pixels_;
    std::size_t stride_;
    std::unique_ptr<Shared> shared_;
};

// The sRGB colour of each grey level of a grey profile: a grey image has only
// 256 values, so one table converts it exactly as the transform would.
using GreyToSrgbTable = std::array<std::array<std::uint8_t, 3>, 256>;

// The table of an embedded grey profile, or nullptr when LittleCMS cannot
// build the transform.
std::unique_ptr<GreyToSrgbTable> grey_to_srgb_table(std::span<const std::uint8_t> profile);

// Replaces each pixel's replicated grey (its first channel) by the table's
// colour; `channels` is 3 or 4 (opacity untouched).
void apply_grey_table(const GreyToSrgbTable& table, std::uint8_t* pixels, std::size_t count,
                      int channels);

// The decoders' last step for a grey photo: `image` (grey replicated, RGB or
// RGBA) converted to sRGB through `profile` when that is a grey profile
// LittleCMS can use; left as it is without a profile or with a malformed or
// other one.
void convert_grey_to_srgb(std::span<const std::uint8_t> profile, Image& image);

// CMYK to RGB by plain ink arithmetic, for CMYK without a usable profile:
// each colour is what its ink and the black leave of white. `inverted`: the
// data is stored as Adobe writes it (0 = full ink). `channels` is 3 (RGB) or
// 4 (RGBA, opacity set to 255).
void cmyk_to_rgb_by_ink(const std::uint8_t* cmyk, std::uint8_t* out, int width, int channels,
                        bool inverted);

}  // namespace ovanta

#endif  // OVANTA_COLOUR_PROFILE_CONVERSION_H_
