#include "metadata/exif_patch.h"

#include <algorithm>
#include <optional>

#include "core/byte_order.h"
#include "formats/photo_file.h"
#include "formats/tiff_fields.h"

namespace ovanta {
namespace {

using tiff::ENTRY_SIZE;
using tiff::EXIF_POINTER;
using tiff::GPS_POINTER;
using tiff::IFD;
using tiff::INTEROP_POINTER;
using tiff::LONG;
using tiff::ORIENTATION;
using tiff::SHORT;
using tiff::type_size;
constexpr std::uint16_t PIXEL_X_DIMENSION = 40962;
constexpr std::uint16_t PIXEL_Y_DIMENSION = 40963;
constexpr std::uint16_t THUMBNAIL_OFFSET = 513;  // JPEGInterchangeFormat
constexpr std::uint16_t THUMBNAIL_LENGTH = 514;
constexpr std::uint16_t STRIP_OFFSETS = 273;
constexpr std::uint16_t STRIP_BYTE_COUNTS = 279;


// The block being patched, read and written in its own byte order.
class Tiff {
public:
    explicit Tiff(std::vector<std::uint8_t> bytes) : b_(std::move(bytes)) {}

    bool read_header() {
        const std::optional<bool> little = tiff::classic_tiff_little_endian(b_);
        if (!little) return false;
        little_ = *little;
        return true;
    }

    std::size_t size() const { return b_.size(); }
    std::vector<std::uint8_t>& bytes() { return b_; }

    std::uint32_t u16(std::size_t at) const { return read16(&b_[at], little_); }
    std::uint32_t u32(std::size_t at) const { return read32(&b_[at], little_); }
    void put16(std::size_t at, std::uint32_t v) {
        write16(&b_[at], static_cast<std::uint16_t>(v), little_);
    }
    void put32(std::size_t at, std::uint32_t v) { write32(&b_[at], v, little_); }

    // Whether a directory with its entry count and next-directory link lies
    // wholly inside the block past the header.
    bool directory_fits(std::size_t at) const {
        if (at < 8 || at > b_.size() || b_.size() - at < 2) return false;
        return b_.size() - at - 2 >= u16(at) * ENTRY_SIZE + 4;
    }
    std::size_t entry(std::size_t directory, std::uint32_t i) const {
        return directory + 2 + i * ENTRY_SIZE;
    }
    std::size_t next_link(std::size_t directory) const {
        return entry(directory, u16(directory));
    }

    // The end of the directory at `at` and of every value it stores out of
    // line, or 0 when it does not fit.
    std::uint64_t extent(std::size_t at) const {
        if (!directory_fits(at)) return 0;
        std::uint64_t end = next_link(at) + 4;
        for (std::uint32_t i = 0; i < u16(at); ++i) {
            const std::size_t e = entry(at, i);
            const std::uint64_t bytes = type_size(static_cast<std::uint16_t>(u16(e + 2))) * u32(e + 4);
            if (bytes > 4) end = std::max(end, std::uint64_t{u32(e + 8)} + bytes);
        }
        return end;
    }

