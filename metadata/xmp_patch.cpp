/*
 * Rewrites a photo's XMP for a framed output without re-serialising it. patch_packet scans a
 * packet with XmpPacket and collects byte-range edits that set properties and cut xmp:Thumbnails,
 * then splices them into the original text. xmp_for_output patches the extended packet first, so
 * that its MD5 can go into the standard packet's HasExtendedXMP. It then patches the standard
 * packet, trims its padding, and moves it whole into an extended packet when it is still too
 * large.
 */
#include "metadata/xmp_patch.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "formats/xmp_packet.h"
#include "metadata/md5.h"

namespace ovanta {
namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// One property to set: its namespace URI and local name, matched by namespace and not by prefix,
// and the text it gets.
struct Setting {
    std::string_view uri;
    std::string_view local;
    std::string value;
};

// Replace the bytes [begin, end) of the packet with `text`; an empty text deletes them.
struct Edit {
    std::size_t begin;
    std::size_t end;
    std::string text;
};

// The packet with every property of `settings` given its value and every
// xmp:Thumbnails removed; nullopt when the packet cannot be scanned whole.
std::optional<std::string> patch_packet(std::string_view text,
                                        const std::vector<Setting>& settings) {
    const XmpPacket xmp(text);
    if (!xmp.complete()) return std::nullopt;
    const std::vector<XmpPacket::Tag>& tags = xmp.tags();
    // The first setting naming the property wins.
    const auto setting_for = [&](std::string_view qualified) -> const Setting* {
        for (const Setting& setting : settings) {
            if (xmp.is(qualified, setting.uri, setting.local)) return &setting;
        }
        return nullptr;
    };
    const auto is_thumbnails = [&](std::string_view qualified) {
        return xmp.is(qualified, XMP_BASIC_NS, "Thumbnails");
    };

    std::vector<Edit> edits;
    using TagKind = XmpPacket::TagKind;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const XmpPacket::Tag& tag = tags[i];
        // End tags carry no attributes or content to edit.
        if (tag.kind == TagKind::end) continue;
        if (is_thumbnails(tag.name)) {
            if (tag.kind == TagKind::empty) {
                edits.push_back({tag.begin, tag.end, ""});
                continue;
            }
            // The whole element, nested structures and all.
            int depth = 0;
            // j starts at i, so the start tag itself makes depth 1. Only tags with the same
            // qualified name count, which lets a nested xmp:Thumbnails close correctly.
            std::size_t j = i;
            for (; j < tags.size(); ++j) {
                if (tags[j].name != tag.name) continue;
                if (tags[j].kind == TagKind::start) ++depth;
                if (tags[j].kind == TagKind::end && --depth == 0) break;
            }
            // A start tag without its end makes the whole patch fail, and the caller keeps the
            // packet unchanged.
            if (j == tags.size()) return std::nullopt;
            edits.push_back({tag.begin, tags[j].end, ""});
            // The scan resumes after the removed element, so nothing inside it gets further edits.
            i = j;
            continue;
        }
        for (const XmpPacket::Attribute& attribute : tag.attributes) {
            if (is_thumbnails(attribute.name)) {
                // Deletes from the attribute's name through its closing quote; the white space
                // before it stays.
                edits.push_back({attribute.begin, attribute.value_end + 1, ""});
            } else if (const Setting* setting = setting_for(attribute.name)) {
                // Only the characters between the quotes change, so the prefix and quoting stay as
                // written.
                edits.push_back({attribute.value_begin, attribute.value_end, setting->value});
            }
        }
        // Element form: only simple text content between the tag and its end.
        if (const auto content = xmp.simple_content(i)) {
            if (const Setting* setting = setting_for(tag.name)) {
                edits.push_back({content->first, content->second, setting->value});
            }
        }
    }

    std::string patched;
    patched.reserve(text.size());
    std::size_t from = 0;
    for (const Edit& edit : edits) {
        // Edits are collected in scan order; one that starts before the end of the last applied
        // edit is dropped, so the earlier edit wins.
        if (edit.begin < from) continue;  // overlaps an earlier edit
        patched.append(text.substr(from, edit.begin - from));
        patched.append(edit.text);
        from = edit.end;
    }
    patched.append(text.substr(from));
    return patched;
}

