#include "pixels/quantize.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "core/error.h"
#include "core/rounding.h"

namespace ovanta {
namespace {

// One distinct colour of the image and how many pixels have it.
struct ColorCount {
    std::uint32_t key;  // 0xRRGGBB
    std::int64_t pixels;
};

int channel(std::uint32_t key, int axis) {
    return static_cast<int>((key >> (16 - 8 * axis)) & 0xFF);
}

// Distinct colours in ascending key order. An LSD radix sort over the three
// channel bytes keeps this linear in the pixel count, which matters for
// full-size photos; the 420 x 420 samples of the palette code sort in microseconds.
std::vector<ColorCount> color_histogram(const Image& rgb) {
    const std::size_t n = static_cast<std::size_t>(rgb.width()) * rgb.height();
    std::vector<std::uint32_t> keys(n), scratch(n);
    std::size_t i = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const std::uint8_t* p = rgb.row(y);
        for (int x = 0; x < rgb.width(); ++x, p += 3) {
            keys[i++] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        }
    }
    for (int shift = 0; shift < 24; shift += 8) {
        std::size_t offsets[257] = {};
        for (const std::uint32_t k : keys) ++offsets[((k >> shift) & 0xFF) + 1];
        for (int b = 0; b < 256; ++b) offsets[b + 1] += offsets[b];
        for (const std::uint32_t k : keys) scratch[offsets[(k >> shift) & 0xFF]++] = k;
        keys.swap(scratch);
    }
    std::vector<ColorCount> histogram;
    for (std::size_t j = 0; j < n;) {
        std::size_t e = j + 1;
        while (e < n && keys[e] == keys[j]) ++e;
        histogram.push_back({keys[j], static_cast<std::int64_t>(e - j)});
        j = e;
    }
    return histogram;
}

// A box is a run [begin, end) of the histogram; splitting reorders the run
// along one axis and cuts it in two.
struct ColorBox {
    std::size_t begin, end;
    std::int64_t pixels;
    int longest_axis;  // channel with the widest range; the first of equals
    int range;         // that range
};

ColorBox make_box(const std::vector<ColorCount>& colors, std::size_t begin, std::size_t end) {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    std::int64_t pixels = 0;
    for (std::size_t i = begin; i < end; ++i) {
        pixels += colors[i].pixels;
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], channel(colors[i].key, a));
            hi[a] = std::max(hi[a], channel(colors[i].key, a));
        }
    }
    ColorBox box{begin, end, pixels, 0, hi[0] - lo[0]};
    for (int a = 1; a < 3; ++a) {
        if (hi[a] - lo[a] > box.range) {
            box.longest_axis = a;
            box.range = hi[a] - lo[a];
        }
    }
    return box;
}

// The next box to split: the one holding the most pixels among those with more
// than one colour (ties: the wider range, then the earlier box). Splitting by
// population spends the palette where the photo's pixels are, which is what the
// dominant-colour shares downstream are measured on. -1 when none can split.
int box_to_split(const std::vector<ColorBox>& boxes) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
        const ColorBox& b = boxes[i];
        if (b.end - b.begin < 2) continue;
        if (best < 0 || b.pixels > boxes[best].pixels ||
            (b.pixels == boxes[best].pixels && b.range > boxes[best].range)) {
            best = i;
        }
    }
    return best;
}

// Cuts the box across its longest axis at the pixel-weighted median: the lower
// part takes every colour whose value on that axis is at most the first value
// by which half the box's pixels are reached. When that value is the box's
// maximum the cut moves just below it, so each part keeps at least one colour.
// Linear in the box's colours: a 256-bin histogram, then one partition.
std::pair<ColorBox, ColorBox> split_box(std::vector<ColorCount>& colors, const ColorBox& box) {
    const int axis = box.longest_axis;
    std::int64_t by_value[256] = {};
    int top = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
        const int v = channel(colors[i].key, axis);
        by_value[v] += colors[i].pixels;
        top = std::max(top, v);
    }
    int threshold = 0;
    std::int64_t below = 0;
    for (; threshold < 255; ++threshold) {
        below += by_value[threshold];
        if (2 * below >= box.pixels) break;
    }
    if (threshold >= top) {
        threshold = top - 1;
    }
    const auto first = colors.begin() + static_cast<std::ptrdiff_t>(box.begin);
    const auto last = colors.begin() + static_cast<std::ptrdiff_t>(box.end);
    // A stable partition keeps each part in key order, so the result never
    // depends on the order earlier cuts left behind.
    const auto middle = std::stable_partition(first, last, [axis, threshold](const ColorCount& c) {
        return channel(c.key, axis) <= threshold;
    });
    const std::size_t cut = static_cast<std::size_t>(middle - colors.begin());
    return {make_box(colors, box.begin, cut), make_box(colors, cut, box.end)};
}

}  // namespace

std::vector<QuantizedColor> median_cut(const Image& rgb, int max_colors) {
    if (rgb.empty()) return {};
    if (rgb.channels() != 3) {
        throw Error("median cut needs an RGB image, not one with " +
                    std::to_string(rgb.channels()) + " channels");
    }
    if (max_colors < 1) {
        throw Error("median cut needs at least one colour, not " + std::to_string(max_colors));
    }

    std::vector<ColorCount> colors = color_histogram(rgb);
    std::vector<ColorBox> boxes = {make_box(colors, 0, colors.size())};
    while (static_cast<int>(boxes.size()) < max_colors) {
        const int i = box_to_split(boxes);
        if (i < 0) break;
        auto [lower, upper] = split_box(colors, boxes[i]);
        boxes[i] = lower;
        boxes.insert(boxes.begin() + i + 1, upper);
    }

    // Every pixel maps to the box holding its colour, so each entry's count is
    // its box's population and its colour the mean of exactly those pixels.
    std::vector<QuantizedColor> palette;
    palette.reserve(boxes.size());
    for (const ColorBox& box : boxes) {
        std::int64_t sum[3] = {0, 0, 0};
        for (std::size_t i = box.begin; i < box.end; ++i) {
            for (int a = 0; a < 3; ++a) sum[a] += channel(colors[i].key, a) * colors[i].pixels;
        }
        QuantizedColor entry;
        for (int a = 0; a < 3; ++a) {
            entry.color[a] = static_cast<std::uint8_t>(
                rounded(static_cast<double>(sum[a]) / static_cast<double>(box.pixels)));
        }
        entry.pixels = box.pixels;
        palette.push_back(entry);
    }
    return palette;
}

}  // namespace ovanta
