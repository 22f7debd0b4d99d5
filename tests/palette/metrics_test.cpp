/*
 * Checks the colour metrics the palette relies on: OKLab conversion against published values and
 * against an inverse oracle, the sRGB linearisation branch, the symmetry of distances, HSV hue and
 * saturation with their tie-breaking and wrap-around, hue distance around the circle, and the
 * colour-family test. Expected values are either rounded published figures checked with a
 * tolerance, or exact values traced through the formulas.
 */
#include "palette/metrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace ovanta {

void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "(" << +c.r << ", " << +c.g << ", " << +c.b << ")";
}

namespace {

TEST(OklabColor, MatchesPublishedValuesToTwoDecimals) {
    struct Case {
        const char* name;
        Rgb rgb;
        Oklab expected;
    };
    const Case cases[] = {
        {"red", {255, 0, 0}, {0.63, 0.22, 0.13}},
        {"blue", {0, 0, 255}, {0.45, -0.03, -0.31}},
        {"green", {0, 255, 0}, {0.87, -0.23, 0.18}},
    };
    for (const Case& c : cases) {
        const Oklab lab = oklab_color(c.rgb);
        // A tolerance of 0.005 matches values given to two decimals.
        EXPECT_NEAR(lab.L, c.expected.L, 0.005) << c.name;
        EXPECT_NEAR(lab.a, c.expected.a, 0.005) << c.name;
        EXPECT_NEAR(lab.b, c.expected.b, 0.005) << c.name;
    }
}

TEST(OklabColor, BlackIsExactlyZeroAndWhiteIsJustBelowOne) {
    const Oklab black = oklab_color({0, 0, 0});
    // Zero linear light gives zero cone responses, and their cube roots are exactly zero.
    EXPECT_EQ(black.L, 0.0);
    EXPECT_EQ(black.a, 0.0);
    EXPECT_EQ(black.b, 0.0);

    const Oklab white = oklab_color({255, 255, 255});
    EXPECT_LT(white.L, 1.0);
    EXPECT_GT(white.L, 0.999999);
    EXPECT_LT(std::fabs(white.a), 1e-6);
    EXPECT_LT(std::fabs(white.b), 1e-6);
    // The coefficients do not cancel exactly, so white is not (1, 0, 0).
    EXPECT_FALSE(white.L == 1.0 && white.a == 0.0 && white.b == 0.0);
}

// For a grey every cone response equals the linear value (each matrix row sums
// to 1 within 1e-10), so L is its cube root: a probe of the linearisation.
TEST(OklabColor, LinearisationSwitchesBranchBetweenChannelTenAndEleven) {
    struct Case {
        const char* name;
        std::uint8_t channel;
        double linear;
    };
    // The sRGB knee lies between these two: 10 / 255 = 0.0392 is below 0.04045, and 11 / 255 =
    // 0.0431 is above it.
    const Case cases[] = {
        {"10 is on the straight segment", 10, (10 / 255.0) / 12.92},
        {"11 is on the power curve", 11, std::pow((11 / 255.0 + 0.055) / 1.055, 2.4)},
        {"1 is on the straight segment", 1, (1 / 255.0) / 12.92},
        {"128 is on the power curve", 128, std::pow((128 / 255.0 + 0.055) / 1.055, 2.4)},
    };
    for (const Case& c : cases) {
        // The two branches differ by about 1e-5 in L here; 1e-8 tells them apart.
        EXPECT_NEAR(oklab_color({c.channel, c.channel, c.channel}).L, std::cbrt(c.linear), 1e-8)
            << c.name;
    }
    // Sending channel 10 through the power curve would shift L by more than 1e-6, so the check
    // above proves that the straight segment was taken.
    const double ten_other_branch = std::pow((10 / 255.0 + 0.055) / 1.055, 2.4);
    EXPECT_GT(std::fabs(oklab_color({10, 10, 10}).L - std::cbrt(ten_other_branch)), 1e-6);
}

// Doubles, so the round trip compares channel values before any rounding.
struct Channels {
    double r, g, b;
};

// Inverse OKLab and sRGB encoding, from the same published definition; used
// only as an oracle for the forward conversion.
Channels rgb_from_oklab(const Oklab& lab) {
    // Cube roots of the three cone responses, recovered from L, a and b.
    const double l_root = lab.L + 0.3963377774 * lab.a + 0.2158037573 * lab.b;
    const double m_root = lab.L - 0.1055613458 * lab.a - 0.0638541728 * lab.b;
    const double s_root = lab.L - 0.0894841775 * lab.a - 1.2914855480 * lab.b;
    const double l = l_root * l_root * l_root;
    const double m = m_root * m_root * m_root;
    const double s = s_root * s_root * s_root;
    const double linear[3] = {
        4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
        -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
        -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s,
    };
    double encoded[3];
    for (int i = 0; i < 3; ++i) {
        const double v = linear[i];
        // The inverse of the linearisation, with its knee at 0.0031308 in linear light, scaled
        // back to 0..255.
        encoded[i] = 255.0 * (v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055);
    }
    return Channels{encoded[0], encoded[1], encoded[2]};
}

TEST(OklabColor, RoundTripThroughInverseReturnsTheChannels) {
    struct Case {
        const char* name;
        Rgb rgb;
    };
    const Case cases[] = {
        {"red", {255, 0, 0}},       {"green", {0, 255, 0}},        {"blue", {0, 0, 255}},
        {"white", {255, 255, 255}}, {"mid grey", {128, 128, 128}}, {"dark teal", {12, 60, 58}},
        {"skin", {224, 172, 140}},  {"near black", {3, 1, 2}},     {"knee", {10, 11, 12}},
    };
    // Within 1e-3 of the original channels, including near black and the knee case (10, 11, 12)
    // that straddles the branch switch.
    for (const Case& c : cases) {
        const Channels back = rgb_from_oklab(oklab_color(c.rgb));
        EXPECT_NEAR(back.r, c.rgb.r, 1e-3) << c.name << " red";
        EXPECT_NEAR(back.g, c.rgb.g, 1e-3) << c.name << " green";
        EXPECT_NEAR(back.b, c.rgb.b, 1e-3) << c.name << " blue";
    }
}

TEST(ColorDistance, IsPerceptualEuclideanDistance) {
    EXPECT_NEAR(color_distance({255, 0, 0}, {0, 255, 0}), 0.52, 0.005);
    const double black_to_white = color_distance({0, 0, 0}, {255, 255, 255});
    // White's L sits just below 1, so black to white is just under 1.
    EXPECT_LT(black_to_white, 1.0);
    EXPECT_GT(black_to_white, 0.999);

    const Rgb colors[] = {
        {0, 0, 0}, {255, 255, 255}, {200, 30, 30}, {17, 140, 201}, {128, 128, 128}};
    for (const Rgb& a : colors) {
        // Distances are exactly zero for identical colours and exactly equal in both directions.
        EXPECT_EQ(color_distance(a, a), 0.0) << ::testing::PrintToString(a);
        for (const Rgb& b : colors) {
            EXPECT_EQ(color_distance(a, b), color_distance(b, a))
                << ::testing::PrintToString(a) << " " << ::testing::PrintToString(b);
        }
    }
}

TEST(HueSaturation, FollowsHexconeBranchOrder) {
    struct Case {
        const char* name;
        Rgb rgb;
        double hue;
        double saturation;
    };
    // Hue is measured in turns. A tie for the maximum goes to the earlier channel: yellow takes
    // the red branch, giving (g - b) / delta / 6 = 1/6; cyan takes the green branch, giving (2 +
    // (b - r) / delta) / 6 = 0.5; magenta gives -1/6, which wraps to 5/6. Greys get hue 0 and
    // saturation 0. Dark red's saturation is (200 - 30) / 200 = 0.85.
    const Case cases[] = {
        {"red", {255, 0, 0}, 0.0, 1.0},
        {"yellow takes the red branch", {255, 255, 0}, 1.0 / 6.0, 1.0},
        {"cyan takes the green branch", {0, 255, 255}, 0.5, 1.0},
        {"blue", {0, 0, 255}, 2.0 / 3.0, 1.0},
        {"magenta takes the red branch", {255, 0, 255}, 5.0 / 6.0, 1.0},
        {"black", {0, 0, 0}, 0.0, 0.0},
        {"mid grey", {128, 128, 128}, 0.0, 0.0},
        {"white", {255, 255, 255}, 0.0, 0.0},
        {"dark red", {200, 30, 30}, 0.0, 0.85},
    };
    for (const Case& c : cases) {
        const HueSaturation hs = hue_saturation(c.rgb);
        EXPECT_DOUBLE_EQ(hs.hue, c.hue) << c.name;
        EXPECT_DOUBLE_EQ(hs.saturation, c.saturation) << c.name;
    }
}

TEST(HueSaturation, NegativeHueWrapsBelowOne) {
    // (255, 0, 10) gives -10 / 255 / 6 = -1/153, which wraps to 1 - 1/153, and (255, 10, 0) gives
    // 1/153. (255, 0, 1) wraps to just below 1 but must never reach 1.
    EXPECT_NEAR(hue_saturation({255, 0, 10}).hue, 1.0 - 1.0 / 153.0, 1e-15);
    EXPECT_NEAR(hue_saturation({255, 10, 0}).hue, 1.0 / 153.0, 1e-15);
    EXPECT_LT(hue_saturation({255, 0, 1}).hue, 1.0);
}

TEST(Metrics, GivesOklabLightnessAndHsvSaturation) {
    const ColorMetrics grey = metrics({128, 128, 128});
    // Lightness is OKLab L, which is about 0.5999 for mid grey, while saturation is HSV
    // saturation.
    EXPECT_LT(grey.lightness, 0.6);
    EXPECT_GT(grey.lightness, 0.599);
    EXPECT_EQ(grey.saturation, 0.0);

    const ColorMetrics red = metrics({200, 30, 30});
    EXPECT_NEAR(red.lightness, 0.53, 0.005);
    EXPECT_NEAR(red.saturation, 0.85, 1e-12);
}

TEST(HueDistance, WrapsAroundRed) {
    struct Case {
        const char* name;
        Rgb first;
        Rgb second;
        double expected;
    };
    // The shorter way round counts: hues 1 - 1/153 and 1/153 are 2/153 apart, not 151/153, and
    // blue at 2/3 is 1/3 from red. A grey sits at hue 0, so it is at distance 0 from red.
    const Case cases[] = {
        {"either side of red", {255, 0, 10}, {255, 10, 0}, 2.0 / 153.0},
        {"red to cyan is half a turn", {255, 0, 0}, {0, 255, 255}, 0.5},
        {"red to green", {255, 0, 0}, {0, 255, 0}, 1.0 / 3.0},
        {"blue to red wraps", {0, 0, 255}, {255, 0, 0}, 1.0 / 3.0},
        {"grey counts as hue 0", {128, 128, 128}, {255, 0, 0}, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(hue_distance(c.first, c.second), c.expected, 1e-12) << c.name;
        EXPECT_EQ(hue_distance(c.first, c.second), hue_distance(c.second, c.first)) << c.name;
    }
}

TEST(SameColorFamily, NeedsTwoLightTintedColoursOfNearHue) {
    struct Case {
        const char* name;
        Rgb first;
        Rgb second;
        bool expected;
    };
    // The cases that fail do so by grey (saturation 0), by low lightness (60, 0, 0), by hue (red
    // and blue), or by the pale red's saturation, which is 30 / 230, about 0.13.
    const Case cases[] = {
        {"either side of red", {255, 0, 10}, {255, 10, 0}, true},
        {"vivid red with itself", {200, 30, 30}, {200, 30, 30}, true},
        {"mid grey with itself", {128, 128, 128}, {128, 128, 128}, false},
        {"dark red with itself", {60, 0, 0}, {60, 0, 0}, false},
        {"blues of one family", {40, 90, 160}, {60, 120, 200}, true},
        {"red and blue", {200, 40, 40}, {40, 90, 160}, false},
        {"red and a dark red", {200, 30, 30}, {60, 0, 0}, false},
        {"red and a pale red below the saturation floor", {200, 30, 30}, {230, 200, 200}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(same_color_family(c.first, c.second), c.expected) << c.name;
        // Each pair is checked in both orders, so the test must be symmetric.
        EXPECT_EQ(same_color_family(c.second, c.first), c.expected) << c.name << " (swapped)";
    }
}

}  // namespace
}  // namespace ovanta
