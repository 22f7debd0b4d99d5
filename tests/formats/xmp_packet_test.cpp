// The one reader of XMP structure: properties found by namespace, in either
// simple form, and nothing from comments, CDATA or a prefix bound elsewhere.

#include "formats/xmp_packet.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "formats/jpeg_metadata_segments.h"

namespace ovanta {
namespace {

// The cases bind this URI to different prefixes, or to none, so a match has to come from the
// namespace the prefix is bound to and not from the prefix text.
constexpr std::string_view FNUMBER_NS = "http://ns.adobe.com/exif/1.0/";

TEST(XmpPacket, SimpleValuesByNamespaceWhateverThePrefix) {
    struct Case {
        const char* name;
        std::string packet;
        // std::nullopt means the property was not found as a simple value: absent, bound
        // elsewhere, structured or hidden.
        std::optional<std::string_view> expected;
    };
    // The checks after the loop read cases[0] and cases[8] by index, so reordering or inserting
    // cases changes which packets they test.
    const Case cases[] = {
        {"attribute", R"(<d xmlns:exif="http://ns.adobe.com/exif/1.0/" exif:FNumber="28/10"/>)",
         "28/10"},
        {"element",
         R"(<d xmlns:exif="http://ns.adobe.com/exif/1.0/"><exif:FNumber>28/10</exif:FNumber></d>)",
         "28/10"},
        {"another prefix", R"(<d xmlns:e="http://ns.adobe.com/exif/1.0/" e:FNumber='4'/>)", "4"},
        {"white space around the equals sign",
         "<d xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" exif:FNumber = \"5.6\"/>", "5.6"},
        {"the prefix bound to another namespace",
         R"(<d xmlns:exif="http://example.com/" exif:FNumber="2"/>)", std::nullopt},
        {"no namespace declared", R"(<d exif:FNumber="2"/>)", std::nullopt},
        {"a structure is no simple value",
         R"(<d xmlns:exif="http://ns.adobe.com/exif/1.0/"><exif:FNumber><rdf:Seq/></exif:FNumber></d>)",
         std::nullopt},
        {"inside a comment or CDATA",
         R"(<d xmlns:exif="http://ns.adobe.com/exif/1.0/"><!-- exif:FNumber="2" --><![CDATA[<exif:FNumber>2</exif:FNumber>]]></d>)",
         std::nullopt},
        {"the tags before a break are read",
         R"(<d xmlns:exif="http://ns.adobe.com/exif/1.0/" exif:FNumber="8"/><broken attribute=")",
         "8"},
    };
    for (const Case& c : cases) {
        // Each case parses its own packet. The streamed name tells which form failed.
        EXPECT_EQ(XmpPacket(c.packet).simple_value(FNUMBER_NS, "FNumber"), c.expected) << c.name;
    }
    // complete() reports whether the scan reached the end of the packet. The last case still
    // yields 8 from the tag before the unterminated attribute, yet it counts as incomplete.
    EXPECT_TRUE(XmpPacket(cases[0].packet).complete());
    EXPECT_FALSE(XmpPacket(cases[8].packet).complete())
        << "an unterminated attribute ends the scan";
}

// The GUID must be exactly 32 hex digits in the note namespace. Anything else, including no
// property at all, gives an empty string rather than an error.
TEST(ExtendedXmpGuid, ThirtyTwoHexDigitsNamedByTheNoteNamespace) {
    const std::string guid = "6D2E5A1C0B9F48E7A3C2D1E0F9A8B7C6";
    struct Case {
        const char* name;
        std::string packet;
        std::string expected;
    };
    const Case cases[] = {
        {"attribute",
         "<d xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\" xmpNote:HasExtendedXMP=\"" + guid +
             "\"/>",
         guid},
        {"element under another prefix",
         "<d xmlns:n=\"http://ns.adobe.com/xmp/note/\"><n:HasExtendedXMP>" + guid +
             "</n:HasExtendedXMP></d>",
         guid},
        {"not hex",
         "<d xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\" xmpNote:HasExtendedXMP=\"" +
             std::string(32, 'G') + "\"/>",
         ""},
        {"too short",
         "<d xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\" xmpNote:HasExtendedXMP=\"ABC\"/>", ""},
        {"none", "<d/>", ""},
    };
    // extended_xmp_guid takes the raw packet text directly, with no XmpPacket built first.
    for (const Case& c : cases) EXPECT_EQ(extended_xmp_guid(c.packet), c.expected) << c.name;
}

}  // namespace
}  // namespace ovanta
