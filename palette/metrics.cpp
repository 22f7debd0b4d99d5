/*
 * Converts 8-bit sRGB colours into OKLab and HSV measures used by the palette code. oklab_color
 * undoes the sRGB curve, applies a linear-to-LMS matrix, takes cube roots and applies a second
 * matrix. color_distance compares two such results, hue_saturation gives hexcone HSV values, and
 * metrics pairs OKLab lightness with HSV saturation. same_color_family combines metrics with the
 * circular hue_distance.
 */
#include "palette/metrics.h"

#include <algorithm>
#include <cmath>

namespace ovanta {
namespace {

// The sRGB transfer curve undone: 8-bit channel to linear light in [0, 1].
double linear(std::uint8_t channel) {
    const double v = channel / 255.0;
    // The sRGB curve is linear near black and follows a power law above this knee.
    if (v <= 0.04045) return v / 12.92;
    return std::pow((v + 0.055) / 1.055, 2.4);
}

}  // namespace

Oklab oklab_color(Rgb rgb) {
    const double r = linear(rgb.r);
    const double g = linear(rgb.g);
    const double b = linear(rgb.b);

    // Matrices from Björn Ottosson, "A perceptual color space for image processing" (2020).
    const double l = 0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b;
    const double m = 0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b;
    const double s = 0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b;

    // std::cbrt accepts zero, so black maps to 0 on every root.
    const double l_root = std::cbrt(l);
    const double m_root = std::cbrt(m);
    const double s_root = std::cbrt(s);

    return Oklab{
        0.2104542553 * l_root + 0.793617785 * m_root - 0.0040720468 * s_root,
        1.9779984951 * l_root - 2.428592205 * m_root + 0.4505937099 * s_root,
        0.0259040371 * l_root + 0.7827717662 * m_root - 0.808675766 * s_root,
    };
}

double color_distance(Rgb first, Rgb second) {
    const Oklab p = oklab_color(first);
    const Oklab q = oklab_color(second);
    const double dl = p.L - q.L;
    const double da = p.a - q.a;
    const double db = p.b - q.b;
    return std::sqrt(dl * dl + da * da + db * db);
}

HueSaturation hue_saturation(Rgb rgb) {
    const double r = rgb.r / 255.0;
    const double g = rgb.g / 255.0;
    const double b = rgb.b / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    // Greys return before the (max - min) divisions, which would be by zero.
    if (min == max) return HueSaturation{0.0, 0.0};

    const double saturation = (max - min) / max;
    const double rc = (max - r) / (max - min);
    const double gc = (max - g) / (max - min);
    const double bc = (max - b) / (max - min);
    // The branch order settles which formula a shared maximum uses.
    double h;
    if (r == max) {
        h = bc - gc;
    } else if (g == max) {
        h = 2.0 + rc - bc;
    } else {
        h = 4.0 + gc - rc;
    }
    double hue = h / 6.0;
    // Red-maximum colours with blue above green give a negative h. For example, (255, 0, 128)
    // gives about -0.084, which wraps to about 0.916.
    if (hue < 0.0) hue += 1.0;
    return HueSaturation{hue, saturation};
}

ColorMetrics metrics(Rgb color) {
    return ColorMetrics{oklab_color(color).L, hue_saturation(color).saturation};
}

double hue_distance(Rgb first, Rgb second) {
    const double d = std::fabs(hue_saturation(first).hue - hue_saturation(second).hue);
    // The distance takes the shorter way round. Hues 0.95 and 0.02 are 0.93 apart directly but
    // 0.07 round the wrap.
    return std::min(d, 1.0 - d);
}

bool same_color_family(Rgb first, Rgb second) {
    const ColorMetrics p = metrics(first);
    const ColorMetrics q = metrics(second);
    return p.lightness >= 0.3 && q.lightness >= 0.3 && p.saturation >= 0.2 && q.saturation >= 0.2 &&
           hue_distance(first, second) <= 0.055;
}

}  // namespace ovanta
