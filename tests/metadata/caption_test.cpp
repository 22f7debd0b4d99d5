/*
 * Table-driven tests for the photo caption built from Exif and XMP metadata, and for the helpers
 * the cases exercise under it. The cases expect a value to be searched for in the Exif
 * sub-directory, then IFD0, then the XMP packet, skipping values that record nothing. The chosen
 * value is turned into a number, then into caption text with one decimal rounded half to even, or
 * a shutter fraction. Each table row carries a name printed when its check fails.
 */
#include "metadata/caption.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "metadata/metadata_value.h"
#include "metadata/xmp.h"

namespace ovanta {
namespace {

// Short wrappers over the MetadataValue factories so each case fits on a line; bytes copies every
// character of the view, NUL bytes included.
MetadataValue integer(std::int64_t n) {
    return MetadataValue::integer(n);
}
MetadataValue real(double x) {
    return MetadataValue::real(x);
}
MetadataValue ratio(std::int64_t n, std::int64_t d) {
    return MetadataValue::rational(n, d);
}
MetadataValue text(std::string s) {
    return MetadataValue::text(std::move(s));
}
MetadataValue sequence(std::vector<MetadataValue> values) {
    return MetadataValue::sequence(std::move(values));
}
MetadataValue bytes(std::string_view s) {
    return MetadataValue::bytes(std::vector<std::uint8_t>(s.begin(), s.end()));
}

// Tag numbers under which the cases store values in an ExifDirectory and ask for them back.
constexpr std::uint16_t FOCAL_LENGTH = 37386;
constexpr std::uint16_t F_NUMBER = 33437;
constexpr std::uint16_t EXPOSURE_TIME = 33434;
constexpr std::uint16_t SENSITIVITY = 34855;
constexpr std::uint16_t ISO_SPEED = 34867;

// Builds a one-attribute rdf:Description; cases concatenate two of them to put two names in one
// XMP packet.
std::string attribute(std::string_view name, std::string_view value) {
    return "<rdf:Description " + std::string(name) + "=\"" + std::string(value) + "\"/>";
}

// The sub-directory (photo) is read before IFD0 (main), and XMP after both. A value that records
// nothing passes to the next source, but a recorded value that yields no number, such as 28/0,
// ends the search and leaves its part out. Parts join with two spaces, and for ISO the XMP names
// come before the ISO_SPEED tag.
TEST(CaptionFrom, PicksEachQuantityFromTheFirstSourceThatRecordsIt) {
    struct Case {
        const char* name;
        ExifDirectory main;
        ExifDirectory photo;
        std::string xmp;
        std::string expected;
    };
    // Below a second the reciprocal is rounded half to even: 2/5 gives 2.5, so 1/2; 5/8 gives 1.6,
    // so 1/2. The double for 95/100 lies just under 0.95, so it gives f/0.9, while 9/4 and 95/4
    // are exact ties going to the even digit.
    const Case cases[] = {
        {"all four in the Exif sub-directory",
         {},
         {{FOCAL_LENGTH, ratio(50, 1)},
          {F_NUMBER, ratio(18, 10)},
          {EXPOSURE_TIME, ratio(1, 125)},
          {SENSITIVITY, integer(200)}},
         "",
         "50mm  f/1.8  1/125  ISO200"},
        {"a zero aperture falls through to IFD0",
         {{F_NUMBER, ratio(28, 10)}},
         {{F_NUMBER, ratio(0, 1)}},
         "",
         "f/2.8"},
        {"an aperture over zero stops the search",
         {{F_NUMBER, ratio(4, 1)}},
         {{F_NUMBER, ratio(28, 0)}},
         attribute("exif:FNumber", "5.6"),
         ""},
        {"IFD0 alone",
         {{FOCAL_LENGTH, ratio(35, 1)}, {EXPOSURE_TIME, ratio(1, 60)}},
         {},
         "",
         "35mm  1/60"},
        {"a zero focal length falls through to XMP",
         {},
         {{FOCAL_LENGTH, ratio(0, 1)}},
         attribute("exif:FocalLength", "50/1"),
         "50mm"},
        {"the second focal length name", {}, {}, attribute("exifEX:FocalLength", "24"), "24mm"},
        {"ISO stored twice",
         {},
         {{SENSITIVITY, sequence({integer(100), integer(100)})}},
         "",
         "ISO100"},
        {"ISO sequence starting with 0 stops the search",
         {{ISO_SPEED, integer(800)}},
         {{SENSITIVITY, sequence({integer(0), integer(100)})}},
         attribute("exif:PhotographicSensitivity", "400"),
         ""},
        {"XMP sensitivity before ISOSpeed",
         {},
         {{ISO_SPEED, integer(800)}},
         attribute("exif:PhotographicSensitivity", "400"),
         "ISO400"},
        {"ISOSpeed when nothing else records ISO", {{ISO_SPEED, integer(800)}}, {}, "", "ISO800"},
        {"ISOSpeedRatings is the first XMP name",
         {},
         {},
         attribute("exif:PhotographicSensitivity", "400") +
             attribute("exif:ISOSpeedRatings", "320"),
         "ISO320"},
        {"ISO as a real", {}, {{SENSITIVITY, real(200)}}, "", "ISO200.0"},
        {"ISO as a rational", {}, {{SENSITIVITY, ratio(125, 2)}}, "", "ISO62.5"},
        {"ISO over zero has no number", {}, {{SENSITIVITY, ratio(200, 0)}}, "", ""},
        {"ISO as text kept as written", {}, {{SENSITIVITY, text("Auto 200")}}, "", "ISOAuto 200"},
        {"exposure 2/5 rounds 2.5 to even", {}, {{EXPOSURE_TIME, ratio(2, 5)}}, "", "1/2"},
        {"exposure 0.8 as a real", {}, {{EXPOSURE_TIME, real(0.8)}}, "", "1/1"},
        {"exposure 5/8", {}, {{EXPOSURE_TIME, ratio(5, 8)}}, "", "1/2"},
        {"exposure 3/2", {}, {{EXPOSURE_TIME, ratio(3, 2)}}, "", "1.5s"},
        {"exposure 1/1", {}, {{EXPOSURE_TIME, ratio(1, 1)}}, "", "1s"},
        {"exposure 30/1", {}, {{EXPOSURE_TIME, ratio(30, 1)}}, "", "30s"},
        {"exposure from XMP", {}, {}, attribute("exif:ExposureTime", "1/250"), "1/250"},
        {"negative exposure", {}, {{EXPOSURE_TIME, ratio(-1, 125)}}, "", ""},
        {"0.95 lies below the midpoint", {}, {{F_NUMBER, ratio(95, 100)}}, "", "f/0.9"},
        {"2.25 is a true tie", {}, {{F_NUMBER, ratio(9, 4)}}, "", "f/2.2"},
        {"23.75 is a tie rounding up to even", {}, {{FOCAL_LENGTH, ratio(95, 4)}}, "", "23.8mm"},
        {"XMP aperture attribute", {}, {}, attribute("exif:FNumber", "28/10"), "f/2.8"},
        {"XMP aperture as element content",
         {},
         {},
         "<rdf:Description><exif:FNumber>28/10</exif:FNumber></rdf:Description>",
         ""},
        {"text with two slashes", {}, {{F_NUMBER, text("28/10/1")}}, "", ""},
        {"text that is no number", {}, {{FOCAL_LENGTH, text("wide")}}, "", ""},
        {"only an exposure time", {}, {{EXPOSURE_TIME, ratio(1, 125)}}, "", "1/125"},
        {"nothing recorded", {}, {}, "", ""},
    };
    for (const Case& c : cases) {
        const ExifDirectories directories{c.main, c.photo};
        EXPECT_EQ(caption_from(directories, c.xmp), c.expected) << c.name;
    }
}

// The sub-directory's F_NUMBER 0/1 records nothing, so IFD0's 28/10 is returned. Both directories'
// focal lengths record nothing, so the XMP attribute comes back as unparsed text. With no source
// at all the result is an absent value.
TEST(MetadataValueSearch, ReturnsTheFirstValueThatIsNotMissing) {
    const ExifDirectories directories{{{F_NUMBER, ratio(28, 10)}, {FOCAL_LENGTH, integer(0)}},
                                      {{F_NUMBER, ratio(0, 1)}, {FOCAL_LENGTH, text("")}}};
    const std::string xmp = attribute("exif:FocalLength", "50/1");
    EXPECT_EQ(metadata_value(directories, xmp, F_NUMBER, {"exif:FNumber"}), ratio(28, 10));
    EXPECT_EQ(metadata_value(directories, xmp, FOCAL_LENGTH, {"exif:FocalLength"}), text("50/1"));
    EXPECT_TRUE(metadata_value(directories, xmp, EXPOSURE_TIME, {"exif:ExposureTime"}).is_absent());
}

// Missing means absent, a zero number (negative zero too), zero over a non-zero denominator, or
// empty text, bytes or sequence. A zero denominator, a sequence of zeros or the text "0" is
// recorded, so it still stops a search though it gives no number.
TEST(IsMissing, OnlyValuesThatRecordNothing) {
    struct Case {
        const char* name;
        MetadataValue value;
        bool missing;
    };
    const Case cases[] = {
        {"absent", MetadataValue(), true},
        {"integer 0", integer(0), true},
        {"real 0", real(0.0), true},
        {"real -0", real(-0.0), true},
        {"rational 0/5", ratio(0, 5), true},
        {"empty text", text(""), true},
        {"empty bytes", bytes(""), true},
        {"empty sequence", sequence({}), true},
        {"rational 0/0", ratio(0, 0), false},
        {"rational 3/0", ratio(3, 0), false},
        {"sequence of zeros", sequence({integer(0)}), false},
        {"text 0", text("0"), false},
        {"bytes NUL", bytes(std::string_view("\0", 1)), false},
        {"negative integer", integer(-1), false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_missing(c.value), c.missing) << c.name;
}

// A two-member sequence is a fraction of its converted members: {1/2, 2} gives 0.5 / 2 = 0.25; a
// zero second member or another length gives nothing. Text may be a decimal or a fraction with
// blanks and decimals on each side. Overflow saturates to infinity and underflow keeps its sign,
// so -1e-400 becomes negative zero.
TEST(ValueAsFloat, ConvertsNumbersFractionsAndDecimalText) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        MetadataValue value;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"integer", integer(-7), -7.0},
        {"real", real(2.5), 2.5},
        {"rational", ratio(1, 4), 0.25},
        {"large unsigned rational", ratio(4294967295, 1), 4294967295.0},
        {"rational over 0", ratio(1, 0), std::nullopt},
        {"decimal text", text("1.8"), 1.8},
        {"fraction text with blanks", text(" 28 / 10 "), 2.8},
        {"fraction text of decimals", text("2.5/0.5"), 5.0},
        {"fraction text over 0", text("28/0"), std::nullopt},
        {"fraction text two slashes", text("2/5/1"), std::nullopt},
        {"fraction text empty side", text("/2"), std::nullopt},
        {"signs and exponent", text("+1e3"), 1000.0},
        {"point only at the end", text("5."), 5.0},
        {"point only at the start", text(".5"), 0.5},
        {"too large", text("1e400"), inf},
        {"too small", text("-1e-400"), -0.0},
        {"infinity word", text("Infinity"), inf},
        {"sequence of two", sequence({integer(28), integer(10)}), 2.8},
        {"sequence of a rational and an integer", sequence({ratio(1, 2), integer(2)}), 0.25},
        {"sequence of decimal texts", sequence({text("3"), text("2")}), 1.5},
        {"sequence with second 0", sequence({integer(1), integer(0)}), std::nullopt},
        {"sequence of one", sequence({integer(5)}), std::nullopt},
        {"sequence of three", sequence({integer(1), integer(2), integer(3)}), std::nullopt},
        {"ASCII bytes", bytes(" 12 "), 12.0},
        {"absent", MetadataValue(), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto number = value_as_float(c.value);
        // ASSERT ends the test on a presence mismatch, so c.expected is dereferenced only when
        // both hold a value.
        ASSERT_EQ(number.has_value(), c.expected.has_value()) << c.name;
        if (!number) continue;
        EXPECT_EQ(*number, *c.expected) << c.name;
        // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign bit is compared separately.
        EXPECT_EQ(std::signbit(*number), std::signbit(*c.expected)) << c.name;
    }
}

// Only an ASCII decimal with optional sign, point and exponent, or the infinity word, is read;
// hexadecimal, separators, commas, non-ASCII digits and units fail. Bytes take a decimal only, so
// a fraction or an embedded NUL in bytes is rejected.
TEST(ValueAsFloat, RejectsTextThatIsNoPlainDecimal) {
    struct Case {
        const char* name;
        MetadataValue value;
    };
    const Case bad[] = {
        {"empty", text("")},
        {"blanks", text("   ")},
        {"word", text("abc")},
        {"two numbers", text("1 2")},
        {"double minus", text("--1")},
        {"plus minus", text("+-1")},
        {"hexadecimal", text("0x10")},
        {"digit separator", text("1_000")},
        {"nan payload", text("nan(1)")},
        {"unit after the number", text("2.8mm")},
        {"decimal comma", text("1,5")},
        {"Arabic-Indic digits", text("\u0661\u0662")},
        {"bytes that are no ASCII", bytes("\xff")},
        {"bytes with a NUL", bytes(std::string_view("12\0", 3))},
        {"bytes holding a fraction", bytes("1/2")},
    };
    for (const Case& c : bad) EXPECT_FALSE(value_as_float(c.value).has_value()) << c.name;
}

// Trailing .0 is dropped but zeros before the point stay. 0.25 and 0.75 are exact in binary and go
// to the even digit, while the doubles for 0.35 and 0.45 lie off their midpoints, which decides
// the digit. 173/32 = 5.40625 gives 5.4mm; no number gives an empty string, suffix included.
TEST(FormatNumber, OneDecimalRoundedHalfToEvenWithoutTrailingZeros) {
    struct Case {
        const char* name;
        MetadataValue value;
        std::string suffix;
        std::string expected;
    };
    const Case cases[] = {
        {"whole", integer(50), "", "50"},
        {"one decimal", ratio(18, 10), "", "1.8"},
        {"exact tie down to even", real(0.25), "", "0.2"},
        {"exact tie up to even", real(0.75), "", "0.8"},
        {"0.35 lies below its midpoint", real(0.35), "", "0.3"},
        {"0.45 lies above its midpoint", real(0.45), "", "0.5"},
        {"rounds to zero", real(0.04), "", "0"},
        {"hundred keeps its zeros", integer(100), "mm", "100mm"},
        {"negative tie", real(-2.25), "", "-2.2"},
        {"suffix", ratio(173, 32), "mm", "5.4mm"},
        {"not a number", text("n/a"), "mm", ""},
        {"absent", MetadataValue(), "mm", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(format_number(c.value, c.suffix), c.expected) << c.name;
}

// 2/3 has reciprocal 1.5, rounded to even 2; 0.99 has about 1.01, so 1/1. From one second up it is
// one decimal plus s. The reciprocal of 1e-20 is printed in full digits, the reciprocal of 1e-320
// overflows a double and gives nothing, as do zero, negative and non-numeric values.
TEST(FormatExposure, FractionsBelowOneSecondAndSecondsAbove) {
    struct Case {
        const char* name;
        MetadataValue value;
        std::string expected;
    };
    const Case cases[] = {
        {"one third", ratio(1, 3), "1/3"},
        {"phone exposure", ratio(1, 1695), "1/1695"},
        {"two thirds rounds 1.5 to even", ratio(2, 3), "1/2"},
        {"just under a second", real(0.99), "1/1"},
        {"one second", integer(1), "1s"},
        {"long", ratio(25, 10), "2.5s"},
        {"tie in seconds", real(2.25), "2.2s"},
        {"tiny but finite reciprocal", text("1e-20"), "1/100000000000000000000"},
        {"reciprocal beyond the double range", text("1e-320"), ""},
        {"zero", real(0.0), ""},
        {"negative", integer(-2), ""},
        {"not a number", text("fast"), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(format_exposure(c.value), c.expected) << c.name;
}

// Fewest digits that read back to the same double, with .0 added to whole numbers and an exponent
// of at least two signed digits below 1e-4 and from 1e16 up; 1e15 is still written out. The
// expected text doubles as the failure message.
TEST(ShortestDecimal, ReadsBackAndKeepsOneDecimal) {
    struct Case {
        double number;
        std::string expected;
    };
    const Case cases[] = {
        {200.0, "200.0"},
        {0.1, "0.1"},
        {62.5, "62.5"},
        {-0.0, "-0.0"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {2.5e-7, "2.5e-07"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {1.5e16, "1.5e+16"},
        {1e100, "1e+100"},
        {123.456, "123.456"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(shortest_decimal(c.number), c.expected) << c.expected;
}

// Each name, in list order, must be followed directly by =" and the value runs to the next double
// quote. Any character may precede the name, but a longer name does not match because = must
// follow. An empty value is skipped and the search continues. Invalid UTF-8 is dropped before
// matching; the value is neither trimmed nor entity-decoded. Element content, single quotes, a
// blank before =, other letter case or no closing quote give nothing.
TEST(XmpValue, FindsTheFirstNameWrittenAsAnAttribute) {
    struct Case {
        const char* name;
        std::string packet;
        std::vector<std::string_view> names;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"attribute", R"(<x exif:FNumber="28/10"/>)", {"exif:FNumber"}, "28/10"},
        {"an empty attribute does not count, a later one does",
         R"(exif:FNumber="" exif:FNumber="4")",
         {"exif:FNumber"},
         "4"},
        {"a longer name is not the name",
         R"(exif:FocalLengthIn35mmFilm="75" exif:FocalLength="50")",
         {"exif:FocalLength"},
         "50"},
        {"names in order, not by position",
         R"(exif:PhotographicSensitivity="400" exif:ISOSpeedRatings="320")",
         {"exif:ISOSpeedRatings", "exif:PhotographicSensitivity"},
         "320"},
        {"the next name when the first is absent",
         R"(exifEX:FocalLength="24")",
         {"exif:FocalLength", "exifEX:FocalLength"},
         "24"},
        {"anything may come before the name", R"(xexif:FNumber="3")", {"exif:FNumber"}, "3"},
        {"value untrimmed and undecoded", "exif:X=\" 1&amp;2\n\"", {"exif:X"}, " 1&amp;2\n"},
        {"valid multibyte text kept", "exif:Lens=\"\xC3\x98 50\"", {"exif:Lens"}, "\xC3\x98 50"},
        {"invalid bytes dropped inside the value",
         "exif:FNumber=\"2\xFF"
         "8\"",
         {"exif:FNumber"},
         "28"},
        {"invalid bytes dropped before the equals sign",
         "exif:FNumber\x80=\"4\"",
         {"exif:FNumber"},
         "4"},
        {"element content", "<exif:FNumber>28/10</exif:FNumber>", {"exif:FNumber"}, std::nullopt},
        {"single quotes", "exif:FNumber='28/10'", {"exif:FNumber"}, std::nullopt},
        {"blank before the equals sign",
         R"(exif:FNumber ="28/10")",
         {"exif:FNumber"},
         std::nullopt},
        {"other letter case", R"(EXIF:FNumber="28/10")", {"exif:FNumber"}, std::nullopt},
        {"no closing quote", R"(exif:FNumber="28/10)", {"exif:FNumber"}, std::nullopt},
        {"empty packet", "", {"exif:FNumber"}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(xmp_value(c.packet, c.names), c.expected) << c.name;
}

// Bytes outside well-formed sequences are removed and the rest kept: overlong forms, encoded
// surrogates, code points above U+10FFFF, sequences cut short by ASCII or the end, and
// continuation bytes with no lead byte.
TEST(DropInvalidUtf8, RemovesEveryByteOutsideAWellFormedSequence) {
    struct Case {
        const char* name;
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"ASCII", "abc", "abc"},
        {"four-byte sequence",
         "a\xF0\x9F\x93\xB7"
         "b",
         "a\xF0\x9F\x93\xB7"
         "b"},
        {"overlong slash",
         "a\xC0\xAF"
         "b",
         "ab"},
        {"surrogate",
         "a\xED\xA0\x80"
         "b",
         "ab"},
        {"above U+10FFFF",
         "a\xF4\x90\x80\x80"
         "b",
         "ab"},
        {"truncated sequence before ASCII",
         "\xE2\x82"
         "A",
         "A"},
        {"lone continuation bytes",
         "\x80\xBF"
         "x",
         "x"},
        {"truncated at the end", "x\xE2\x82", "x"},
    };
    for (const Case& c : cases) EXPECT_EQ(drop_invalid_utf8(c.input), c.expected) << c.name;
}

}  // namespace
}  // namespace ovanta
