#ifndef OVANTA_PIXELS_RESAMPLE_H_
#define OVANTA_PIXELS_RESAMPLE_H_

#include <optional>
#include <span>
#include <vector>

#include "pixels/image.h"

namespace ovanta {

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// The size an image of width x height takes when shrunk to fit within
// max_width x max_height: unchanged when it already fits (never enlarged);
// otherwise the constrained side takes the limit and the other side the floor or
// the ceiling of the exact value, whichever keeps the aspect ratio closer (the
// floor on a tie), never below 1. Throws Error when any size is not positive.
Size shrink_size(int width, int height, int max_width, int max_height);

// The image shrunk to shrink_size(...) with a three-lobe Lanczos filter; RGBA
// colours are weighted by opacity so transparent pixels do not bleed. Returns a
// copy when the image already fits. May pre-reduce by a whole factor with box
// averaging while keeping at least twice the target size. Throws Error for an
// empty image or a limit that is not positive. Reads `image` only, so several
// threads may shrink the same image at once.
Image shrink_to_fit(const Image& image, int max_width, int max_height);

// Resamples the centred region of `image` whose aspect ratio equals
// width / height (full height when the image is relatively wider, else full
// width; fractional size and position) to exactly width x height, Lanczos 3,
// opacity-weighted like shrink_to_fit. Throws Error for an empty image or a
// target size that is not positive.
Image cover_fit(const Image& image, int width, int height);

// A region of an image in fractional pixel coordinates: [x0, x1) x [y0, y1).
struct Region {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The centred region of a width x height image whose aspect ratio equals
// target_width / target_height: what cover_fit resamples.
Region cover_region(int width, int height, int target_width, int target_height);

// Resamples `region` of `image` to exactly width x height, Lanczos 3,
// opacity-weighted. A large reduction first averages whole blocks, keeping at
// least `oversampling` source samples per output pixel for the Lanczos pass
// (2 keeps the filter's shape; 1 is cheaper where the result is blurred
// afterwards anyway). Throws Error for an empty image or a size that is not
// positive.
Image resample_region(const Image& image, Region region, int width, int height,
                      int oversampling = 2);

// One resample_region call, as data.
struct ResampleJob {
    Region region;
    int width = 0;
    int height = 0;
    int oversampling = 2;
};

// The resampling shrink_to_fit makes of a width x height image, or nullopt
// when the image already fits (shrink_to_fit then copies it). Throws Error
// like shrink_size.
std::optional<ResampleJob> shrink_job(int width, int height, int max_width, int max_height);

// Every job's resample_region result, bit for bit, in job order, made in one
// pass over the image's rows: the jobs take turns over small bands of rows, so
// a large image is read from memory once however many jobs read it. Throws
// Error like resample_region, before any work.
std::vector<Image> resample_regions(const Image& image, std::span<const ResampleJob> jobs);

}  // namespace ovanta

#endif  // OVANTA_PIXELS_RESAMPLE_H_
