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

#include "colour/icc_profile.h"
#include "colour/profile_conversion.h"
#include "core/error.h"
#include "formats/format_reader.h"
#include "pixels/orientation.h"

namespace ovanta {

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
    int idle_cores() const { return std::max(0, usable_cores() - running); }
};

// The one path of every format: the size limit checked before any decoder
// allocates, the format's own decoder within the thread rule, grey through
// its profile, then the pixels turned upright.
Image decode_upright(const PhotoFile& photo, const DecodeOptions& options) {
    const DecodeCount count;
    const FormatReader& reader = format_reader(photo.format);
    check_stored_size(photo, reader.name);
    DecodeRequest request;
    request.reduce_to_box = options.reduce_to_box;
    request.keep_alpha = options.keep_alpha;
    request.helper_threads = count.idle_cores();
    Decoded decoded = reader.decode(photo, request);
    if (decoded.grey) convert_grey_to_srgb(photo.icc_profile, decoded.image);
    if (!options.apply_orientation) return std::move(decoded.image);
    return apply_orientation(std::move(decoded.image), photo.orientation);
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