    // The value offset of the pointer entry `tag` in the directory at `at`,
    // or 0 when it has none that could point to a directory.
    std::size_t pointer(std::size_t at, std::uint16_t tag) const {
        if (!directory_fits(at)) return 0;
        for (std::uint32_t i = 0; i < u16(at); ++i) {
            const std::size_t e = entry(at, i);
            const std::uint32_t type = u16(e + 2);
            if (u16(e) == tag && (type == LONG || type == IFD) && u32(e + 4) == 1) return u32(e + 8);
        }
        return 0;
    }

private:
    std::vector<std::uint8_t> b_;
    bool little_ = true;
};

// Orientation 1 as one SHORT in the entry itself, whatever the type and
// count the camera used.
void set_upright(Tiff& tiff, std::size_t e) {
    const std::uint32_t type = tiff.u16(e + 2);
    const std::uint32_t count = tiff.u32(e + 4);
    if (type == SHORT && count >= 1 && count <= 2) {
        tiff.put16(e + 8, 1);
    } else if (type == LONG && count == 1) {
        tiff.put32(e + 8, 1);
    } else {
        tiff.put16(e + 2, SHORT);
        tiff.put32(e + 4, 1);
        tiff.put16(e + 8, 1);
        tiff.put16(e + 10, 0);
    }
}

// A pixel dimension as the camera stored it (SHORT or LONG), widened to a
// LONG when the framed size no longer fits a SHORT.
void set_dimension(Tiff& tiff, std::size_t e, std::uint32_t value) {
    if (tiff.u16(e + 2) == SHORT && tiff.u32(e + 4) == 1 && value <= 0xFFFF) {
        tiff.put16(e + 8, value);
        tiff.put16(e + 10, 0);
        return;
    }
    tiff.put16(e + 2, LONG);
    tiff.put32(e + 4, 1);
    tiff.put32(e + 8, value);
}

// Where IFD1 and its thumbnail begin, when they are the last thing in the
// block: after every directory the main image uses and its values (the maker
// note among them). 0 when they are not, so that they stay as they are.
std::size_t thumbnail_tail(const Tiff& tiff, std::size_t ifd0, std::size_t ifd1) {
    if (!tiff.directory_fits(ifd1)) return 0;
    std::uint64_t main_end = tiff.extent(ifd0);
    const std::size_t exif = tiff.pointer(ifd0, EXIF_POINTER);
    for (const std::size_t at : {exif, tiff.pointer(ifd0, GPS_POINTER),
                                 exif != 0 ? tiff.pointer(exif, INTEROP_POINTER) : 0}) {
        if (at != 0) main_end = std::max(main_end, tiff.extent(at));
    }
    std::uint64_t start = ifd1;
    std::uint32_t thumbnail_at = 0, thumbnail_size = 0;
    for (std::uint32_t i = 0; i < tiff.u16(ifd1); ++i) {
        const std::size_t e = tiff.entry(ifd1, i);
        const std::uint32_t tag = tiff.u16(e);
        if (tag == THUMBNAIL_OFFSET || tag == STRIP_OFFSETS) thumbnail_at = tiff.u32(e + 8);
        if (tag == THUMBNAIL_LENGTH || tag == STRIP_BYTE_COUNTS) thumbnail_size = tiff.u32(e + 8);
    }
    if (thumbnail_at != 0 && thumbnail_size != 0) start = std::min<std::uint64_t>(start, thumbnail_at);
    if (start < main_end) return 0;
    return static_cast<std::size_t>(start);
}

// Appends a copy of IFD0 with an Orientation 1 entry in tag order and points
// the header at it. False when IFD0 already has the most entries a directory
// can count.
bool add_orientation(Tiff& tiff, std::size_t ifd0) {
    const std::uint32_t count = tiff.u16(ifd0);
    if (count == 0xFFFF) return false;
    std::vector<std::uint8_t>& b = tiff.bytes();
    if (b.size() % 2 != 0) b.push_back(0);  // directories start on a word boundary
    const std::size_t copy = b.size();
    b.resize(copy + 2 + (count + 1) * ENTRY_SIZE + 4);
    tiff.put16(copy, count + 1);
    std::size_t to = copy + 2;
    bool placed = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t from = tiff.entry(ifd0, i);
        if (!placed && tiff.u16(from) > ORIENTATION) {
            tiff.put16(to, ORIENTATION);
            set_upright(tiff, to);
            to += ENTRY_SIZE;
            placed = true;
        }
        std::copy(b.begin() + static_cast<std::ptrdiff_t>(from),
                  b.begin() + static_cast<std::ptrdiff_t>(from + ENTRY_SIZE),
                  b.begin() + static_cast<std::ptrdiff_t>(to));
        to += ENTRY_SIZE;
    }
    if (!placed) {
        tiff.put16(to, ORIENTATION);
        set_upright(tiff, to);
        to += ENTRY_SIZE;
    }
    tiff.put32(to, tiff.u32(tiff.next_link(ifd0)));
    tiff.put32(4, static_cast<std::uint32_t>(copy));
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> patch_exif_in_place(std::span<const std::uint8_t> block,
                                                             int framed_width, int framed_height) {
    if (block.size() > 0xFFFF'FFF0) return std::nullopt;
    Tiff tiff(std::vector<std::uint8_t>(block.begin(), block.end()));
    if (!tiff.read_header()) return std::nullopt;
    const std::size_t ifd0 = tiff.u32(4);
    if (!tiff.directory_fits(ifd0)) return std::nullopt;

    bool has_orientation = false;
    for (std::uint32_t i = 0; i < tiff.u16(ifd0); ++i) {
        const std::size_t e = tiff.entry(ifd0, i);
        if (tiff.u16(e) != ORIENTATION) continue;
        set_upright(tiff, e);
        has_orientation = true;
    }

    if (framed_width > 0 && framed_height > 0) {
        const std::size_t exif = tiff.pointer(ifd0, EXIF_POINTER);
        if (exif != 0 && tiff.directory_fits(exif)) {
            for (std::uint32_t i = 0; i < tiff.u16(exif); ++i) {
                const std::size_t e = tiff.entry(exif, i);
                if (tiff.u16(e) == PIXEL_X_DIMENSION) set_dimension(tiff, e, static_cast<std::uint32_t>(framed_width));
                if (tiff.u16(e) == PIXEL_Y_DIMENSION) set_dimension(tiff, e, static_cast<std::uint32_t>(framed_height));
            }
        }
    }

    const std::size_t link = tiff.next_link(ifd0);
    const std::size_t ifd1 = tiff.u32(link);
    if (ifd1 != 0) {
        const std::size_t tail = thumbnail_tail(tiff, ifd0, ifd1);
        tiff.put32(link, 0);
        if (tail != 0 && tail < tiff.size()) tiff.bytes().resize(tail);
    }

    if (!has_orientation && !add_orientation(tiff, ifd0)) return std::nullopt;
    // Data overlapping IFD0 in a damaged block can undo the change; such a
    // block is left to the caller's other means.
    if (exif_orientation(tiff.bytes()) != 1) return std::nullopt;
    return std::move(tiff.bytes());
}

}  // namespace ovanta
