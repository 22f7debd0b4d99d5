#include "formats/tiff_metadata.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/byte_order.h"
#include "formats/tiff_directory.h"

namespace ovanta {
namespace {

using tiff::EXIF_POINTER;
using tiff::GPS_POINTER;
using tiff::INTEROP_POINTER;
constexpr std::uint16_t XMP_TAG = 700;
constexpr std::uint16_t IPTC_TAG = 33723;
constexpr std::uint16_t ICC_TAG = 34675;
constexpr std::size_t MAX_BLOCK_GROWTH = 65'536;

// IFD0 tags that describe the photo rather than how its pixels are stored.
constexpr std::uint16_t CAMERA_TAGS[] = {270, 271, 272, 274, 282, 283,
                                         296, 305, 306, 315, 316, 33432};

// The entries of the directory at `offset` whose values lie whole in the
// file; nullopt when the directory itself does not.
std::optional<std::vector<tiff::Entry>> readable_entries(const tiff::Reader& reader,
                                                         std::uint64_t offset) {
    std::optional<tiff::Directory> directory = reader.directory(offset);
    if (!directory || !directory->entries_complete()) return std::nullopt;
    std::erase_if(directory->entries, [](const tiff::Entry& e) { return !e.whole(); });
    return std::move(directory->entries);
}

// A directory to write: its entries, and the directories its pointer
// entries lead to.
struct DirectoryToWrite {
    std::uint16_t pointer_tag = 0;  // the tag of the entry that leads here
    std::vector<tiff::Entry> entries;
    std::vector<DirectoryToWrite> children;
};

class Writer {
public:
    // `limit`: the most bytes the block may take; past it append gives up.
    Writer(bool little, std::size_t limit) : little_(little), limit_(limit) {
        const std::uint8_t header[8] = {static_cast<std::uint8_t>(little ? 'I' : 'M'),
                                        static_cast<std::uint8_t>(little ? 'I' : 'M'),
                                        0,
                                        0,
                                        0,
                                        0,
                                        0,
                                        0};
        out_.assign(header, header + 8);
        put16(2, 42);
        put32(4, 8);
    }

    // Appends `directory` (entries in tag order, values after it, then the
    // directories its pointers lead to) and returns its offset, or sets
    // overflowed() once the block would grow past its limit.
    std::uint32_t append(const DirectoryToWrite& directory) {
        if (overflowed_) return 0;
        std::vector<tiff::Entry> entries = directory.entries;
        for (const DirectoryToWrite& child : directory.children) {
            tiff::Entry pointer;
            pointer.tag = child.pointer_tag;
            pointer.type = tiff::LONG;
            pointer.count = 1;
            entries.push_back(pointer);
        }
        std::stable_sort(entries.begin(), entries.end(),
                         [](const tiff::Entry& a, const tiff::Entry& b) { return a.tag < b.tag; });
        align();
        const std::size_t start = out_.size();
        out_.resize(start + 2 + 12 * entries.size() + 4, 0);
        put16(start, static_cast<std::uint16_t>(entries.size()));
        std::vector<std::pair<std::uint16_t, std::size_t>> pointer_slots;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const tiff::Entry& e = entries[i];
            const std::size_t at = start + 2 + 12 * i;
            put16(at, e.tag);
            put16(at + 2, e.type);
            put32(at + 4, e.count);
            const bool is_pointer =
                std::any_of(directory.children.begin(), directory.children.end(),
                            [&](const DirectoryToWrite& c) { return c.pointer_tag == e.tag; });
            if (is_pointer) {
                pointer_slots.push_back({e.tag, at + 8});
            } else if (e.value.size() <= 4) {
                std::copy(e.value.begin(), e.value.end(),
                          out_.begin() + static_cast<std::ptrdiff_t>(at + 8));
            } else {
                if (e.value.size() > limit_ - std::min(limit_, out_.size() + 1)) {
                    overflowed_ = true;
                    return 0;
                }
                align();
                put32(at + 8, static_cast<std::uint32_t>(out_.size()));
                out_.insert(out_.end(), e.value.begin(), e.value.end());
            }
        }
        for (const auto& [tag, slot] : pointer_slots) {
            for (const DirectoryToWrite& child : directory.children) {
                if (child.pointer_tag == tag) put32(slot, append(child));
            }
        }
        return static_cast<std::uint32_t>(start);
    }

