#include "imaging/profile_conversion.h"

#include <lcms2.h>

#include <optional>

#include "imaging/icc_profile.h"

namespace ovanta {
namespace {

// Profiles are closed as soon as the transform exists; the transform keeps
// what it needs.
struct ProfilePair {
    cmsHPROFILE source = nullptr;
    cmsHPROFILE srgb = nullptr;
    ~ProfilePair() {
        if (source != nullptr) cmsCloseProfile(source);
        if (srgb != nullptr) cmsCloseProfile(srgb);
    }
};

cmsHTRANSFORM make_transform(std::span<const std::uint8_t> profile, IccDataSpace space,
                             cmsUInt32Number input_format, cmsUInt32Number output_format) {
    const std::optional<IccHeader> header = read_icc_header(profile);
    if (!header || header->data_space != space) return nullptr;
    ProfilePair profiles;
    profiles.source =
        cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
    profiles.srgb = cmsCreate_sRGBProfile();
    if (profiles.source == nullptr || profiles.srgb == nullptr) return nullptr;
    return cmsCreateTransform(profiles.source, input_format, profiles.srgb, output_format,
                              static_cast<cmsUInt32Number>(header->rendering_intent), 0);
}

}  // namespace

std::unique_ptr<CmykToSrgb> CmykToSrgb::create(std::span<const std::uint8_t> profile,
                                               bool inverted, int channels) {
    const cmsUInt32Number input = inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8;
    const cmsUInt32Number output = channels == 4 ? TYPE_RGBA_8 : TYPE_RGB_8;
    cmsHTRANSFORM transform = make_transform(profile, IccDataSpace::cmyk, input, output);
    if (transform == nullptr) return nullptr;
    return std::unique_ptr<CmykToSrgb>(new CmykToSrgb(transform, channels));
}

CmykToSrgb::~CmykToSrgb() { cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform_)); }

void CmykToSrgb::convert(const std::uint8_t* cmyk, std::uint8_t* out, int width) const {
    cmsDoTransform(static_cast<cmsHTRANSFORM>(transform_), cmyk, out,
                   static_cast<cmsUInt32Number>(width));
    if (channels_ == 4) {
        for (int x = 0; x < width; ++x) out[4 * x + 3] = 255;
    }
}

std::unique_ptr<GreyToSrgbTable> grey_to_srgb_table(std::span<const std::uint8_t> profile) {
    cmsHTRANSFORM transform = make_transform(profile, IccDataSpace::grey, TYPE_GRAY_8, TYPE_RGB_8);
    if (transform == nullptr) return nullptr;
    std::uint8_t levels[256];
    for (int i = 0; i < 256; ++i) levels[i] = static_cast<std::uint8_t>(i);
    auto table = std::make_unique<GreyToSrgbTable>();
    cmsDoTransform(transform, levels, table->data(), 256);
    cmsDeleteTransform(transform);
    return table;
}

void apply_grey_table(const GreyToSrgbTable& table, std::uint8_t* pixels, std::size_t count,
                      int channels) {
    for (std::size_t i = 0; i < count; ++i, pixels += channels) {
        const std::array<std::uint8_t, 3>& colour = table[pixels[0]];
        pixels[0] = colour[0];
        pixels[1] = colour[1];
        pixels[2] = colour[2];
    }
}

}  // namespace ovanta
