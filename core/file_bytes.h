#ifndef OVANTA_CORE_FILE_BYTES_H_
#define OVANTA_CORE_FILE_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace ovanta {

// No supported photo comes near this: 250 megapixels of 16-bit RGBA PNG stored
// without compression take 2 GB. A larger file is refused before any of it is
// read.
inline constexpr std::uint64_t MAX_PHOTO_FILE_BYTES = std::uint64_t{4} << 30;

// Files up to this size are read into memory; larger ones are mapped, so that
// memory follows what the decoder touches rather than the file's size.
inline constexpr std::uint64_t LARGEST_FILE_READ_WHOLE = std::uint64_t{64} << 20;

// The read-only bytes of a file, held in memory or mapped. Copies share the
// same bytes, which live as long as any copy does. Thread-safe to read.
class FileBytes {
public:
    FileBytes() = default;
    explicit FileBytes(std::vector<std::uint8_t> bytes);

    const std::uint8_t* data() const { return view_.data(); }
    std::size_t size() const { return view_.size(); }
    bool empty() const { return view_.empty(); }
    const std::uint8_t* begin() const { return view_.data(); }
    const std::uint8_t* end() const { return view_.data() + view_.size(); }
    const std::uint8_t& operator[](std::size_t i) const { return view_[i]; }
    std::span<const std::uint8_t> span() const { return view_; }
    operator std::span<const std::uint8_t>() const { return view_; }

    // Whether the bytes are a mapping of the file rather than a copy in memory.
    bool mapped() const { return mapped_; }

    class Storage;

private:
    friend FileBytes read_photo_bytes(const std::filesystem::path& path,
                                      bool (*wanted)(std::span<const std::uint8_t> head));
    std::shared_ptr<const Storage> storage_;
    std::span<const std::uint8_t> view_;
    bool mapped_ = false;
};

// Opens `path` and returns its bytes when it is a regular file (a link to one
// counts) of at most MAX_PHOTO_FILE_BYTES. The first bytes are read first and
// handed to `wanted`: when it says no, only those bytes are returned, so that
// a large file that is no photo costs nothing. Never waits on a named pipe or
// device. Throws Error naming `path`: not_found, not_regular_file ("a folder",
// "a named pipe", "a device", "a socket"), file_too_large, cannot_read.
FileBytes read_photo_bytes(const std::filesystem::path& path,
                           bool (*wanted)(std::span<const std::uint8_t> head));

}  // namespace ovanta

#endif  // OVANTA_CORE_FILE_BYTES_H_