// Removes white space just before the closing <?xpacket end ...?> until the
// packet is no larger than `limit`, as far as the padding allows.
void shed_padding(std::string& packet, std::size_t limit) {
    if (packet.size() <= limit) return;
    const std::size_t trailer = packet.rfind("<?xpacket end");
    if (trailer == std::string::npos) return;
    // start walks back over the white space directly before the trailer.
    std::size_t start = trailer;
    while (start > 0 && is_space(packet[start - 1])) --start;
    // One line break stays between the XMP and the trailer.
    const std::size_t padding = trailer - start > 0 ? trailer - start - 1 : 0;
    const std::size_t excess = packet.size() - limit;
    // The bytes nearest the trailer go first: with 4 white-space bytes, padding is 3, and an
    // excess of 2 removes the 2 bytes just before the trailer.
    packet.erase(trailer - std::min(padding, excess), std::min(padding, excess));
}

// The packet without its <?xpacket ...?> wrapper: the form an extended
// packet takes.
std::string unwrapped(std::string_view packet) {
    std::size_t begin = 0, end = packet.size();
    // The header is removed only when the packet opens with it. The trailer counts only when it
    // lies after the header.
    if (packet.starts_with("<?xpacket")) {
        const std::size_t close = packet.find("?>");
        if (close != std::string_view::npos) begin = close + 2;
    }
    const std::size_t trailer = packet.rfind("<?xpacket end");
    if (trailer != std::string_view::npos && trailer >= begin) end = trailer;
    while (begin < end && is_space(packet[begin])) ++begin;
    while (end > begin && is_space(packet[end - 1])) --end;
    return std::string(packet.substr(begin, end - begin));
}

// A minimal standard packet whose only property is xmpNote:HasExtendedXMP, naming `guid`.
std::string standard_packet_naming(std::string_view guid) {
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
           "  <rdf:Description rdf:about=\"\" xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\"\n"
           "    xmpNote:HasExtendedXMP=\"" +
           std::string(guid) +
           "\"/>\n"
           " </rdf:RDF>\n"
           "</x:xmpmeta>\n"
           "<?xpacket end=\"w\"?>";
}

}  // namespace

FramedXmp xmp_for_output(std::string_view packet, std::string_view extended, int framed_width,
                         int framed_height) {
    FramedXmp out;
    // Without a standard packet, nothing is produced, even when an extended packet is given.
    if (packet.empty()) return out;
    // Orientation is always set. The four size properties are set only when both framed dimensions
    // are positive.
    std::vector<Setting> settings = {{XMP_TIFF_NS, "Orientation", "1"}};
    if (framed_width > 0 && framed_height > 0) {
        const std::string width = std::to_string(framed_width);
        const std::string height = std::to_string(framed_height);
        settings.push_back({XMP_EXIF_NS, "PixelXDimension", width});
        settings.push_back({XMP_EXIF_NS, "PixelYDimension", height});
        settings.push_back({XMP_TIFF_NS, "ImageWidth", width});
        settings.push_back({XMP_TIFF_NS, "ImageLength", height});
    }

    if (!extended.empty()) {
        const std::optional<std::string> patched = patch_packet(extended, settings);
        // An extended packet that cannot be scanned passes through unchanged, and its GUID is
        // still recomputed from its bytes.
        out.extended = patched ? *patched : std::string(extended);
        out.extended_guid = md5_hex(out.extended);
    }
    std::vector<Setting> main_settings = settings;
    // This only rewrites a HasExtendedXMP that is already present; patching never adds a property.
    if (!out.extended.empty())
        main_settings.push_back({XMP_NOTE_NS, "HasExtendedXMP", out.extended_guid});
    const std::optional<std::string> patched = patch_packet(packet, main_settings);
    out.packet = patched ? *patched : std::string(packet);

    shed_padding(out.packet, MAX_XMP_PACKET);
    // When an extended packet already exists, an oversized standard packet is kept as it is.
    if (out.packet.size() > MAX_XMP_PACKET && out.extended.empty()) {
        out.extended = unwrapped(out.packet);
        // The GUID is the MD5 of the unwrapped text that is actually carried.
        out.extended_guid = md5_hex(out.extended);
        out.packet = standard_packet_naming(out.extended_guid);
    }
    return out;
}

}  // namespace ovanta
