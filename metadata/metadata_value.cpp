/*
 * Turns a MetadataValue into numbers and text for display. parse_decimal is the one text-to-number
 * reader. scalar_as_float and value_as_float build on it for every kind of value, and
 * value_as_float adds the two fraction forms. format_number and format_exposure format the
 * value_as_float result. shortest_decimal renders a real for operator<<. Every number-to-text step
 * uses std::to_chars, so the output does not depend on the process locale.
 */
#include "metadata/metadata_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <system_error>

#include "core/rounding.h"

namespace ovanta {
namespace {

// The six characters the C locale counts as white space, tested directly so the result never
// depends on the current locale.
bool is_ascii_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trim_ascii_space(std::string_view text) {
    while (!text.empty() && is_ascii_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
    return text;
}

// For a well-formed decimal that std::from_chars found out of range: whether
// it is out of range because it is too large (as opposed to too small). The
// power of ten of its leading significant digit decides.
bool decimal_overflows(std::string_view text) {
    // Only the positions of digits, the point and the exponent matter here, so a leading sign is
    // dropped.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    // e is the index of the exponent marker, or the text's size when there is none; `point` below
    // follows the same rule.
    const std::size_t e = std::min(text.find_first_of("eE"), text.size());
    const std::string_view mantissa = text.substr(0, e);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    // All digits zero: the value is zero, so it is taken as the too-small side.
    if (first == std::string_view::npos) return false;
    // Power of ten of the first significant digit: 2 for "123.4", -3 for "0.0012".
    const long long lead = first < point ? static_cast<long long>(point - first) - 1
                                         : -static_cast<long long>(first - point);
    long long exponent = 0;
    bool negative_exponent = false;
    // With no exponent, e equals the size, so i starts past the end and the exponent stays 0.
    std::size_t i = e + 1;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative_exponent = text[i++] == '-';
    for (; i < text.size(); ++i) {
        // The clamp keeps the accumulation from overflowing long long on an absurdly long
        // exponent; a magnitude of 1e9 already decides the sign of the sum. Only digits can remain
        // here, since from_chars accepted the whole text.
        exponent = std::min<long long>(exponent * 10 + (text[i] - '0'), 1'000'000'000);
    }
    // "1e400" gives 0 + 400 > 0, which is too large; "1e-400" gives -400, which is too small;
    // "12.5e307" gives 1 + 307, which is too large.
    return lead + (negative_exponent ? -exponent : exponent) > 0;
}

// Numeric value of one value: rule "anything else" of value_as_float, also used
// for the two members of a two-value sequence.
std::optional<double> scalar_as_float(const MetadataValue& value) {
    if (const auto* integer = value.as_integer()) return static_cast<double>(*integer);
    if (const auto* real = value.as_real()) return *real;
    if (const auto* rational = value.as_rational()) {
        // A zero denominator is not a number here, rather than an infinity or NaN.
        if (rational->denominator == 0) return std::nullopt;
        return static_cast<double>(rational->numerator) /
               static_cast<double>(rational->denominator);
    }
    // Only a plain decimal: the "a/b" form is read by value_as_float alone, so a member "1/2" of a
    // two-value sequence gives nullopt.
    if (const auto* text = value.as_text()) return parse_decimal(*text);
    if (const auto* bytes = value.as_bytes()) {
        std::string text;
        text.reserve(bytes->size());
        for (std::uint8_t byte : *bytes) {
            // A byte with the high bit set makes the whole value non-numeric instead of being
            // skipped.
            if (byte >= 0x80) return std::nullopt;
            text.push_back(static_cast<char>(byte));
        }
        return parse_decimal(text);
    }
    return std::nullopt;
}

// One decimal, correctly rounded with ties to even. std::to_chars does not
// follow the C locale's decimal point, unlike printf, which a desktop
// application may have switched to the user's locale.
std::string one_decimal(double number) {
    if (std::isnan(number)) return "nan";
    // The fixed form of the largest double has 309 integer digits, plus a sign, a point and one
    // decimal, so 400 bytes always suffice.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed, 1);
    std::string text(buffer, result.ptr);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const MetadataValue& value) {
    if (value.is_absent()) return out << "absent";
    if (const auto* integer = value.as_integer()) return out << "integer " << *integer;
    if (const auto* real = value.as_real()) return out << "real " << shortest_decimal(*real);
    if (const auto* rational = value.as_rational()) {
        return out << "rational " << rational->numerator << '/' << rational->denominator;
    }
    if (const auto* text = value.as_text()) return out << "text \"" << *text << '"';
    if (const auto* bytes = value.as_bytes()) return out << "bytes (" << bytes->size() << ")";
    // Every other kind is handled above, so the value is a sequence here; nested sequences print
    // recursively.
    out << "sequence [";
    const char* separator = "";
    for (const MetadataValue& element : *value.as_sequence()) {
        out << separator << element;
        separator = ", ";
    }
    return out << ']';
}

bool is_missing(const MetadataValue& value) {
    if (value.is_absent()) return true;
    if (const auto* integer = value.as_integer()) return *integer == 0;
    if (const auto* real = value.as_real()) return *real == 0.0;
    if (const auto* rational = value.as_rational()) {
        // A rational with denominator 0 records something, so it is not missing.
        return rational->numerator == 0 && rational->denominator != 0;
    }
    if (const auto* text = value.as_text()) return text->empty();
    if (const auto* sequence = value.as_sequence()) return sequence->empty();
    if (const auto* bytes = value.as_bytes()) return bytes->empty();
    return true;
}

std::optional<double> parse_decimal(std::string_view text) {
    text = trim_ascii_space(text);
    std::string_view digits = text;
    // std::from_chars takes a minus sign but no plus sign.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
            return std::nullopt;
    }
    if (digits.empty()) return std::nullopt;
    // "nan(...)" is a C spelling, not a plain decimal.
    if (digits.back() == ')') return std::nullopt;
    double number = 0.0;
    const char* end = digits.data() + digits.size();
    // The general format takes fixed and exponent forms, and also inf, infinity and nan.
    const auto result = std::from_chars(digits.data(), end, number, std::chars_format::general);
    // The whole text must be consumed: "1.8mm" gives nullopt.
    if (result.ptr != end) return std::nullopt;
    // On out-of-range input, from_chars leaves `number` unchanged, so the sign and magnitude come
    // from the text: "-1e999" gives -inf and "1e-999" gives 0.
    if (result.ec == std::errc::result_out_of_range) {
        const bool negative = digits.front() == '-';
        const double magnitude =
            decimal_overflows(digits) ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -magnitude : magnitude;
    }
    if (result.ec != std::errc()) return std::nullopt;
    return number;
}

std::optional<double> value_as_float(const MetadataValue& value) {
    if (const auto* text = value.as_text()) {
        // Splits at the first slash only, so "1/2/3" has the denominator "2/3", which fails to
        // parse and gives nullopt.
        const std::size_t slash = text->find('/');
        if (slash != std::string::npos) {
            const auto numerator = parse_decimal(std::string_view(*text).substr(0, slash));
            const auto denominator = parse_decimal(std::string_view(*text).substr(slash + 1));
            if (!numerator || !denominator || *denominator == 0.0) return std::nullopt;
            return *numerator / *denominator;
        }
    }
    // A pair is a fraction: [integer 1, integer 250] gives 0.004. Sequences of any other length
    // reach scalar_as_float, which gives nullopt.
    if (const auto* sequence = value.as_sequence(); sequence && sequence->size() == 2) {
        const auto first = scalar_as_float((*sequence)[0]);
        const auto second = scalar_as_float((*sequence)[1]);
        if (!first || !second || *second == 0.0) return std::nullopt;
        return *first / *second;
    }
    return scalar_as_float(value);
}

std::string format_number(const MetadataValue& value, std::string_view suffix) {
    const auto number = value_as_float(value);
    if (!number) return {};
    std::string text = one_decimal(*number);
    text += suffix;
    return text;
}

std::string format_exposure(const MetadataValue& value) {
    const auto seconds = value_as_float(value);
    // The negated comparison also rejects NaN.
    if (!seconds || !(*seconds > 0.0)) return {};
    if (*seconds < 1.0) {
        // 0.004 s gives 250, so "1/250"; 0.3 s gives 3.33, which rounds to 3, so "1/3".
        const double denominator = round_half_even(1.0 / *seconds);
        // A reciprocal beyond the double range has no whole number to show.
        if (!std::isfinite(denominator)) return {};
        char buffer[400];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, denominator, std::chars_format::fixed, 0);
        std::string text = "1/";
        text.append(buffer, result.ptr);
        return text;
    }
    // 2.5 gives "2.5s"; 30 gives "30s".
    return one_decimal(*seconds) + "s";
}

std::string shortest_decimal(double number) {
    if (std::isnan(number)) return "nan";
    if (std::isinf(number)) return number < 0 ? "-inf" : "inf";
    // The shortest round-trip digits, in exponent form "d.ddde±xx".
    char buffer[64];
    // Scientific form with no precision gives the shortest digits that round-trip, e.g. "1.5e-05",
    // and 0 gives "0e+00".
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, e);
    int exponent = 0;
    // The int overload of from_chars refuses a plus sign, so the plus is skipped.
    std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+' ? 1 : 0),
                    scientific.data() + scientific.size(), exponent);

