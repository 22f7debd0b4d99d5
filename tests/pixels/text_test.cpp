/*
 * Tests Font measuring and drawing: text_box gives the ink box of a string relative to its origin,
 * and draw paints it into an RGBA image at an origin that may be fractional in x. Most tests use
 * the built-in face, either directly at 10 pixels or written to a temporary file and loaded
 * larger, so no system font is involved. The cases tie drawing to measuring, check sub-pixel
 * placement, per-channel blending on translucent paper, clipping at far offsets and sharing one
 * font between threads, then check that damaged or missing font files fail with an Error naming
 * the file.
 */
#include "pixels/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/error.h"
#include "core/rounding.h"
#include "pixels/builtin_font.h"
#include "pixels/composite.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

// The built-in face loaded from a file at a larger size, so that glyphs have
// fully covered interiors; no system font is needed.
std::shared_ptr<const Font> large_font(int size_px) {
    // Each size gets its own fresh directory, so loads at different sizes never share a file.
    const auto dir = testing::fresh_temp_dir("text_large_font_" + std::to_string(size_px));
    const auto bytes = builtin_font_data();
    const auto path = dir / "default-sans.ttf";
    testing::write_bytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return Font::load(path, size_px);
}

// The box of the pixels that differ from `paper`, in image coordinates.
TextBox changed_box(const Image& image, Rgba paper) {
    // The box starts inverted, left and top at the far edges with right and bottom at zero, so the
    // first changed pixel sets it; if nothing changed it stays {width, height, 0, 0}.
    TextBox box{image.width(), image.height(), 0, 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const std::uint8_t* p = image.pixel(x, y);
            if (p[0] == paper.r && p[1] == paper.g && p[2] == paper.b && p[3] == paper.a) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            // Right and bottom are exclusive, hence the + 1.
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
}

TEST(BuiltinFont, LoadsWithoutAnyFileAtTenPixels) {
    const auto font = Font::builtin();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->size_px(), 10);
    // Repeated calls return the same shared object, so pointer equality holds.
    EXPECT_EQ(Font::builtin(), font) << "one shared object";
    EXPECT_GT(font->text_box("Quorvel").width(), 0);
}

TEST(TextBox, EmptyAndBlankTextsHaveNoBox) {
    const auto font = Font::builtin();
    // Spaces alone draw no ink, so blank text gives the default box just like empty text.
    EXPECT_EQ(font->text_box(""), TextBox{});
    EXPECT_EQ(font->text_box("   "), TextBox{});
}

struct BoxCase {
    const char* name;
    const char* text;
    bool top_below_ascender_line;  // false for strings with accents reaching the top
};

const BoxCase BOX_CASES[] = {
    {"brand text", "Quorvel", true},
    {"caption", "50mm  f/1.8  1/250s  ISO 200", true},
    {"lower case only", "ace", true},
    {"descenders", "gjpqy", true},
    {"Latin accents",
     "\xC3\x89t\xC3\xA9 \xC5\x81\xC3\xB3"
     "d\xC5\xBA",
     false},
};

// At size 10 the limits read: top at least -2, height above 3, bottom at most 15, left from 0 to
// 5, and width between 2 and 10 per byte of text.
TEST(TextBox, IsTheInkBoxBelowTheAscenderLine) {
    for (const int size : {10, 40}) {
        const auto font = size == 10 ? Font::builtin() : large_font(size);
        for (const BoxCase& c : BOX_CASES) {
            const TextBox box = font->text_box(c.text);
            // strlen counts bytes, so multi-byte accented characters count more than once and the
            // width limits loosen.
            const int characters = static_cast<int>(std::strlen(c.text));
            if (c.top_below_ascender_line) {
                EXPECT_GT(box.top, 0) << c.name << " at " << size;
            }
            EXPECT_GE(box.top, -size / 4) << c.name << " at " << size;
            EXPECT_GT(box.height(), size / 3) << c.name << " at " << size;
            EXPECT_LE(box.bottom, size * 3 / 2) << c.name << " at " << size;
            EXPECT_GE(box.left, 0) << c.name << " at " << size;
            EXPECT_LT(box.left, size / 2 + 1) << c.name << " at " << size;
            EXPECT_GT(box.width(), characters * size / 5) << c.name << " at " << size;
            EXPECT_LT(box.width(), characters * size) << c.name << " at " << size;
        }
    }
}

TEST(TextBox, LongerTextIsWider) {
    const auto font = large_font(24);
    EXPECT_LT(font->text_box("ISO 100").width(), font->text_box("ISO 100 1/250s").width());
    // The height depends only on which rows hold ink, so repeating a glyph leaves it unchanged.
    EXPECT_EQ(font->text_box("x").height(), font->text_box("xxxx").height());
}

