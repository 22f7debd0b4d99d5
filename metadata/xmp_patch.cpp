#include "metadata/xmp_patch.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "metadata/md5.h"

namespace ovanta {
namespace {

constexpr std::string_view TIFF_NS = "http://ns.adobe.com/tiff/1.0/";
constexpr std::string_view EXIF_NS = "http://ns.adobe.com/exif/1.0/";
constexpr std::string_view XMP_NS = "http://ns.adobe.com/xap/1.0/";
constexpr std::string_view NOTE_NS = "http://ns.adobe.com/xmp/note/";

// ---------------------------------------------------------------------------
// A forgiving scan of the packet's tags: enough XML to find where a property
// is written, never a full parser. Comments, CDATA, processing instructions
// and declarations are stepped over.

struct Attribute {
    std::string_view name;
    std::size_t begin = 0;        // the white space before the name
    std::size_t value_begin = 0;  // just inside the quotes
    std::size_t value_end = 0;    // the closing quote
};

enum class TagKind { start, end, empty };

struct Tag {
    TagKind kind = TagKind::start;
    std::string_view name;
    std::size_t begin = 0;  // '<'
    std::size_t end = 0;    // just past '>'
    std::vector<Attribute> attributes;
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool ends_name(char c) { return is_space(c) || c == '/' || c == '>' || c == '='; }

// The packet's tags in order, or nullopt when it is not well-formed enough to
// patch safely (an unterminated tag, comment or attribute).
std::optional<std::vector<Tag>> scan_tags(std::string_view text) {
    std::vector<Tag> tags;
    const std::size_t n = text.size();
    std::size_t pos = 0;
    const auto skip_past = [&](std::size_t from, std::string_view terminator) -> bool {
        const std::size_t at = text.find(terminator, from);
        if (at == std::string_view::npos) return false;
        pos = at + terminator.size();
        return true;
    };
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        const std::size_t begin = pos;
        const std::string_view rest = text.substr(pos);
        if (rest.starts_with("<!--")) {
            if (!skip_past(pos + 4, "-->")) return std::nullopt;
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            if (!skip_past(pos + 9, "]]>")) return std::nullopt;
            continue;
        }
        if (rest.starts_with("<?")) {
            if (!skip_past(pos + 2, "?>")) return std::nullopt;
            continue;
        }
        if (rest.starts_with("<!")) {
            if (!skip_past(pos + 2, ">")) return std::nullopt;
            continue;
        }
        Tag tag;
        tag.begin = begin;
        pos += 1;
        if (pos < n && text[pos] == '/') {
            tag.kind = TagKind::end;
            ++pos;
        }
        const std::size_t name_begin = pos;
        while (pos < n && !ends_name(text[pos])) ++pos;
        tag.name = text.substr(name_begin, pos - name_begin);
        if (tag.name.empty()) return std::nullopt;
        for (;;) {
            const std::size_t space_begin = pos;
            while (pos < n && is_space(text[pos])) ++pos;
            if (pos >= n) return std::nullopt;
            if (text[pos] == '>') {
                ++pos;
                break;
            }
            if (text[pos] == '/' && pos + 1 < n && text[pos + 1] == '>' && tag.kind == TagKind::start) {
                tag.kind = TagKind::empty;
                pos += 2;
                break;
            }
            if (tag.kind == TagKind::end || pos == space_begin) return std::nullopt;
            Attribute attribute;
            attribute.begin = space_begin;
            const std::size_t attribute_name = pos;
            while (pos < n && !ends_name(text[pos])) ++pos;
            attribute.name = text.substr(attribute_name, pos - attribute_name);
            while (pos < n && is_space(text[pos])) ++pos;
            if (attribute.name.empty() || pos >= n || text[pos] != '=') return std::nullopt;
            ++pos;
            while (pos < n && is_space(text[pos])) ++pos;
            if (pos >= n || (text[pos] != '"' && text[pos] != '\'')) return std::nullopt;
            const char quote = text[pos++];
            const std::size_t close = text.find(quote, pos);
            if (close == std::string_view::npos) return std::nullopt;
            attribute.value_begin = pos;
            attribute.value_end = close;
            pos = close + 1;
            tag.attributes.push_back(attribute);
        }
        tag.end = pos;
        tags.push_back(std::move(tag));
    }
    return tags;
}

// ---------------------------------------------------------------------------
// Properties by namespace URI and local name, whatever prefix the packet
// binds the namespace to.

class Names {
public:
    Names(std::string_view text, const std::vector<Tag>& tags) {
        for (const Tag& tag : tags) {
            for (const Attribute& attribute : tag.attributes) {
                if (!attribute.name.starts_with("xmlns:")) continue;
                const std::string_view uri =
                    text.substr(attribute.value_begin, attribute.value_end - attribute.value_begin);
                prefixes_[std::string(uri)].insert(std::string(attribute.name.substr(6)));
            }
        }
    }

