/*
 * Checks both directions between Rgb and its text code. color_code writes '#' and six upper-case
 * hex digits. parse_color_code accepts that form in either case with white space trimmed from both
 * ends, and returns an empty optional for anything else. The final test feeds each written code
 * back to the parser, so the two must stay inverse.
 */
#include "palette/rgb.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace ovanta {

// Prints channels as numbers; the unary plus keeps a byte-sized channel from printing as a
// character.
void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "(" << +c.r << ", " << +c.g << ", " << +c.b << ")";
}

namespace {

TEST(ColorCode, WritesHashAndUpperCaseHex) {
    struct Case {
        const char* name;
        Rgb color;
        std::string expected;
    };
    // Each channel always takes two digits, so 1 becomes 01 and 10 becomes 0A.
    const Case cases[] = {
        {"mixed digits", {0x1A, 0x2B, 0x3C}, "#1A2B3C"},
        {"black keeps leading zeros", {0, 0, 0}, "#000000"},
        {"white", {255, 255, 255}, "#FFFFFF"},
        {"single digit channels", {1, 10, 15}, "#010A0F"},
    };
    for (const Case& c : cases) EXPECT_EQ(color_code(c.color), c.expected) << c.name;
}

TEST(ParseColorCode, AcceptsTrimmedHashAndSixHexDigits) {
    struct Case {
        const char* name;
        std::string text;
        Rgb expected;
    };
    // Trimming covers Unicode white space such as the ideographic and no-break spaces, not only
    // ASCII.
    const Case cases[] = {
        {"written form", "#1A2B3C", {0x1A, 0x2B, 0x3C}},
        {"lower case", "#1a2b3c", {0x1A, 0x2B, 0x3C}},
        {"mixed case", "#aBcDeF", {0xAB, 0xCD, 0xEF}},
        {"surrounding spaces", "  #1A2B3C  ", {0x1A, 0x2B, 0x3C}},
        {"tab and newline", "\t#1A2B3C\n", {0x1A, 0x2B, 0x3C}},
        {"ideographic space", "\u3000#1A2B3C\u3000", {0x1A, 0x2B, 0x3C}},
        {"no-break space", "\u00A0#1A2B3C\u00A0", {0x1A, 0x2B, 0x3C}},
        {"black", "#000000", {0, 0, 0}},
        {"white", "#FFFFFF", {255, 255, 255}},
    };
    for (const Case& c : cases) {
        const std::optional<Rgb> parsed = parse_color_code(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.name;
        EXPECT_EQ(*parsed, c.expected) << c.name;
    }
}

TEST(ParseColorCode, RefusesAnythingElse) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Only the ends are trimmed, so white space after the hash or among the digits is refused, and
    // a zero-width space does not count as white space. Exactly six hex digits must follow a
    // single ASCII hash, so the three-digit short form and a sign fail.
    const Case cases[] = {
        {"five digits", "#1A2B3"},
        {"no hash", "1A2B3C"},
        {"seven digits", "#1A2B3C4"},
        {"not hex", "#GGGGGG"},
        {"empty", ""},
        {"only white space", " \u3000 "},
        {"space after hash", "# 1A2B3C"},
        {"space inside", "#1A2B 3C"},
        {"two hashes", "##1A2B3C"},
        {"full-width hash", "\uFF031A2B3C"},
        {"zero-width space is not white space", "\u200B#1A2B3C"},
        {"sign inside", "#+1A2B3"},
        {"three-digit short form", "#ABC"},
    };
    for (const Case& c : cases) EXPECT_FALSE(parse_color_code(c.text).has_value()) << c.name;
}

TEST(ParseColorCode, ReadsBackWhatIsWritten) {
    const Rgb colors[] = {
        {0, 0, 0}, {255, 255, 255}, {0x1A, 0x2B, 0x3C}, {200, 30, 30}, {9, 160, 251}};
    for (const Rgb& color : colors) {
        EXPECT_EQ(parse_color_code(color_code(color)), color) << color_code(color);
    }
}

}  // namespace
}  // namespace ovanta
