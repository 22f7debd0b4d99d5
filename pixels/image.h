#ifndef OVANTA_PIXELS_IMAGE_H_
#define OVANTA_PIXELS_IMAGE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace ovanta {

// Images may hold at most this many pixels; decoders refuse larger photos
// before any pixel memory is allocated.
inline constexpr std::int64_t MAX_IMAGE_PIXELS = 250'000'000;

// An RGBA colour with straight (not premultiplied) opacity.
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// A width x height raster of 8-bit channels: 3 (RGB) or 4 (RGBA, straight
// opacity), interleaved, rows contiguous and packed (stride = width * channels).
// Large buffers are 2 MiB aligned.
// Move-only: copies are explicit (clone) so that a 190 MB canvas is never
// duplicated by accident. An Image is not shared between threads while written.
class Image {
public:
    Image() = default;
    // Pixels are left uninitialised. Throws Error when the size is not positive,
    // channels is not 3 or 4, the image would exceed MAX_IMAGE_PIXELS
    // (image_too_large, "W x H") or its memory cannot be had (out_of_memory).
    Image(int width, int height, int channels);
    // An image with every pixel set to `value` (RGB images take r, g, b only).
    static Image filled(int width, int height, int channels, Rgba value);

    Image(Image&&) noexcept = default;
    Image& operator=(Image&&) noexcept = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    Image clone() const;

    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    int channels() const noexcept { return channels_; }
    bool empty() const noexcept { return width_ == 0 || height_ == 0; }
    std::size_t stride() const noexcept { return static_cast<std::size_t>(width_) * channels_; }
    std::size_t size_bytes() const noexcept { return stride() * static_cast<std::size_t>(height_); }

    std::uint8_t* data() noexcept { return pixels_.get(); }
    const std::uint8_t* data() const noexcept { return pixels_.get(); }
    std::uint8_t* row(int y) noexcept {
        return pixels_.get() + stride() * static_cast<std::size_t>(y);
    }
    const std::uint8_t* row(int y) const noexcept {
        return pixels_.get() + stride() * static_cast<std::size_t>(y);
    }
    std::uint8_t* pixel(int x, int y) noexcept {
        return row(y) + static_cast<std::size_t>(x) * channels_;
    }
    const std::uint8_t* pixel(int x, int y) const noexcept {
        return row(y) + static_cast<std::size_t>(x) * channels_;
    }

private:
    struct BufferDeleter {
        void operator()(std::uint8_t* p) const noexcept;
    };

    int width_ = 0;
    int height_ = 0;
    int channels_ = 0;
    std::unique_ptr<std::uint8_t[], BufferDeleter> pixels_;
};

// Raw pixel memory for large working buffers (rows of floats, bands), with the
// same alignment as Image. Contents are uninitialised; throws std::bad_alloc.
struct PixelMemoryDeleter {
    void operator()(void* p) const noexcept;
};
using PixelMemory = std::unique_ptr<std::uint8_t[], PixelMemoryDeleter>;
PixelMemory allocate_pixel_memory(std::size_t bytes);

}  // namespace ovanta

#endif  // OVANTA_PIXELS_IMAGE_H_
