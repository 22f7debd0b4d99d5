#ifndef OVANTA_PALETTE_METRICS_H_
#define OVANTA_PALETTE_METRICS_H_

#include "palette/rgb.h"

namespace ovanta {

// Perceptual measures of single sRGB colours. All are pure functions of their
// arguments: no tables, no caches, safe to call from any number of threads.
// The dominant-colour choice compares their results with fixed thresholds, so
// every formula is evaluated in one fixed order (sums left to right, no fused
// multiply-add) to give the same doubles on every platform.

// An OKLab colour: L is perceptual lightness (0 for black, just below 1 for
// white), a runs green to red, b blue to yellow.
struct Oklab {
    double L = 0.0;
    double a = 0.0;
    double b = 0.0;
};

// The OKLab coordinates of an 8-bit sRGB colour. Black is exactly (0, 0, 0);
// greys other than black keep tiny non-zero a and b. Never fails.
Oklab oklab_color(Rgb rgb);

// Euclidean distance between the OKLab coordinates of two colours: exactly 0
// for equal colours, just below 1 from black to white. Symmetric.
double color_distance(Rgb first, Rgb second);

// Hexcone HSV hue and saturation of a colour.
struct HueSaturation {
    double hue = 0.0;         // fraction of a turn in [0, 1): 0 red, 1/3 green, 2/3 blue
    double saturation = 0.0;  // in [0, 1]
};

// The HSV hue and saturation of the channels divided by 255. Greys give (0, 0).
// When two channels share the maximum, red wins over green and green over blue,
// so (255, 255, 0) has hue 1/6.
HueSaturation hue_saturation(Rgb rgb);

// The two measures every light/dark and grey/tinted test uses.
struct ColorMetrics {
    double lightness = 0.0;   // OKLab L
    double saturation = 0.0;  // HSV S
};

// The OKLab lightness and the HSV saturation of `color`.
ColorMetrics metrics(Rgb color);

// Circular distance between the HSV hues of two colours, in turns, in
// [0, 0.5]: hues wrap around at red. Symmetric. Greys count as hue 0.
double hue_distance(Rgb first, Rgb second);

// True when both colours are tinted (OKLab lightness >= 0.3 and HSV
// saturation >= 0.2) and their hues lie at most 0.055 of a turn apart. A grey
// or a dark colour never shares a family, not even with itself. Symmetric.
bool same_color_family(Rgb first, Rgb second);

}  // namespace ovanta

#endif  // OVANTA_PALETTE_METRICS_H_
