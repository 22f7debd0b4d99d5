/*
 * Table test for trimmed, which strips white space from both ends of UTF-8 text.
 */
#include "imaging/strings.h"

#include <gtest/gtest.h>

namespace ovanta {
namespace {

TEST(Trimmed, RemovesEveryUnicodeWhiteSpaceAtBothEnds) {
    struct Case {
        const char* name;
        std::string input;
        std::string expected;
    };
    // Besides ASCII blanks, U+3000, U+00A0, U+2003 and U+2028 count as white space and U+200B does
    // not; inner spaces and invalid bytes are kept, and all-blank input becomes empty.
    const Case cases[] = {
        {"plain", "#1A2B3C", "#1A2B3C"},
        {"ascii blanks", " \t#1A2B3C\r\n ", "#1A2B3C"},
        {"ideographic space", "\u3000#1A2B3C\u3000", "#1A2B3C"},
        {"no-break space", "\u00A0#1A2B3C\u00A0", "#1A2B3C"},
        {"em space and line separator", "\u2003#1A\u2028", "#1A"},
        {"inner space kept", " a b ", "a b"},
        {"only white space", " \u3000 ", ""},
        {"empty", "", ""},
        {"invalid utf-8 kept", "\xff #1", "\xff #1"},
        {"zero width space is not white space", "\u200B#1", "\u200B#1"},
    };
    for (const Case& c : cases) EXPECT_EQ(trimmed(c.input), c.expected) << c.name;
}

}  // namespace
}  // namespace ovanta
