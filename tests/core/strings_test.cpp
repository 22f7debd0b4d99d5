/*
 * Tests the UTF-8 text helpers. trimmed() strips Unicode white space from both ends only, and
 * valid_utf8() puts U+FFFD in place of bytes that do not form well-formed UTF-8.
 * code_points_keeping_bytes() decodes to code points but gives each stray byte a code point of its
 * own. path_text() returns a path's bytes unchanged even when they are not valid UTF-8.
 */
#include "core/strings.h"

#include <gtest/gtest.h>

namespace ovanta {
namespace {

TEST(Trimmed, RemovesEveryUnicodeWhiteSpaceAtBothEnds) {
    struct Case {
        const char* name;
        std::string input;
        std::string expected;
    };
    // The ideographic, no-break, em and line-separator spaces count as white space, while U+200B
    // does not. An invalid leading byte is not white space, so "\xff #1" keeps its inner space and
    // stays whole.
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

TEST(ValidUtf8, ReplacesEachByteThatStartsNoWellFormedSequence) {
    struct Case {
        const char* name;
        std::string input;
        std::string expected;
    };
    // Bad input is replaced byte by byte. The cut sequence e5 9b gives two U+FFFD, the overlong
    // slash two, the encoded surrogate three, and the code point past U+10FFFF four.
    const Case cases[] = {
        {"ascii and chinese kept", "IMG_1 \u56fe.jpg", "IMG_1 \u56fe.jpg"},
        {"latin-1 byte", "caf\xe9.jpg", "caf\uFFFD.jpg"},
        {"cut sequence at the end", "a\xe5\x9b", "a\uFFFD\uFFFD"},
        {"overlong slash", "\xc0\xaf", "\uFFFD\uFFFD"},
        {"encoded surrogate", "\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"four-byte emoji kept", "\xf0\x9f\x93\xb7", "\xf0\x9f\x93\xb7"},
    };
    for (const Case& c : cases) EXPECT_EQ(valid_utf8(c.input), c.expected) << c.name;
}

TEST(CodePointsKeepingBytes, DistinctBytesStayDistinct) {
    EXPECT_EQ(code_points_keeping_bytes("a\u00e9"), (std::u32string{U'a', 0xE9}));
    // A byte that is not valid UTF-8 maps to 0xDC00 plus its value, so 0xE9 becomes 0xDCE9, a
    // low-surrogate value. It therefore cannot collide with U+00E9 decoded from the valid two-byte
    // form on the line above.
    EXPECT_EQ(code_points_keeping_bytes("a\xe9"), (std::u32string{U'a', 0xDCE9}));
    // Two different stray bytes give two different results, so names that differ only in such
    // bytes stay apart.
    EXPECT_NE(code_points_keeping_bytes("\xe9"), code_points_keeping_bytes("\xe8"));
}

TEST(PathText, KeepsTheNameAsItStands) {
    // The Latin-1 byte in the file name survives as it stands; it is not replaced with U+FFFD the
    // way valid_utf8 would replace it.
    EXPECT_EQ(path_text(std::filesystem::path("out") / "caf\xe9_framed.jpg"),
              "out/caf\xe9_framed.jpg");
    EXPECT_EQ(path_text(std::filesystem::path("\u56fe\u7247/a.jpg")), "\u56fe\u7247/a.jpg");
}

}  // namespace
}  // namespace ovanta
