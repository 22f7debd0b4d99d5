#include "pixels/image.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/error.h"

namespace ovanta {
namespace {

constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;
constexpr std::size_t SMALL_ALIGNMENT = 64;

// Buffers of at least one huge page are aligned to it, so that the system may
// back them with huge pages where it does so by itself; smaller ones get
// cache-line alignment. They are deliberately not advised with MADV_HUGEPAGE:
// measured on our build machines, the advice made first touch slower and far
// more variable (the kernel compacts memory to find huge pages) and never
// faster, and the renderer no longer allocates full-size canvases anyway.
void* allocate_aligned(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    const std::size_t alignment = bytes >= HUGE_PAGE ? HUGE_PAGE : SMALL_ALIGNMENT;
    const std::size_t rounded_up = (bytes + alignment - 1) / alignment * alignment;
#if defined(_WIN32)
    void* p = _aligned_malloc(rounded_up, alignment);
#else
    void* p = std::aligned_alloc(alignment, rounded_up);
#endif
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void free_aligned(void* p) noexcept {
#if defined(_WIN32)
    _aligned_free(p);
#else
    std::free(p);
#endif
}

}  // namespace

void Image::BufferDeleter::operator()(std::uint8_t* p) const noexcept {
    free_aligned(p);
}
void PixelMemoryDeleter::operator()(void* p) const noexcept {
    free_aligned(p);
}

PixelMemory allocate_pixel_memory(std::size_t bytes) {
    return PixelMemory(static_cast<std::uint8_t*>(allocate_aligned(bytes)));
}

Image::Image(int width, int height, int channels) {
    if (width <= 0 || height <= 0) {
        throw Error("invalid image size " + std::to_string(width) + " x " + std::to_string(height));
    }
    if (channels != 3 && channels != 4) {
        throw Error("unsupported channel count " + std::to_string(channels));
    }
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (static_cast<std::int64_t>(width) * height > MAX_IMAGE_PIXELS) {
        throw Error(ErrorKind::image_too_large, {}, size);
    }
    width_ = width;
    height_ = height;
    channels_ = channels;
    try {
        pixels_.reset(static_cast<std::uint8_t*>(allocate_aligned(size_bytes())));
    } catch (const std::bad_alloc&) {
        // Said with the photo's size by whoever knows which photo it is.
        throw Error(ErrorKind::out_of_memory, {});
    }
}

Image Image::filled(int width, int height, int channels, Rgba value) {
    Image image(width, height, channels);
    std::uint8_t* first = image.row(0);
    const std::uint8_t px[4] = {value.r, value.g, value.b, value.a};
    for (int x = 0; x < width; ++x) std::memcpy(first + x * channels, px, channels);
    for (int y = 1; y < height; ++y) std::memcpy(image.row(y), first, image.stride());
    return image;
}

Image Image::clone() const {
    if (empty()) return Image();
    Image copy(width_, height_, channels_);
    std::memcpy(copy.data(), data(), size_bytes());
    return copy;
}

}  // namespace ovanta