// Drawn with its origin at (x, 0), the ink lies exactly in the measured box
// moved by x: the text origin is the top of the ascender line, not the baseline.
TEST(FontDraw, InkFillsTheTextBoxFromTheOrigin) {
    const Rgba paper{255, 255, 255, 255};
    for (const int size : {10, 40}) {
        const auto font = size == 10 ? Font::builtin() : large_font(size);
        for (const BoxCase& c : BOX_CASES) {
            const TextBox box = font->text_box(c.text);
            // Drawing at y 0 and at y 7 checks that the ink moves with the origin exactly.
            for (const int y : {0, 7}) {
                // At 30 x size pixels wide, the image holds the 28-byte caption even if it reached
                // its upper width limit.
                Image image = Image::filled(size * 30, size * 3, 4, paper);
                font->draw(image, 5, y, c.text, Rgba{17, 17, 17, 255});
                const TextBox ink = changed_box(image, paper);
                EXPECT_EQ(ink, (TextBox{5 + box.left, y + box.top, 5 + box.right, y + box.bottom}))
                    << c.name << " at " << size << " px, y " << y;
            }
        }
    }
}

// Coverage-weighted mean column of the ink.
double ink_centre(const Image& image) {
    double weight = 0, sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Red distance from white stands for ink amount, since the ink is black on white
            // paper.
            const double ink = 255 - image.pixel(x, y)[0];
            weight += ink;
            sum += ink * x;
        }
    return sum / weight;
}

TEST(FontDraw, FractionalXMovesTheGlyphsBySubPixels) {
    const Rgba paper{255, 255, 255, 255};
    const auto font = large_font(30);
    Image whole = Image::filled(200, 60, 4, paper);
    Image half = Image::filled(200, 60, 4, paper);
    Image next = Image::filled(200, 60, 4, paper);
    font->draw(whole, 10, 0, "Hello", Rgba{0, 0, 0, 255});
    font->draw(half, 10.5, 0, "Hello", Rgba{0, 0, 0, 255});
    font->draw(next, 11, 0, "Hello", Rgba{0, 0, 0, 255});
    // A half-pixel move must change the pixels, not snap to either whole position.
    EXPECT_NE(std::memcmp(whole.data(), half.data(), whole.size_bytes()), 0);
    EXPECT_NE(std::memcmp(half.data(), next.data(), half.size_bytes()), 0);
    // The ink centre moves by 0.5 within 0.1, and a whole pixel moves it by 1.0 within 0.02.
    EXPECT_NEAR(ink_centre(half) - ink_centre(whole), 0.5, 0.1);
    EXPECT_NEAR(ink_centre(next) - ink_centre(whole), 1.0, 0.02);
}

// On translucent paper (opacity 38) each channel, opacity included, moves from
// the paper toward the ink by coverage / 255; full coverage gives the ink.
TEST(FontDraw, ReplacesThenInterpolatesEveryChannel) {
    const auto font = large_font(48);
    const Rgba ink{17, 17, 17, 255};
    const Rgba paper{255, 255, 255, 38};

    // White on black records each pixel's coverage as its value.
    Image coverage = Image::filled(120, 70, 4, Rgba{0, 0, 0, 0});
    // White ink over transparent black makes channel 0 equal the coverage c, since 0 + (255 - 0) *
    // c / 255 = c.
    font->draw(coverage, 3.25, 2, "Hi", Rgba{255, 255, 255, 255});
    Image drawn = Image::filled(120, 70, 4, paper);
    // Same text and origin as the coverage image, so each pixel pairs with its coverage.
    font->draw(drawn, 3.25, 2, "Hi", ink);

    int full = 0, partial = 0;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 120; ++x) {
            const int c = coverage.pixel(x, y)[0];
            const std::uint8_t* p = drawn.pixel(x, y);
            const Rgba got{p[0], p[1], p[2], p[3]};
            if (c == 255) {
                ++full;
                EXPECT_EQ(got, ink) << "fully covered " << x << "," << y;
            } else if (c == 0) {
                EXPECT_EQ(got, paper) << "uncovered " << x << "," << y;
            } else {
                ++partial;
                // For c = 128, red is 255 - 238 x 128 / 255 = 135.53, rounded to 136, and alpha is
                // 38 + 217 x 128 / 255 = 146.93, rounded to 147.
                EXPECT_EQ(p[0], rounded(255 + (17 - 255) * c / 255.0)) << x << "," << y;
                EXPECT_EQ(p[3], rounded(38 + (255 - 38) * c / 255.0)) << x << "," << y;
                EXPECT_GT(p[3], 38) << x << "," << y;
                EXPECT_LT(p[3], 255) << x << "," << y;
            }
        }
    // More than 100 full and more than 10 partial pixels make sure all three branches were
    // exercised.
    EXPECT_GT(full, 100) << "the stems of H and i are fully covered";
    EXPECT_GT(partial, 10) << "anti-aliased edges";
}

