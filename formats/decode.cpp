#include "formats/decode.h"

#include <algorithm>
#include <atomic>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif
#include <new>
#include <optional>
#include <string>

#include "formats/decode_heif.h"
#include "formats/decode_jpeg.h"
#include "formats/decode_png.h"
#include "formats/decode_tiff.h"
#include "formats/decode_webp.h"
#include "core/error.h"
#include "colour/icc_profile.h"
#include "pixels/orientation.h"

namespace ovanta {

int jpeg_scale_denominator(int stored_width, int stored_height, int m) {
    if (m <= 0) return 1;
    // Integer division is the floor here: both sides are positive.
    const int fits = std::min(stored_width / m, stored_height / m);
    for (const int k : {8, 4, 2}) {
        if (k <= fits) return k;
    }
    return 1;
}

namespace {

// Photos being decoded in this process right now. A decoder may use threads
// of its own only for cores that no other decode is using: a batch already
// keeps both of a two-core machine's cores busy with one photo each.
std::atomic<int> decodes_running{0};

// The cores this process may run on: on Linux those of its affinity mask (a
// run pinned to one core has one), elsewhere the machine's.
int usable_cores() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
    return static_cast<int>(std::thread::hardware_concurrency());
}

struct DecodeCount {
    int running;
    DecodeCount() : running(decodes_running.fetch_add(1) + 1) {}
    ~DecodeCount() { decodes_running.fetch_sub(1); }
    DecodeCount(const DecodeCount&) = delete;
    DecodeCount& operator=(const DecodeCount&) = delete;
    // Cores that no decode uses, besides the calling thread's.
    int idle_cores() const {
        return std::max(0, usable_cores() - running);
    }
};

Image decode_upright(const PhotoFile& photo, const DecodeOptions& options) {
    const DecodeCount count;
    Image image;
    switch (photo.format) {
        case ImageFormat::jpeg: {
            const int k = options.reduce_to_box > 0
                              ? jpeg_scale_denominator(photo.stored_width, photo.stored_height,
                                                       options.reduce_to_box)
                              : 1;
            image = decode_jpeg(photo, k, options.keep_alpha);
            break;
        }
        case ImageFormat::png:
            image = decode_png(photo, options.keep_alpha);
            break;
        case ImageFormat::heif: {
            // libheif's tile threads: 0 decodes the tiles on this thread, n
            // on n threads of its own while this one waits.
            const int idle = count.idle_cores();
            image = decode_heif(photo, options.keep_alpha, idle > 0 ? idle + 1 : 0);
            break;
        }
        case ImageFormat::webp:
            image = decode_webp(photo, options.keep_alpha, count.idle_cores() > 0);
            break;
        case ImageFormat::tiff:
            image = decode_tiff(photo, options.keep_alpha);
            break;
    }
    if (!options.apply_orientation) return image;
    return apply_orientation(std::move(image), photo.orientation);
}

}  // namespace

Image decode_photo(const PhotoFile& photo, const DecodeOptions& options) {
    // Running out of memory is told with the photo and its size, which is
    // what the photographer can judge it by.
    const auto out_of_memory = [&photo] {
        return Error(
            ErrorKind::out_of_memory, photo.path,
            std::to_string(photo.stored_width) + " x " + std::to_string(photo.stored_height));
    };
    try {
        return decode_upright(photo, options);
    } catch (const std::bad_alloc&) {
        throw out_of_memory();
    } catch (const Error& error) {
        // Ours or the decoder's own allocation: either way, the photo's size.
        if (error.kind() == ErrorKind::out_of_memory) throw out_of_memory();
        throw;
    }
}

std::span<const std::uint8_t> decoded_color_profile(const PhotoFile& photo) {
    if (photo.color_model != ColorModel::rgb) return {};
    const std::optional<IccHeader> header = read_icc_header(photo.icc_profile);
    if (!header || header->data_space != IccDataSpace::rgb) return {};
    return photo.icc_profile;
}

Image load_rgba_image(const std::filesystem::path& path) {
    DecodeOptions options;
    options.apply_orientation = false;
    options.keep_alpha = true;
    return decode_photo(open_photo(path), options);
}

}  // namespace ovanta
