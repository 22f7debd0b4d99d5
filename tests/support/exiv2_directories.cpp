#include <cstddef>
#include <exception>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/exiv2.h"

namespace ovanta::testing {
namespace {

// Exiv2's group names for IFD0 and the Exif sub-directory.
constexpr const char* MAIN_GROUP = "Image";
constexpr const char* PHOTO_GROUP = "Photo";

// One number per element, or a sequence when the field holds more or fewer
// than one.
MetadataValue scalar_or_sequence(std::vector<MetadataValue> values) {
    if (values.size() == 1) return std::move(values.front());
    return MetadataValue::sequence(std::move(values));
}

// The stored numbers of a field whose Exiv2 value class holds them as T, read
// without Exiv2's conversions (its toRational() squeezes unsigned numbers
// into 32-bit signed ones).
template <typename T, typename Make>
bool read_typed(const Exiv2::Value& value, std::vector<MetadataValue>& out, Make make) {
    const auto* typed = dynamic_cast<const Exiv2::ValueType<T>*>(&value);
    if (typed == nullptr) return false;
    for (const T& element : typed->value_) out.push_back(make(element));
    return true;
}

MetadataValue integers(const Exiv2::Value& value, Exiv2::TypeId type) {
    std::vector<MetadataValue> out;
    const auto make = [](auto n) { return MetadataValue::integer(static_cast<std::int64_t>(n)); };
    if (read_typed<std::uint16_t>(value, out, make) ||
        read_typed<std::uint32_t>(value, out, make) || read_typed<std::int16_t>(value, out, make) ||
        read_typed<std::int32_t>(value, out, make)) {
        return scalar_or_sequence(std::move(out));
    }
    // Byte-sized and 64-bit numbers live in other value classes.
    for (long i = 0; i < value.count(); ++i) {
        std::int64_t n = value.toLong(i);
        if (type == Exiv2::signedByte) n = static_cast<std::int8_t>(n & 0xFF);
        out.push_back(MetadataValue::integer(n));
    }
    return scalar_or_sequence(std::move(out));
}

MetadataValue rationals(const Exiv2::Value& value) {
    std::vector<MetadataValue> out;
    const auto make = [](const auto& r) {
        return MetadataValue::rational(static_cast<std::int64_t>(r.first),
                                       static_cast<std::int64_t>(r.second));
    };
    if (!read_typed<Exiv2::URational>(value, out, make) &&
        !read_typed<Exiv2::Rational>(value, out, make)) {
        for (long i = 0; i < value.count(); ++i) out.push_back(make(value.toRational(i)));
    }
    return scalar_or_sequence(std::move(out));
}

MetadataValue reals(const Exiv2::Value& value) {
    std::vector<MetadataValue> out;
    const auto make = [](auto x) { return MetadataValue::real(static_cast<double>(x)); };
    if (!read_typed<float>(value, out, make) && !read_typed<double>(value, out, make)) {
        for (long i = 0; i < value.count(); ++i) out.push_back(make(value.toFloat(i)));
    }
    return scalar_or_sequence(std::move(out));
}

MetadataValue raw_bytes(const Exiv2::Value& value) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(value.size()));
    if (!bytes.empty()) value.copy(bytes.data(), Exiv2::littleEndian);
    return MetadataValue::bytes(std::move(bytes));
}

MetadataValue text(const Exiv2::Value& value) {
    std::string stored;
    if (const auto* string_value = dynamic_cast<const Exiv2::StringValueBase*>(&value)) {
        stored = string_value->value_;
    } else {
        stored = value.toString();
    }
    while (!stored.empty() && stored.back() == '\0') stored.pop_back();
    return MetadataValue::text(std::move(stored));
}

MetadataValue convert(const Exiv2::Value& value) {
    const Exiv2::TypeId type = value.typeId();
    switch (type) {
        case Exiv2::asciiString:
            return text(value);
        case Exiv2::unsignedShort:
        case Exiv2::unsignedLong:
        case Exiv2::signedByte:
        case Exiv2::signedShort:
        case Exiv2::signedLong:
        case Exiv2::tiffIfd:
        case Exiv2::unsignedLongLong:
        case Exiv2::signedLongLong:
        case Exiv2::tiffIfd8:
            return integers(value, type);
        case Exiv2::unsignedRational:
        case Exiv2::signedRational:
            return rationals(value);
        case Exiv2::tiffFloat:
        case Exiv2::tiffDouble:
            return reals(value);
        default:  // BYTE, UNDEFINED and Exiv2's own kinds (e.g. the user comment)
            return raw_bytes(value);
    }
}

}  // namespace

ExifDirectories exiv2_exif_directories(std::span<const std::uint8_t> tiff) {
    ExifDirectories directories;
    if (tiff.empty() || tiff.size() > std::numeric_limits<std::uint32_t>::max()) {
        return directories;
    }
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::ExifData exif;
    try {
        Exiv2::ExifParser::decode(exif, tiff.data(), static_cast<std::uint32_t>(tiff.size()));
    } catch (const std::exception&) {
        // Exiv2 gives up only when the TIFF header itself is unusable; a photo
        // with such a block is still a photo, just one without EXIF.
        return directories;
    }
    for (const Exiv2::Exifdatum& datum : exif) {
        try {
            const std::string group = datum.groupName();
            ExifDirectory* directory = group == MAIN_GROUP    ? &directories.main
                                       : group == PHOTO_GROUP ? &directories.photo
                                                              : nullptr;
            if (directory == nullptr) continue;
            // A tag repeated within one directory keeps its first entry.
            if (directory->contains(datum.tag())) continue;
            directory->emplace(datum.tag(), convert(datum.value()));
        } catch (const std::exception&) {
            // An entry Exiv2 cannot hand over is simply not there.
        }
    }
    return directories;
}

}  // namespace ovanta::testing