TEST(FontDraw, ClipsAtEveryEdge) {
    const auto font = large_font(30);
    const Rgba paper{255, 255, 255, 255};
    // Wholly outside: nothing changes.
    Image outside = Image::filled(20, 20, 4, paper);
    // Offsets as far as 1e12 in x, well beyond int range, and about 2e9 in y must leave the image
    // untouched.
    for (const double x : {-200.5, 20.0, -1e12, 1e12}) {
        for (const int y : {-60, 20, -2000000000, 2000000000}) {
            font->draw(outside, x, y, "WMW", Rgba{0, 0, 0, 255});
        }
    }
    // Unchanged means the inverted starting box from changed_box is still in place.
    EXPECT_EQ(changed_box(outside, paper), (TextBox{20, 20, 0, 0}));
    // Partly outside on each side: only the visible part is inked.
    for (const double x : {-15.5, 10.0}) {
        for (const int y : {-20, 10}) {
            Image image = Image::filled(20, 20, 4, paper);
            font->draw(image, x, y, "WMW", Rgba{0, 0, 0, 255});
            EXPECT_GT(changed_box(image, paper).width(), 0) << x << "," << y;
        }
    }
}

TEST(FontDraw, DrawsTheSameFromSeveralThreadsAtOnce) {
    const auto font = large_font(22);
    const char* text = "f/2.8  1/125s  ISO 400  \xC3\x85ngstr\xC3\xB6m";
    const Rgba paper{250, 250, 250, 38};
    Image expected = Image::filled(400, 40, 4, paper);
    font->draw(expected, 2.5, 3, text, Rgba{17, 17, 17, 255});
    const TextBox expected_box = font->text_box(text);

    // Each thread counts into its own slot, so no two threads write the same counter.
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread index is captured by value, everything else by reference, and the threads are
        // joined before these locals go out of scope.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 25; ++round) {
                Image image = Image::filled(400, 40, 4, paper);
                font->draw(image, 2.5, 3, text, Rgba{17, 17, 17, 255});
                if (std::memcmp(image.data(), expected.data(), image.size_bytes()) != 0)
                    ++mismatches[t];
                // Measuring is checked alongside drawing, so both paths run concurrently.
                if (font->text_box(text) != expected_box) ++mismatches[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

TEST(FontDraw, InvalidUtf8IsDrawnNotRejected) {
    const auto font = Font::builtin();
    Image image = Image::filled(100, 20, 4, Rgba{255, 255, 255, 255});
    // Malformed UTF-8 sequences must be drawn or measured without throwing.
    EXPECT_NO_THROW(font->draw(image, 0, 0, "a\xFF\xC3", Rgba{0, 0, 0, 255}));
    EXPECT_NO_THROW(font->text_box("\xE2\x82"));
}

struct BadFontCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int size_px;
};

TEST(FontLoad, RefusesDamagedFilesWithAnError) {
    const auto data = builtin_font_data();
    // The first 300 bytes of the built-in font, too short to be whole.
    std::vector<std::uint8_t> truncated(data.begin(), data.begin() + 300);
    std::vector<std::uint8_t> damaged(data.begin(), data.end());
    // Bytes 12 to 199 become 0xFF while the rest of the file stays intact.
    std::fill(damaged.begin() + 12, damaged.begin() + 200, 0xFF);  // the table directory
    const std::string notes =
        "Shot on a grey morning; keep the frame plain and the caption small.\n";
    const BadFontCase cases[] = {
        {"short text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, 20},
        {"text", std::vector<std::uint8_t>(notes.begin(), notes.end()), 20},
        {"empty file", {}, 20},
        {"truncated", truncated, 20},
        {"damaged table directory", damaged, 20},
        {"size zero", std::vector<std::uint8_t>(data.begin(), data.end()), 0},
    };
    const auto dir = testing::fresh_temp_dir("text_bad_fonts");
    int index = 0;
    for (const BadFontCase& c : cases) {
        // Each case has its own file name, so the message must name that exact path.
        const auto path = dir / ("font" + std::to_string(index++) + ".ttf");
        testing::write_bytes(path, c.bytes);
        try {
            const auto font = Font::load(path, c.size_px);
            // A font whose damage FreeType only meets while rasterising must
            // still fail with an Error rather than crash.
            font->text_box("Quorvel");
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const Error& error) {
            // "cannot load font <path>[ at N pixels]: <the reason>"
            const std::string message = error.what();
            const std::size_t at = message.find(path.string());
            ASSERT_NE(at, std::string::npos) << c.name << ": " << message;
            // The reason follows the first ": " after the path.
            const std::size_t reason = message.find(": ", at);
            ASSERT_NE(reason, std::string::npos) << c.name << ": " << message;
            // A message longer than reason + 4 holds at least three characters of reason after ":
            // ".
            EXPECT_GT(message.size(), reason + 4) << c.name << ": " << message;
        }
    }
}

TEST(FontLoad, MissingFileNamesThePath) {
    const auto path = testing::fresh_temp_dir("text_missing_font") / "arial.ttf";
    try {
        // Only the file name is checked, so the message passes however the path is printed.
        Font::load(path, 12);
        ADD_FAILURE() << "loaded a missing file";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("arial.ttf"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace ovanta
