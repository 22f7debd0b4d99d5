/*
 * Turns the TIFF structure of an EXIF block into two tag-to-value maps: IFD0, and the Exif
 * sub-directory that IFD0's Exif pointer leads to. read_exif_directories opens the block, reads
 * each directory, and hands every entry to convert through values_of. convert picks a decoding by
 * the entry's TIFF type, and elements cuts the stored bytes into fixed-size elements. Any step
 * that fails returns what was filled so far, so a bad sub-directory still leaves IFD0's values in
 * place.
 */
#include "metadata/exif_directories.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "formats/tiff_directory.h"

namespace ovanta {
namespace {

// An entry whose value does not lie wholly in the block gives an empty span here, so every
// conversion below sees it as zero bytes and yields an empty sequence, text or byte string.
std::span<const std::uint8_t> stored(const tiff::Entry& entry) {
    return entry.whole() ? entry.value : std::span<const std::uint8_t>();
}

// One number per element, or a sequence when the field holds more or fewer
// than one.
MetadataValue scalar_or_sequence(std::vector<MetadataValue> values) {
    // Exactly one element is unwrapped to a plain value; zero elements (a cut-short value or count
    // 0) give an empty sequence, and a SHORT field of count 3 gives a sequence of three integers.
    if (values.size() == 1) return std::move(values.front());
    return MetadataValue::sequence(std::move(values));
}

// The elements of a field as stored; none when its value does not lie whole
// in the block (as other readers read it: a value cut short is no value).
template <typename Make>
MetadataValue elements(const tiff::Entry& entry, std::size_t element_size, Make make) {
    std::vector<MetadataValue> out;
    const std::span<const std::uint8_t> value = stored(entry);
    // Stops at the last whole element: 10 stored bytes read as RATIONAL (8 bytes each) give one
    // rational, and the 2 left over are ignored.
    for (std::size_t at = 0; at + element_size <= value.size(); at += element_size) {
        out.push_back(make(value.data() + at));
    }
    return scalar_or_sequence(std::move(out));
}

MetadataValue convert(const tiff::Reader& reader, const tiff::Entry& entry) {
    const bool little = reader.little();
    // Every multi-byte read goes through these, so all numbers follow the block's own byte order.
    const auto u16 = [little](const std::uint8_t* p) { return read16(p, little); };
    const auto u32 = [little](const std::uint8_t* p) { return read32(p, little); };
    switch (entry.type) {
        case tiff::ASCII: {
            const std::span<const std::uint8_t> value = stored(entry);
            // Interior NULs stay in the text; only trailing ones are stripped below.
            std::string text(reinterpret_cast<const char*>(value.data()), value.size());
            while (!text.empty() && text.back() == '\0') text.pop_back();
            return MetadataValue::text(std::move(text));
        }
        case 6:  // SBYTE
            return elements(entry, 1, [](const std::uint8_t* p) {
                return MetadataValue::integer(static_cast<std::int8_t>(*p));
            });
        case tiff::SHORT:
            return elements(entry, 2,
                            [&](const std::uint8_t* p) { return MetadataValue::integer(u16(p)); });
        case 8:  // SSHORT
            return elements(entry, 2, [&](const std::uint8_t* p) {
                // The signed types read the unsigned value and cast it to the signed type of the
                // same width, so an SSHORT stored as 0xFFFF becomes -1.
                return MetadataValue::integer(static_cast<std::int16_t>(u16(p)));
            });
        case tiff::LONG:
        case tiff::IFD:
            return elements(entry, 4,
                            [&](const std::uint8_t* p) { return MetadataValue::integer(u32(p)); });
        case tiff::SLONG:
            return elements(entry, 4, [&](const std::uint8_t* p) {
                return MetadataValue::integer(static_cast<std::int32_t>(u32(p)));
            });
        case 5:  // RATIONAL
            return elements(entry, 8, [&](const std::uint8_t* p) {
                return MetadataValue::rational(u32(p), u32(p + 4));
            });
        case 10:  // SRATIONAL
            return elements(entry, 8, [&](const std::uint8_t* p) {
                return MetadataValue::rational(static_cast<std::int32_t>(u32(p)),
                                               static_cast<std::int32_t>(u32(p + 4)));
            });
        case 11:  // FLOAT
            return elements(entry, 4, [&](const std::uint8_t* p) {
                const std::uint32_t bits = u32(p);
                float value;
                // The 32 read bits are copied unchanged into a float, not converted numerically.
                std::memcpy(&value, &bits, sizeof value);
                return MetadataValue::real(value);
            });
        case 12:  // DOUBLE
            return elements(entry, 8, [&](const std::uint8_t* p) {
                // The high word is the second four bytes in a little-endian block and the first
                // four in a big-endian one; the joined 64-bit pattern is then copied into a
                // double.
                const std::uint64_t high = u32(p + (little ? 4 : 0));
                const std::uint64_t bits = (high << 32) | u32(p + (little ? 0 : 4));
                double value;
                std::memcpy(&value, &bits, sizeof value);
                return MetadataValue::real(value);
            });
        // Raw bytes are kept as stored, with no byte-order handling.
        default:  // BYTE and UNDEFINED; a type no standard defines holds nothing readable
            return MetadataValue::bytes(
                MetadataValue::Bytes(stored(entry).begin(), stored(entry).end()));
    }
}

ExifDirectory values_of(const tiff::Reader& reader, const tiff::Directory& directory) {
    ExifDirectory values;
    // A tag repeated within one directory keeps its first entry.
    for (const tiff::Entry& entry : directory.entries)
        values.try_emplace(entry.tag, convert(reader, entry));
    return values;
}

}  // namespace

ExifDirectories read_exif_directories(std::span<const std::uint8_t> block) {
    ExifDirectories directories;
    const std::optional<tiff::Reader> reader = tiff::Reader::open(block);
    // An unopenable header, including an empty block, returns both maps empty.
    if (!reader) return directories;
    const std::optional<tiff::Directory> ifd0 = reader->first_directory();
    if (!ifd0) return directories;
    directories.main = values_of(*reader, *ifd0);
    const tiff::Entry* pointer = ifd0->find(tiff::EXIF_POINTER);
    // No pointer entry, or one the reader cannot turn into an offset, gives nullopt, so `photo`
    // stays empty while `main` is kept.
    const std::optional<std::uint32_t> exif_at =
        pointer != nullptr ? reader->pointer(*pointer) : std::nullopt;
    // A pointer back to IFD0 itself leads to no Exif directory.
    if (!exif_at || *exif_at == ifd0->at) return directories;
    // A pointer to a directory that cannot be read also leaves `photo` empty.
    if (const std::optional<tiff::Directory> exif = reader->directory(*exif_at)) {
        directories.photo = values_of(*reader, *exif);
    }
    return directories;
}

}  // namespace ovanta
