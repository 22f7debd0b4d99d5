#ifndef OVANTA_FORMATS_XMP_PACKET_H_
#define OVANTA_FORMATS_XMP_PACKET_H_

// The one reader of an XMP packet's structure: a forgiving scan of its tags
// (enough XML to find where a property is written, never a full parser) and
// its properties by namespace URI and local name, whatever prefix the packet
// binds the namespace to. The JPEG reader finds the extended packet's GUID
// through it, and the patcher of a framed file's XMP finds what to change.
// Comments, CDATA, processing instructions and declarations are stepped over.

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ovanta {

// Namespaces the framed file's XMP is patched in and the JPEG reader looks at.
inline constexpr std::string_view XMP_TIFF_NS = "http://ns.adobe.com/tiff/1.0/";
inline constexpr std::string_view XMP_EXIF_NS = "http://ns.adobe.com/exif/1.0/";
inline constexpr std::string_view XMP_BASIC_NS = "http://ns.adobe.com/xap/1.0/";
inline constexpr std::string_view XMP_NOTE_NS = "http://ns.adobe.com/xmp/note/";

class XmpPacket {
public:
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

    // Scans `text`, which must outlive the result. The tags are those before
    // the first place the packet stops being well-formed enough to read (an
    // unterminated tag, comment or attribute); complete() says whether there
    // was one.
    explicit XmpPacket(std::string_view text);

    std::string_view text() const { return text_; }
    const std::vector<Tag>& tags() const { return tags_; }
    // Whether the whole packet was scanned: only then is it safe to edit.
    bool complete() const { return complete_; }

    // Whether the qualified name `qualified` ("prefix:local") names property
    // `local` of namespace `uri` under a prefix the packet binds to it.
    bool is(std::string_view qualified, std::string_view uri, std::string_view local) const;

    // The value of the first place property (uri, local) is written in simple
    // form: an attribute, or an element with nothing but text inside. As
    // written, entities undecoded; nullopt when nowhere.
    std::optional<std::string_view> simple_value(std::string_view uri,
                                                 std::string_view local) const;

    // Where the text content of the simple element opened by tags()[i] lies
    // (between that tag and its end tag); nullopt when tags()[i] is not the
    // start of an element with only text inside.
    std::optional<std::pair<std::size_t, std::size_t>> simple_content(std::size_t i) const;

private:
    std::string_view text_;
    std::vector<Tag> tags_;
    bool complete_ = true;
    std::map<std::string, std::set<std::string>, std::less<>> prefixes_;  // URI -> prefixes
};

}  // namespace ovanta

#endif  // OVANTA_FORMATS_XMP_PACKET_H_
