// The framed file's XMP: orientation, pixel size and thumbnails changed in
// whichever form the packet writes them, every other byte as it was, and the
// extended packet kept in step with the GUID that names it.

#include "metadata/xmp_patch.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/jpeg_metadata_segments.h"
#include "metadata/md5.h"

namespace ovanta {
namespace {

// Opens the XMP wrapper, then x:xmpmeta and rdf:RDF. TAIL closes them in reverse order.
const std::string HEAD =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n";
const std::string TAIL = "</rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
// Declares every prefix that the case bodies use, so only the "another prefix" case and the
// attribute-only thumbnail case depend on other bindings.
const std::string NAMESPACES =
    "xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" "
    "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
    "xmlns:xmpGImg=\"http://ns.adobe.com/xap/1.0/g/img/\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";

std::string packet(const std::string& body) {
    return HEAD + body + TAIL;
}

TEST(XmpForOutput, ChangesOnlyTheFramedPropertiesInEachForm) {
    struct Case {
        const char* name;
        std::string body;
        std::string expected;
    };
    // Properties that framing never touches, used to show that unrelated bytes survive.
    const std::string rating = "xmp:Rating=\"5\" dc:format=\"image/jpeg\"";
    // Properties are matched by namespace, not by prefix: in the third case t: is bound to the
    // TIFF namespace and is changed, while tiff: is undeclared and stays 3. Removed thumbnails
    // leave their surrounding whitespace behind, and a removed attribute takes its leading space
    // with it.
    const Case cases[] = {
        {"attribute form",
         "<rdf:Description rdf:about=\"\" " + NAMESPACES + " " + rating +
             " tiff:Orientation=\"6\" exif:PixelXDimension=\"6000\" "
             "exif:PixelYDimension=\"4000\"/>",
         "<rdf:Description rdf:about=\"\" " + NAMESPACES + " " + rating +
             " tiff:Orientation=\"1\" exif:PixelXDimension=\"7100\" "
             "exif:PixelYDimension=\"5300\"/>"},
        {"element form, single quotes and spaces around =",
         "<rdf:Description " + NAMESPACES +
             " tiff:Orientation = '8'>\n"
             "  <tiff:ImageWidth>6000</tiff:ImageWidth>\n  "
             "<tiff:ImageLength>4000</tiff:ImageLength>\n"
             "  <tiff:Orientation>8</tiff:Orientation>\n</rdf:Description>",
         "<rdf:Description " + NAMESPACES +
             " tiff:Orientation = '1'>\n"
             "  <tiff:ImageWidth>7100</tiff:ImageWidth>\n  "
             "<tiff:ImageLength>5300</tiff:ImageLength>\n"
             "  <tiff:Orientation>1</tiff:Orientation>\n</rdf:Description>"},
        {"another prefix for the TIFF namespace",
         "<rdf:Description xmlns:t=\"http://ns.adobe.com/tiff/1.0/\" t:Orientation=\"3\" "
         "tiff:Orientation=\"3\"/>",
         "<rdf:Description xmlns:t=\"http://ns.adobe.com/tiff/1.0/\" t:Orientation=\"1\" "
         "tiff:Orientation=\"3\"/>"},
        {"thumbnails as an element, with structure",
         "<rdf:Description " + NAMESPACES +
             ">\n  <xmp:Thumbnails>\n   <rdf:Alt><rdf:li "
             "rdf:parseType=\"Resource\"><xmpGImg:width>256</xmpGImg:width><xmpGImg:image>/9j/4AAQ"
             "</xmpGImg:image></rdf:li></rdf:Alt>\n  </xmp:Thumbnails>\n  <dc:creator><rdf:Seq>"
             "<rdf:li>Ann</rdf:li></rdf:Seq></dc:creator>\n</rdf:Description>",
         "<rdf:Description " + NAMESPACES +
             ">\n  \n  <dc:creator><rdf:Seq>"
             "<rdf:li>Ann</rdf:li></rdf:Seq></dc:creator>\n</rdf:Description>"},
        {"thumbnails as an attribute", "<rdf:Description " + NAMESPACES + " xmp:Thumbnails=\"x\"/>",
         "<rdf:Description " + NAMESPACES + "/>"},
        {"look-alikes in comments, CDATA and other namespaces stay",
         "<rdf:Description " + NAMESPACES +
             " xmlns:my=\"urn:mine\" my:Orientation=\"6\"><!-- tiff:Orientation=\"6\" -->"
             "<dc:description><![CDATA[<tiff:Orientation>6</tiff:Orientation>]]></dc:description>"
             "</rdf:Description>",
         "<rdf:Description " + NAMESPACES +
             " xmlns:my=\"urn:mine\" my:Orientation=\"6\"><!-- tiff:Orientation=\"6\" -->"
             "<dc:description><![CDATA[<tiff:Orientation>6</tiff:Orientation>]]></dc:description>"
             "</rdf:Description>"},
        {"nothing to change", "<rdf:Description " + NAMESPACES + " " + rating + "/>",
         "<rdf:Description " + NAMESPACES + " " + rating + "/>"},
    };
    for (const Case& c : cases) {
        // Each case is framed to 7100 x 5300. A packet this small never produces an extended
        // packet.
        const FramedXmp out = xmp_for_output(packet(c.body), "", 7100, 5300);
        EXPECT_EQ(out.packet, packet(c.expected)) << c.name;
        EXPECT_TRUE(out.extended.empty()) << c.name;
    }
}

TEST(XmpForOutput, PacketsThatAreNoXmlPassUnchanged) {
    for (const std::string& text : {std::string("tiff:Orientation=\"6\" <unclosed"),
                                    std::string("<a b=\"no end>"), std::string("plain text")}) {
        // Text that does not parse as XML comes back byte for byte, even when it holds a matching
        // property.
        EXPECT_EQ(xmp_for_output(text, "", 10, 10).packet, text) << text;
    }
    // An empty packet stays empty.
    EXPECT_TRUE(xmp_for_output("", "", 10, 10).packet.empty());
}

TEST(XmpForOutput, ExtendedPacketIsPatchedAndRenamedByItsDigest) {
    // Thirty-two hex digits, the same form as md5_hex gives.
    const std::string old_guid = "0123456789ABCDEF0123456789ABCDEF";
    const std::string main = packet(
        "<rdf:Description xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\" "
        "xmpNote:HasExtendedXMP=\"" +
        old_guid + "\" " + NAMESPACES + " tiff:Orientation=\"6\"/>");
    // The first extended packet holds nothing that framing changes; the second holds a thumbnail
    // that must be removed.
    const std::string unchanged_extended =
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF><rdf:Description " + NAMESPACES +
        " dc:format=\"image/jpeg\"/></rdf:RDF></x:xmpmeta>";
    const std::string changed_extended =
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF><rdf:Description " + NAMESPACES +
        "><xmp:Thumbnails>x</xmp:Thumbnails></rdf:Description></rdf:RDF></x:xmpmeta>";

    for (const std::string& extended : {unchanged_extended, changed_extended}) {
        const FramedXmp out = xmp_for_output(main, extended, 100, 80);
        // The output GUID must be the MD5 of the extended output, and the main packet must name
        // that same GUID.
        EXPECT_EQ(out.extended_guid, md5_hex(out.extended));
        EXPECT_EQ(extended_xmp_guid(out.packet), out.extended_guid);
        EXPECT_NE(out.packet.find("tiff:Orientation=\"1\""), std::string::npos);
        EXPECT_EQ(out.extended.find("Thumbnails"), std::string::npos);
        // Only removing the thumbnail changes the size, so the unchanged extended packet keeps its
        // length.
        EXPECT_EQ(out.extended.size() == extended.size(), extended == unchanged_extended);
    }
}

TEST(XmpForOutput, PacketTooLargeForOneSegmentMovesIntoTheExtendedPacket) {
    // A 70,000-byte value forces the main packet over a single segment.
    const std::string large_value(70'000, 'k');
    const std::string body = "<rdf:Description " + NAMESPACES +
                             " tiff:Orientation=\"6\" dc:source=\"" + large_value + "\"/>";
    const FramedXmp out = xmp_for_output(packet(body), "", 10, 10);
    ASSERT_LE(out.packet.size(), MAX_XMP_PACKET);
    EXPECT_EQ(extended_xmp_guid(out.packet), out.extended_guid);
    EXPECT_EQ(out.extended_guid, md5_hex(out.extended));
    EXPECT_NE(out.extended.find(large_value), std::string::npos);
    // Properties move into the extended packet already patched.
    EXPECT_NE(out.extended.find("tiff:Orientation=\"1\""), std::string::npos);
    EXPECT_EQ(out.extended.find("<?xpacket"), std::string::npos)
        << "an extended packet has no wrapper";

    // Padding goes first: a padded packet that only just outgrew a segment
    // stays one packet.
    const std::string padded = HEAD + "<rdf:Description " + NAMESPACES +
                               " tiff:ImageWidth=\"9\"/>" + "</rdf:RDF></x:xmpmeta>\n" +
                               std::string(MAX_XMP_PACKET - 600, ' ') + "\n<?xpacket end=\"w\"?>";
    // The padded packet fits before framing, with MAX_XMP_PACKET - 600 spaces of padding.
    ASSERT_LE(padded.size(), MAX_XMP_PACKET);
    // The new width is eight digits longer than "9", and the padding must absorb that growth.
    const FramedXmp grown = xmp_for_output(padded, "", 123456789, 10);
    EXPECT_LE(grown.packet.size(), MAX_XMP_PACKET);
    EXPECT_TRUE(grown.extended.empty());
    EXPECT_NE(grown.packet.find("tiff:ImageWidth=\"123456789\""), std::string::npos);
}

TEST(Md5Hex, KnownDigests) {
    struct Case {
        std::string input;
        const char* digest;
    };
    // The 55-, 56- and 64-byte cases sit on the 64-byte block boundary: 55 bytes plus the padding
    // marker and the 8-byte length fill one block, 56 needs a second block, and 64 fills a block
    // on its own. Digests are upper-case hex.
    const Case cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"The quick brown fox jumps over the lazy dog", "9E107D9D372BB6826BD81D3542A419D6"},
        {std::string(55, 'a'), "EF1772B6DFF9A122358552954AD0DF65"},
        {std::string(56, 'a'), "3B0C8AC703F828B04C6C197006D17218"},
        {std::string(64, 'a'), "014842D480B571495A4A0363793F7367"},
    };
    for (const Case& c : cases) EXPECT_EQ(md5_hex(c.input), c.digest) << c.input.size() << " bytes";
}

}  // namespace
}  // namespace ovanta