    bool is(std::string_view qualified, std::string_view uri, std::string_view local) const {
        const std::size_t colon = qualified.find(':');
        if (colon == std::string_view::npos || qualified.substr(colon + 1) != local) return false;
        const auto found = prefixes_.find(std::string(uri));
        return found != prefixes_.end() &&
               found->second.contains(std::string(qualified.substr(0, colon)));
    }

private:
    std::map<std::string, std::set<std::string>> prefixes_;
};

struct Setting {
    std::string_view uri;
    std::string_view local;
    std::string value;
};

struct Edit {
    std::size_t begin;
    std::size_t end;
    std::string text;
};

// The packet with every property of `settings` given its value and every
// xmp:Thumbnails removed; nullopt when the packet cannot be scanned.
std::optional<std::string> patch_packet(std::string_view text, const std::vector<Setting>& settings) {
    const std::optional<std::vector<Tag>> scanned = scan_tags(text);
    if (!scanned) return std::nullopt;
    const std::vector<Tag>& tags = *scanned;
    const Names names(text, tags);
    const auto setting_for = [&](std::string_view qualified) -> const Setting* {
        for (const Setting& setting : settings) {
            if (names.is(qualified, setting.uri, setting.local)) return &setting;
        }
        return nullptr;
    };
    const auto is_thumbnails = [&](std::string_view qualified) {
        return names.is(qualified, XMP_NS, "Thumbnails");
    };

    std::vector<Edit> edits;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const Tag& tag = tags[i];
        if (tag.kind == TagKind::end) continue;
        if (is_thumbnails(tag.name)) {
            if (tag.kind == TagKind::empty) {
                edits.push_back({tag.begin, tag.end, ""});
                continue;
            }
            // The whole element, nested structures and all.
            int depth = 0;
            std::size_t j = i;
            for (; j < tags.size(); ++j) {
                if (tags[j].name != tag.name) continue;
                if (tags[j].kind == TagKind::start) ++depth;
                if (tags[j].kind == TagKind::end && --depth == 0) break;
            }
            if (j == tags.size()) return std::nullopt;
            edits.push_back({tag.begin, tags[j].end, ""});
            i = j;
            continue;
        }
        for (const Attribute& attribute : tag.attributes) {
            if (is_thumbnails(attribute.name)) {
                edits.push_back({attribute.begin, attribute.value_end + 1, ""});
            } else if (const Setting* setting = setting_for(attribute.name)) {
                edits.push_back({attribute.value_begin, attribute.value_end, setting->value});
            }
        }
        // Element form: only simple text content between the tag and its end.
        if (tag.kind == TagKind::start && i + 1 < tags.size() &&
            tags[i + 1].kind == TagKind::end && tags[i + 1].name == tag.name) {
            if (const Setting* setting = setting_for(tag.name)) {
                edits.push_back({tag.end, tags[i + 1].begin, setting->value});
            }
        }
    }

    std::string patched;
    patched.reserve(text.size());
    std::size_t from = 0;
    for (const Edit& edit : edits) {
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
    std::size_t start = trailer;
    while (start > 0 && is_space(packet[start - 1])) --start;
    // One line break stays between the XMP and the trailer.
    const std::size_t padding = trailer - start > 0 ? trailer - start - 1 : 0;
    const std::size_t excess = packet.size() - limit;
    packet.erase(trailer - std::min(padding, excess), std::min(padding, excess));
}

// The packet without its <?xpacket ...?> wrapper: the form an extended
// packet takes.
std::string unwrapped(std::string_view packet) {
    std::size_t begin = 0, end = packet.size();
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
    if (packet.empty()) return out;
    std::vector<Setting> settings = {{TIFF_NS, "Orientation", "1"}};
    if (framed_width > 0 && framed_height > 0) {
        const std::string width = std::to_string(framed_width);
        const std::string height = std::to_string(framed_height);
        settings.push_back({EXIF_NS, "PixelXDimension", width});
        settings.push_back({EXIF_NS, "PixelYDimension", height});
        settings.push_back({TIFF_NS, "ImageWidth", width});
        settings.push_back({TIFF_NS, "ImageLength", height});
    }

    if (!extended.empty()) {
        const std::optional<std::string> patched = patch_packet(extended, settings);
        out.extended = patched ? *patched : std::string(extended);
        out.extended_guid = md5_hex(out.extended);
    }
    std::vector<Setting> main_settings = settings;
    if (!out.extended.empty()) main_settings.push_back({NOTE_NS, "HasExtendedXMP", out.extended_guid});
    const std::optional<std::string> patched = patch_packet(packet, main_settings);
    out.packet = patched ? *patched : std::string(packet);

    shed_padding(out.packet, MAX_XMP_PACKET);
    if (out.packet.size() > MAX_XMP_PACKET && out.extended.empty()) {
        out.extended = unwrapped(out.packet);
        out.extended_guid = md5_hex(out.extended);
        out.packet = standard_packet_naming(out.extended_guid);
    }
    return out;
}

}  // namespace ovanta
