#include "metadata/exif_patch.h"

#include <algorithm>
#include <optional>

#include "core/byte_order.h"
#include "formats/photo_file.h"
#include "formats/tiff_directory.h"

namespace ovanta {
namespace {

using tiff::ENTRY_SIZE;
using tiff::LONG;
using tiff::ORIENTATION;
using tiff::SHORT;
constexpr std::uint16_t PIXEL_X_DIMENSION = 40962;
constexpr std::uint16_t PIXEL_Y_DIMENSION = 40963;
constexpr std::uint16_t THUMBNAIL_OFFSET = 513;  // JPEGInterchangeFormat
constexpr std::uint16_t THUMBNAIL_LENGTH = 514;
constexpr std::uint16_t STRIP_OFFSETS = 273;
constexpr std::uint16_t STRIP_BYTE_COUNTS = 279;

// The block being patched: read through the one TIFF reader, written in its
// own byte order.
class Block {
public:
    Block(std::vector<std::uint8_t> bytes, bool little) : b_(std::move(bytes)), little_(little) {}

    std::vector<std::uint8_t>& bytes() { return b_; }
    // A reader of the block as it is now (invalid once the block grows).
    tiff::Reader reader() const { return *tiff::Reader::open(b_); }

    std::uint32_t u16(std::size_t at) const { return read16(&b_[at], little_); }
    std::uint32_t u32(std::size_t at) const { return read32(&b_[at], little_); }
    void put16(std::size_t at, std::uint32_t v) {
        write16(&b_[at], static_cast<std::uint16_t>(v), little_);
    }
    void put32(std::size_t at, std::uint32_t v) { write32(&b_[at], v, little_); }

private:
    std::vector<std::uint8_t> b_;
    bool little_;
};

// The directory at `at` when it lies wholly in the block, its link to the
// next directory included: only such a directory is written to.
std::optional<tiff::Directory> whole_directory(const tiff::Reader& reader, std::uint64_t at) {
    std::optional<tiff::Directory> directory = reader.directory(at);
    if (!directory || !directory->complete()) return std::nullopt;
    return directory;
}

// The sub-directory that `tag` of `directory` points to, when it lies wholly
// in the block.
std::optional<tiff::Directory> sub_directory(const tiff::Reader& reader,
                                             const tiff::Directory& directory, std::uint16_t tag) {
    const tiff::Entry* entry = directory.find(tag);
    const std::optional<std::uint32_t> at =
        entry != nullptr ? reader.pointer(*entry) : std::nullopt;
    return at ? whole_directory(reader, *at) : std::nullopt;
}

// The end of `directory` and of every value it stores out of line.
std::uint64_t extent(const tiff::Directory& directory) {
    std::uint64_t end = directory.link_at() + 4;
    for (const tiff::Entry& e : directory.entries) {
        if (e.size > 4) end = std::max(end, e.value_at + e.size);
    }
    return end;
}

// Orientation 1 as one SHORT in the entry itself, whatever the type and
// count the camera used.
void set_upright(Block& block, std::size_t e) {
    const std::uint32_t type = block.u16(e + 2);
    const std::uint32_t count = block.u32(e + 4);
    if (type == SHORT && count >= 1 && count <= 2) {
        block.put16(e + 8, 1);
    } else if (type == LONG && count == 1) {
        block.put32(e + 8, 1);
    } else {
        block.put16(e + 2, SHORT);
        block.put32(e + 4, 1);
        block.put16(e + 8, 1);
        block.put16(e + 10, 0);
    }
}

// A pixel dimension as the camera stored it (SHORT or LONG), widened to a
// LONG when the framed size no longer fits a SHORT.
void set_dimension(Block& block, std::size_t e, std::uint32_t value) {
    if (block.u16(e + 2) == SHORT && block.u32(e + 4) == 1 && value <= 0xFFFF) {
        block.put16(e + 8, value);
        block.put16(e + 10, 0);
        return;
    }
    block.put16(e + 2, LONG);
    block.put32(e + 4, 1);
    block.put32(e + 8, value);
}

// Where IFD1 and its thumbnail begin, when they are the last thing in the
// block: after every directory the main image uses and its values (the maker
// note among them). 0 when they are not, so that they stay as they are.
std::size_t thumbnail_tail(const tiff::Reader& reader, const tiff::Directory& ifd0,
                           std::uint32_t ifd1_at) {
    const std::optional<tiff::Directory> ifd1 = whole_directory(reader, ifd1_at);
    if (!ifd1) return 0;
    std::uint64_t main_end = extent(ifd0);
    const std::optional<tiff::Directory> exif = sub_directory(reader, ifd0, tiff::EXIF_POINTER);
    for (const std::optional<tiff::Directory>& d :
         {exif, sub_directory(reader, ifd0, tiff::GPS_POINTER),
          exif ? sub_directory(reader, *exif, tiff::INTEROP_POINTER) : std::nullopt}) {
        if (d) main_end = std::max(main_end, extent(*d));
    }
    std::uint64_t start = ifd1_at;
    std::uint32_t thumbnail_at = 0, thumbnail_size = 0;
    for (const tiff::Entry& e : ifd1->entries) {
        if (e.tag == THUMBNAIL_OFFSET || e.tag == STRIP_OFFSETS)
            thumbnail_at = reader.u32(e.at + 8);
        if (e.tag == THUMBNAIL_LENGTH || e.tag == STRIP_BYTE_COUNTS)
            thumbnail_size = reader.u32(e.at + 8);
    }
    if (thumbnail_at != 0 && thumbnail_size != 0)
        start = std::min<std::uint64_t>(start, thumbnail_at);
    if (start < main_end) return 0;
    return static_cast<std::size_t>(start);
}

// Appends a copy of IFD0 with an Orientation 1 entry in tag order and points
// the header at it. False when IFD0 already has the most entries a directory
// can count.
bool add_orientation(Block& block, const tiff::Directory& ifd0) {
    const std::uint32_t count = ifd0.declared;
    if (count == 0xFFFF) return false;
    std::vector<std::uint8_t>& b = block.bytes();
    if (b.size() % 2 != 0) b.push_back(0);  // directories start on a word boundary
    const std::size_t copy = b.size();
    b.resize(copy + 2 + (count + 1) * ENTRY_SIZE + 4);
    block.put16(copy, count + 1);
    std::size_t to = copy + 2;
    bool placed = false;
    const auto put_orientation = [&] {
        block.put16(to, ORIENTATION);
        set_upright(block, to);
        to += ENTRY_SIZE;
        placed = true;
    };
    for (const tiff::Entry& e : ifd0.entries) {
        if (!placed && e.tag > ORIENTATION) put_orientation();
        std::copy(b.begin() + static_cast<std::ptrdiff_t>(e.at),
                  b.begin() + static_cast<std::ptrdiff_t>(e.at + ENTRY_SIZE),
                  b.begin() + static_cast<std::ptrdiff_t>(to));
        to += ENTRY_SIZE;
    }
    if (!placed) put_orientation();
    block.put32(to, block.u32(ifd0.link_at()));  // as it is now: IFD1 may be unlinked
    block.put32(4, static_cast<std::uint32_t>(copy));
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> patch_exif_in_place(std::span<const std::uint8_t> original,
                                                             int framed_width, int framed_height) {
    if (original.size() > 0xFFFF'FFF0) return std::nullopt;
    const std::optional<bool> little = tiff::classic_tiff_little_endian(original);
    if (!little) return std::nullopt;
    Block block(std::vector<std::uint8_t>(original.begin(), original.end()), *little);
    const tiff::Reader reader = block.reader();
    const std::optional<tiff::Directory> ifd0 =
        whole_directory(reader, reader.first_directory_offset());
    if (!ifd0) return std::nullopt;

    bool has_orientation = false;
    for (const tiff::Entry& e : ifd0->entries) {
        if (e.tag != ORIENTATION) continue;
        set_upright(block, e.at);
        has_orientation = true;
    }

    if (framed_width > 0 && framed_height > 0) {
        if (const std::optional<tiff::Directory> exif =
                sub_directory(reader, *ifd0, tiff::EXIF_POINTER)) {
            for (const tiff::Entry& e : exif->entries) {
                if (e.tag == PIXEL_X_DIMENSION)
                    set_dimension(block, e.at, static_cast<std::uint32_t>(framed_width));
                if (e.tag == PIXEL_Y_DIMENSION)
                    set_dimension(block, e.at, static_cast<std::uint32_t>(framed_height));
            }
        }
    }

    const std::uint32_t ifd1 = *ifd0->next;
    if (ifd1 != 0) {
        const std::size_t tail = thumbnail_tail(reader, *ifd0, ifd1);
        block.put32(ifd0->link_at(), 0);
        if (tail != 0 && tail < block.bytes().size()) block.bytes().resize(tail);
    }

    // The reader and the directories read through it see the block before it
    // may grow; only IFD0's entries (copied as they are now) are used below.
    if (!has_orientation && !add_orientation(block, *ifd0)) return std::nullopt;
    // Data overlapping IFD0 in a damaged block can undo the change; such a
    // block is left to the caller's other means.
    if (exif_orientation(block.bytes()) != 1) return std::nullopt;
    return std::move(block.bytes());
}

}  // namespace ovanta