    std::string text;
    if (!mantissa.empty() && mantissa.front() == '-') {
        text.push_back('-');
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (char c : mantissa) {
        if (c != '.') digits.push_back(c);
    }

    if (exponent < -4 || exponent >= 16) {
        text += digits.front();
        if (digits.size() > 1) {
            text += '.';
            text.append(digits, 1);
        }
        char exponent_text[16];
        const int magnitude = exponent < 0 ? -exponent : exponent;
        const auto end =
            std::to_chars(exponent_text, exponent_text + sizeof exponent_text, magnitude);
        text += exponent < 0 ? "e-" : "e+";
        // Exponents are padded to at least two digits: 5 becomes "05", so the output is "1.5e-05".
        if (end.ptr - exponent_text < 2) text.push_back('0');
        text.append(exponent_text, end.ptr);
        return text;
    }
    // 0.0015 has digits "15" and exponent -3, giving "0." plus "00" plus "15", which is "0.0015".
    if (exponent < 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text += digits;
        return text;
    }
    // 200 has digits "2" and exponent 2, so 3 integer digits give "200.0"; 1234.5 has digits
    // "12345" and exponent 3, giving "1234.5"; 0 gives "0.0".
    const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integer_digits) {
        text += digits;
        text.append(integer_digits - digits.size(), '0');
        text += ".0";
    } else {
        text.append(digits, 0, integer_digits);
        text += '.';
        text.append(digits, integer_digits);
    }
    return text;
}

}  // namespace ovanta
