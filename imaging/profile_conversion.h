#ifndef OVANTA_IMAGING_PROFILE_CONVERSION_H_
#define OVANTA_IMAGING_PROFILE_CONVERSION_H_

// Internal to imaging/: the decoders' conversion of CMYK and grey pixels to
// sRGB through the photo's own ICC profile, with LittleCMS 2.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace ovanta {

// A CMYK-to-sRGB transform built from an embedded CMYK profile, with the
// rendering intent its header names, for rows as the JPEG decoder gives them.
class CmykToSrgb {
public:
    // nullptr when LittleCMS cannot build the transform (a profile it cannot
    // parse, or one that is not CMYK). `inverted`: the data is stored as
    // Adobe writes it (0 = full ink). `channels` is 3 (RGB) or 4 (RGBA,
    // opacity set to 255).
    static std::unique_ptr<CmykToSrgb> create(std::span<const std::uint8_t> profile, bool inverted,
                                              int channels);
    ~CmykToSrgb();
    CmykToSrgb(const CmykToSrgb&) = delete;
    CmykToSrgb& operator=(const CmykToSrgb&) = delete;

    // Converts `width` CMYK pixels. One thread at a time per object.
    void convert(const std::uint8_t* cmyk, std::uint8_t* out, int width) const;

private:
    CmykToSrgb(void* transform, int channels) : transform_(transform), channels_(channels) {}
    void* transform_;
    int channels_;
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

}  // namespace ovanta

#endif  // OVANTA_IMAGING_PROFILE_CONVERSION_H_
