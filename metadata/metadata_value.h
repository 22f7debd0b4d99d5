#ifndef OVANTA_METADATA_METADATA_VALUE_H_
#define OVANTA_METADATA_METADATA_VALUE_H_

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ovanta {

// A fraction exactly as an EXIF RATIONAL or SRATIONAL field stores it; the
// denominator may be 0.
struct Rational {
    std::int64_t numerator = 0;
    std::int64_t denominator = 0;
    friend bool operator==(const Rational&, const Rational&) = default;
};

// What one metadata source gives for one quantity: nothing, an integer, a
// real, a rational, a text, several values, or raw bytes. A plain value type.
class MetadataValue {
public:
    using Sequence = std::vector<MetadataValue>;
    using Bytes = std::vector<std::uint8_t>;
    using Storage =
        std::variant<std::monostate, std::int64_t, double, Rational, std::string, Sequence, Bytes>;

    MetadataValue() = default;  // absent

    static MetadataValue integer(std::int64_t value) { return MetadataValue(Storage(value)); }
    static MetadataValue real(double value) { return MetadataValue(Storage(value)); }
    static MetadataValue rational(std::int64_t numerator, std::int64_t denominator) {
        return MetadataValue(Storage(Rational{numerator, denominator}));
    }
    static MetadataValue text(std::string value) {
        return MetadataValue(Storage(std::in_place_type<std::string>, std::move(value)));
    }
    static MetadataValue sequence(Sequence values) {
        return MetadataValue(Storage(std::in_place_type<Sequence>, std::move(values)));
    }
    static MetadataValue bytes(Bytes value) {
        return MetadataValue(Storage(std::in_place_type<Bytes>, std::move(value)));
    }

    bool is_absent() const { return std::holds_alternative<std::monostate>(storage_); }
    // Each accessor gives the value when it holds that kind, else nullptr.
    const std::int64_t* as_integer() const { return std::get_if<std::int64_t>(&storage_); }
    const double* as_real() const { return std::get_if<double>(&storage_); }
    const Rational* as_rational() const { return std::get_if<Rational>(&storage_); }
    const std::string* as_text() const { return std::get_if<std::string>(&storage_); }
    const Sequence* as_sequence() const { return std::get_if<Sequence>(&storage_); }
    const Bytes* as_bytes() const { return std::get_if<Bytes>(&storage_); }

    const Storage& storage() const { return storage_; }

    friend bool operator==(const MetadataValue&, const MetadataValue&) = default;

private:
    explicit MetadataValue(Storage storage) : storage_(std::move(storage)) {}

    Storage storage_;
};

// Writes `value` for people reading logs and test failures, e.g. "rational 28/10",
// "sequence [integer 100, integer 100]", "text \"200\"".
std::ostream& operator<<(std::ostream& out, const MetadataValue& value);

// True when `value` records nothing: absent, the integer or real 0, a rational
// 0/d with d != 0, or an empty text, bytes or sequence. A non-empty sequence is
// never missing, and neither is a rational with denominator 0.
bool is_missing(const MetadataValue& value);

// A plain decimal number in `text`: optional ASCII white space, an optional
// sign, digits with an optional point, an optional exponent ("1.8", " -2e3 ",
// ".5", "5."), or "inf"/"infinity"/"nan" in any case. Too large gives ±inf,
// too small ±0. Anything else, including an empty text, gives nullopt.
std::optional<double> parse_decimal(std::string_view text);

// The numeric value of `value`: a text "a/b" is a / b (split at the first "/",
// both sides decimals); a sequence of exactly two values is first / second;
// otherwise an integer, real, rational (n / d), decimal text or bytes holding
// ASCII decimal text. nullopt when not a number or when dividing by 0.
std::optional<double> value_as_float(const MetadataValue& value);

// value_as_float(value) with exactly one decimal, correctly rounded from the
// double (ties to even), then trailing zeros and a trailing point removed, then
// `suffix` appended: 50 -> "50", 0.25 -> "0.2", 0.04 -> "0". Empty when
// value_as_float gives nothing.
std::string format_number(const MetadataValue& value, std::string_view suffix = {});

// An exposure time in seconds as people write it: below one second "1/N" with
// N = 1 / seconds rounded half to even; from one second format_number + "s".
// Empty when the value is not a number, not positive, or so small that its
// reciprocal is infinite.
std::string format_exposure(const MetadataValue& value);

// The shortest decimal that reads back as `number`: fixed notation with at
// least one decimal between 1e-4 and 1e16 ("200.0", "0.1"), exponent notation
// outside it ("1e+16", "1.5e-05"); "inf", "-inf", "nan" as such.
std::string shortest_decimal(double number);

}  // namespace ovanta

#endif  // OVANTA_METADATA_METADATA_VALUE_H_
