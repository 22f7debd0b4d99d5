#include "pixels/orientation.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ovanta {
namespace {

// Output pixel (x, y) is read from source + row_start(y) + x * x_step, with
// offsets in bytes. Flips walk source rows; the turns walk source columns.
struct Walk {
    std::ptrdiff_t origin;  // source offset of output (0, 0)
    std::ptrdiff_t y_step;  // source offset change per output row
    std::ptrdiff_t x_step;  // source offset change per output column
};

// EXIF orientation -> how to read the stored image to see it upright
// (the stored image is W x H, with row stride S and C channels).
Walk walk_for(int orientation, int w, int h, std::ptrdiff_t s, std::ptrdiff_t c) {
    const std::ptrdiff_t last_col = (w - 1) * c;
    const std::ptrdiff_t last_row = (h - 1) * s;
    switch (orientation) {
        case 2:
            return {last_col, s, -c};  // mirror left to right
        case 3:
            return {last_row + last_col, -s, -c};  // rotate 180
        case 4:
            return {last_row, -s, c};  // mirror top to bottom
        case 5:
            return {0, c, s};  // transpose
        case 6:
            return {last_row, c, -s};  // rotate 90 clockwise
        case 7:
            return {last_row + last_col, -c, -s};  // transverse
        case 8:
            return {last_col, -c, s};  // rotate 90 counter-clockwise
        default:
            return {0, s, c};
    }
}

template <int C>
void copy_walk(const std::uint8_t* src, Walk walk, Image& out) {
    const int ow = out.width();
    const int oh = out.height();
    // Turns read source columns; tiles keep the columns' cache lines warm.
    constexpr int TILE = 64;
    for (int ty = 0; ty < oh; ty += TILE) {
        const int y_end = std::min(oh, ty + TILE);
        for (int tx = 0; tx < ow; tx += TILE) {
            const int x_end = std::min(ow, tx + TILE);
            for (int y = ty; y < y_end; ++y) {
                const std::uint8_t* s = src + walk.origin + walk.y_step * y + walk.x_step * tx;
                std::uint8_t* d = out.pixel(tx, y);
                for (int x = tx; x < x_end; ++x, s += walk.x_step, d += C) {
                    std::memcpy(d, s, C);
                }
            }
        }
    }
}

}  // namespace

Image apply_orientation(Image image, int orientation) {
    if (orientation < 2 || orientation > 8 || image.empty()) return image;
    const bool turns = orientation >= 5;
    const int w = image.width();
    const int h = image.height();
    const int c = image.channels();
    Image out(turns ? h : w, turns ? w : h, c);
    const Walk walk = walk_for(orientation, w, h, static_cast<std::ptrdiff_t>(image.stride()), c);
    if (c == 4) {
        copy_walk<4>(image.data(), walk, out);
    } else {
        copy_walk<3>(image.data(), walk, out);
    }
    return out;
}

}  // namespace ovanta
