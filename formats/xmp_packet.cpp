/*
 * Reads an XMP packet as a flat list of tags whose offsets point into the caller's text, and
 * answers property lookups by namespace URI. The constructor runs scan_tags once, records whether
 * it reached the end, then gathers every xmlns:prefix binding from all scanned tags into a map
 * from URI to prefixes, without regard to element scope. simple_value walks the tags in order,
 * asks is() whether an attribute or tag name belongs to the wanted property, and uses
 * simple_content to pair a start tag with the end tag right after it.
 */
#include "formats/xmp_packet.h"

namespace ovanta {
namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
// A name runs until white space, '/', '>' or '=', so in '<a:b/>' the name is 'a:b' and scanning
// stops at the '/'.
bool ends_name(char c) {
    return is_space(c) || c == '/' || c == '>' || c == '=';
}

// Scans the tags of `text` into `tags`; false when it stops early at a place
// that is not well-formed enough to read on.
bool scan_tags(std::string_view text, std::vector<XmpPacket::Tag>& tags) {
    using Tag = XmpPacket::Tag;
    using TagKind = XmpPacket::TagKind;
    const std::size_t n = text.size();
    std::size_t pos = 0;
    // Moves pos just past the next `terminator` at or after `from`, or returns false leaving pos
    // alone; '<!-- a -->' at 0 finds '-->' at 7 and sets pos to 10.
    const auto skip_past = [&](std::size_t from, std::string_view terminator) -> bool {
        const std::size_t at = text.find(terminator, from);
        if (at == std::string_view::npos) return false;
        pos = at + terminator.size();
        return true;
    };
    // Text between tags is never read: each pass starts at the next '<' and leaves pos just past
    // what it consumed.
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        const std::size_t begin = pos;
        const std::string_view rest = text.substr(pos);
        if (rest.starts_with("<!--")) {
            if (!skip_past(pos + 4, "-->")) return false;
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            if (!skip_past(pos + 9, "]]>")) return false;
            continue;
        }
        if (rest.starts_with("<?")) {
            if (!skip_past(pos + 2, "?>")) return false;
            continue;
        }
        // The general '<!' case must come after comments and CDATA, or a '>' inside them would end
        // them early.
        if (rest.starts_with("<!")) {
            if (!skip_past(pos + 2, ">")) return false;
            continue;
        }
        Tag tag;
        tag.begin = begin;
        pos += 1;
        // A '/' right after '<' marks an end tag; the '/' of an empty tag is only found after the
        // attributes.
        if (pos < n && text[pos] == '/') {
            tag.kind = TagKind::end;
            ++pos;
        }
        const std::size_t name_begin = pos;
        while (pos < n && !ends_name(text[pos])) ++pos;
        tag.name = text.substr(name_begin, pos - name_begin);
        // A '<' at the very end, or followed by white space, '>' or '=', gives no name and stops
        // the scan.
        if (tag.name.empty()) return false;
        for (;;) {
            const std::size_t space_begin = pos;
            while (pos < n && is_space(text[pos])) ++pos;
            if (pos >= n) return false;
            if (text[pos] == '>') {
                ++pos;
                break;
            }
            // '/>' closes only a start tag; on an end tag it falls through and fails at the next
            // check.
            if (text[pos] == '/' && pos + 1 < n && text[pos + 1] == '>' &&
                tag.kind == TagKind::start) {
                tag.kind = TagKind::empty;
                pos += 2;
                break;
            }
            // End tags take no attributes, and each attribute needs white space before it, so '<a
            // b="1"c="2">' stops here at 'c'.
            if (tag.kind == TagKind::end || pos == space_begin) return false;
            XmpPacket::Attribute attribute;
            // Starting at the white space makes begin to value_end + 1 span the attribute together
            // with its leading space.
            attribute.begin = space_begin;
            const std::size_t attribute_name = pos;
            while (pos < n && !ends_name(text[pos])) ++pos;
            attribute.name = text.substr(attribute_name, pos - attribute_name);
            while (pos < n && is_space(text[pos])) ++pos;
            if (attribute.name.empty() || pos >= n || text[pos] != '=') return false;
            ++pos;
            while (pos < n && is_space(text[pos])) ++pos;
            if (pos >= n || (text[pos] != '"' && text[pos] != '\'')) return false;
            const char quote = text[pos++];
            // The value ends at the next quote of the same kind, so '>' and the other quote may
            // appear inside it.
            const std::size_t close = text.find(quote, pos);
            if (close == std::string_view::npos) return false;
            attribute.value_begin = pos;
            attribute.value_end = close;
            pos = close + 1;
            tag.attributes.push_back(attribute);
        }
        tag.end = pos;
        tags.push_back(std::move(tag));
    }
    return true;
}

}  // namespace

XmpPacket::XmpPacket(std::string_view text) : text_(text) {
    complete_ = scan_tags(text, tags_);
    for (const Tag& tag : tags_) {
        for (const Attribute& attribute : tag.attributes) {
            if (!attribute.name.starts_with("xmlns:")) continue;
            const std::string_view uri =
                text.substr(attribute.value_begin, attribute.value_end - attribute.value_begin);
            // 'xmlns:tiff' files 'tiff' under its URI; a bare 'xmlns' default binding has no colon
            // and is skipped.
            prefixes_[std::string(uri)].insert(std::string(attribute.name.substr(6)));
        }
    }
}

bool XmpPacket::is(std::string_view qualified, std::string_view uri, std::string_view local) const {
    const std::size_t colon = qualified.find(':');
    // A colon and an exact local part are both required: 'tiff:Make' with local 'Make' goes on to
    // the prefix check, 'Make' alone never matches.
    if (colon == std::string_view::npos || qualified.substr(colon + 1) != local) return false;
    const auto found = prefixes_.find(uri);
    return found != prefixes_.end() &&
           found->second.contains(std::string(qualified.substr(0, colon)));
}

std::optional<std::pair<std::size_t, std::size_t>> XmpPacket::simple_content(std::size_t i) const {
    // Also covers the last tag, which has no following tag to close it.
    if (i + 1 >= tags_.size()) return std::nullopt;
    const Tag& tag = tags_[i];
    const Tag& next = tags_[i + 1];
    // Any tag between the two, such as a nested element, gives nullopt; comments are not tags, so
    // their text falls inside the returned range.
    if (tag.kind != TagKind::start || next.kind != TagKind::end || next.name != tag.name)
        return std::nullopt;
    return std::pair{tag.end, next.begin};
}

std::optional<std::string_view> XmpPacket::simple_value(std::string_view uri,
                                                        std::string_view local) const {
    for (std::size_t i = 0; i < tags_.size(); ++i) {
        const Tag& tag = tags_[i];
        // Within one tag its attributes are tried before its own name, and earlier tags win over
        // later ones.
        for (const Attribute& attribute : tag.attributes) {
            if (is(attribute.name, uri, local)) {
                return text_.substr(attribute.value_begin,
                                    attribute.value_end - attribute.value_begin);
            }
        }
        if (is(tag.name, uri, local)) {
            if (const auto content = simple_content(i)) {
                return text_.substr(content->first, content->second - content->first);
            }
        }
    }
    return std::nullopt;
}

}  // namespace ovanta