    bool overflowed() const { return overflowed_; }
    std::vector<std::uint8_t> take() { return std::move(out_); }

private:
    void align() {
        if (out_.size() % 2 != 0) out_.push_back(0);
    }
    void put16(std::size_t at, std::uint16_t v) { write16(&out_[at], v, little_); }
    void put32(std::size_t at, std::uint32_t v) { write32(&out_[at], v, little_); }

    bool little_;
    std::size_t limit_;
    bool overflowed_ = false;
    std::vector<std::uint8_t> out_;
};

// Keeps the first entry of each tag: a directory names each tag once, and a
// damaged one that repeats a tag must not multiply what is copied.
void drop_repeated_tags(std::vector<tiff::Entry>& entries) {
    std::vector<std::uint16_t> seen;
    std::erase_if(entries, [&](const tiff::Entry& e) {
        if (std::find(seen.begin(), seen.end(), e.tag) != seen.end()) return true;
        seen.push_back(e.tag);
        return false;
    });
}

// The sub-directory behind pointer `entry`, with its own Interoperability
// directory when `with_interop`; nullopt when it cannot be read or is empty.
std::optional<DirectoryToWrite> sub_directory(const tiff::Reader& reader, const tiff::Entry& entry,
                                              bool with_interop) {
    const std::optional<std::uint32_t> offset = reader.pointer(entry);
    if (!offset) return std::nullopt;
    const std::optional<std::vector<tiff::Entry>> entries = readable_entries(reader, *offset);
    if (!entries) return std::nullopt;
    DirectoryToWrite directory;
    for (const tiff::Entry& e : *entries) {
        if (e.tag == INTEROP_POINTER) {
            if (!with_interop) continue;
            if (std::optional<DirectoryToWrite> interop = sub_directory(reader, e, false)) {
                interop->pointer_tag = INTEROP_POINTER;
                directory.children.push_back(std::move(*interop));
            }
            continue;
        }
        // A pointer this copy does not follow would point into nothing.
        if (e.tag == EXIF_POINTER || e.tag == GPS_POINTER) continue;
        directory.entries.push_back(e);
    }
    drop_repeated_tags(directory.entries);
    if (directory.entries.empty() && directory.children.empty()) return std::nullopt;
    return directory;
}

}  // namespace

TiffMetadata read_tiff_metadata(std::span<const std::uint8_t> file) {
    TiffMetadata metadata;
    const std::optional<tiff::Reader> reader = tiff::Reader::open(file);
    if (!reader) return metadata;  // BigTIFF (43) or not TIFF
    const std::optional<std::vector<tiff::Entry>> first =
        readable_entries(*reader, reader->first_directory_offset());
    if (!first) return metadata;

    DirectoryToWrite exif;
    for (const tiff::Entry& e : *first) {
        const auto bytes = [&e] {
            return std::vector<std::uint8_t>(e.value.begin(), e.value.end());
        };
        if (e.tag == XMP_TAG) {
            metadata.xmp = bytes();
        } else if (e.tag == ICC_TAG) {
            metadata.icc_profile = bytes();
        } else if (e.tag == IPTC_TAG) {
            metadata.iptc = bytes();
        } else if (e.tag == EXIF_POINTER) {
            if (std::optional<DirectoryToWrite> d = sub_directory(*reader, e, true)) {
                d->pointer_tag = EXIF_POINTER;
                exif.children.push_back(std::move(*d));
            }
        } else if (e.tag == GPS_POINTER) {
            if (std::optional<DirectoryToWrite> d = sub_directory(*reader, e, false)) {
                d->pointer_tag = GPS_POINTER;
                exif.children.push_back(std::move(*d));
            }
        } else if (std::find(std::begin(CAMERA_TAGS), std::end(CAMERA_TAGS), e.tag) !=
                   std::end(CAMERA_TAGS)) {
            exif.entries.push_back(e);
        }
    }
    drop_repeated_tags(exif.entries);
    if (exif.entries.empty() && exif.children.empty()) return metadata;
    // Entries of a damaged file may all point at the same bytes; a block
    // larger than the file (and one JPEG segment) can only come from such.
    Writer writer(reader->little(), file.size() + MAX_BLOCK_GROWTH);
    writer.append(exif);
    if (!writer.overflowed()) metadata.exif = writer.take();
    return metadata;
}

}  // namespace ovanta
