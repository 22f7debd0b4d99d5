/*
 * Builds an ICC profile in memory from a pair of colour code points: primaries_of maps the
 * primaries code to red, green, blue and white chromaticities with a description name, curve_of
 * maps the transfer code to curve parameters, and icc_profile_for_nclx hands both to LittleCMS and
 * saves the result as bytes. A code that either table does not know makes the result empty.
 */
#include "colour/nclx_profile.h"

#include <lcms2.h>

#include <optional>

namespace ovanta {
namespace {

// CIE xy chromaticities of red, green, blue and white.
struct Primaries {
    double rx, ry, gx, gy, bx, by, wx, wy;
    // Written into the profile's description tag.
    const char* name;
};

constexpr double D65_X = 0.3127, D65_Y = 0.3290;
constexpr double C_X = 0.310, C_Y = 0.316;

// ITU-T H.273 (07/2021) table 2, colour primaries.
std::optional<Primaries> primaries_of(int code) {
    switch (code) {
        case 4:
            return Primaries{0.67, 0.33, 0.21, 0.71, 0.14, 0.08, C_X, C_Y, "BT.470 System M"};
        case 5:
            return Primaries{
                0.64, 0.33, 0.29, 0.60, 0.15, 0.06, D65_X, D65_Y, "BT.470 System B, G"};
        case 6:
        case 7:
            return Primaries{0.630, 0.340, 0.310, 0.595, 0.155, 0.070, D65_X, D65_Y, "BT.601"};
        case 8:
            return Primaries{0.681, 0.319, 0.243, 0.692, 0.145, 0.049, C_X, C_Y, "Generic film"};
        case 9:
            return Primaries{0.708, 0.292, 0.170, 0.797, 0.131, 0.046, D65_X, D65_Y, "BT.2020"};
        case 10:
            return Primaries{1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0 / 3, 1.0 / 3, "CIE 1931 XYZ"};
        case 11:
            return Primaries{0.680, 0.320, 0.265, 0.690, 0.150, 0.060, 0.314, 0.351, "DCI-P3"};
        case 12:
            return Primaries{0.680, 0.320, 0.265, 0.690, 0.150, 0.060, D65_X, D65_Y, "Display P3"};
        case 22:
            return Primaries{0.630, 0.340, 0.295, 0.605,           0.155,
                             0.077, D65_X, D65_Y, "EBU Tech. 3213"};
        default:
            return std::nullopt;  // 1 and 2 are sRGB's; the rest reserved
    }
}

// A LittleCMS type 4 parametric curve, Y = (aX + b)^g for X >= d, else cX: the
// decoding direction of H.273 table 3's opto-electronic transfer functions.
struct Curve {
    double g, a, b, c, d;
};

std::optional<Curve> curve_of(int code) {
    switch (code) {
        case 1:  // BT.709, and the same curve under the names below
        case 6:
        case 11:
        case 12:
        case 14:
        case 15:
            return Curve{1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
        case 2:   // unspecified: what still pictures mean by default
        case 13:  // IEC 61966-2-1 (sRGB)
            // For sRGB, X = 0.5 gives ((0.5 + 0.055) / 1.055)^2.4, about 0.214, while X = 0.02
            // lies below d and gives 0.02 / 12.92, about 0.0015.
            return Curve{2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
        case 4:
            // With c and d zero the linear segment is never used: a pure power curve, e.g. 0.5^2.2
            // is about 0.218.
            return Curve{2.2, 1, 0, 0, 0};
        case 5:
            return Curve{2.8, 1, 0, 0, 0};
        case 7:  // SMPTE 240M
            return Curve{1 / 0.45, 1 / 1.1115, 0.1115 / 1.1115, 1 / 4.0, 0.0913};
        case 8:
            // Gamma 1 with a = 1 and b = 0: values pass through unchanged.
            return Curve{1, 1, 0, 0, 0};
        default:
            return std::nullopt;  // logarithmic, PQ, HLG, ST 428, reserved
    }
}

}  // namespace

std::vector<std::uint8_t> icc_profile_for_nclx(int primaries, int transfer) {
    const std::optional<Primaries> p = primaries_of(primaries);
    const std::optional<Curve> curve = curve_of(transfer);
    if (!p || !curve) return {};
    const cmsCIExyY white{p->wx, p->wy, 1.0};
    const cmsCIExyYTRIPLE xyy{{p->rx, p->ry, 1.0}, {p->gx, p->gy, 1.0}, {p->bx, p->by, 1.0}};
    const cmsFloat64Number parameters[5] = {curve->g, curve->a, curve->b, curve->c, curve->d};
    // Type 4 is the five-parameter form described at Curve, given in the order g, a, b, c, d.
    cmsToneCurve* tone = cmsBuildParametricToneCurve(nullptr, 4, parameters);
    if (tone == nullptr) return {};
    // The same curve serves all three channels; it is freed once cmsCreateRGBProfile returns,
    // whether or not that succeeded.
    cmsToneCurve* curves[3] = {tone, tone, tone};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &xyy, curves);
    cmsFreeToneCurve(tone);
    if (profile == nullptr) return {};
    std::vector<std::uint8_t> bytes;
    // If the description cannot be allocated, the profile is still saved, only without that tag.
    if (cmsMLU* description = cmsMLUalloc(nullptr, 1)) {
        cmsMLUsetASCII(description, "en", "US", p->name);
        cmsWriteTag(profile, cmsSigProfileDescriptionTag, description);
        cmsMLUfree(description);
    }
    cmsUInt32Number size = 0;
    // Saving takes two calls: the first, with no buffer, only reports the size; the second fills
    // the buffer, and if it fails the result is emptied rather than returned half written.
    if (cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) bytes.clear();
    }
    cmsCloseProfile(profile);
    return bytes;
}

}  // namespace ovanta
