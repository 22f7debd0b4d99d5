#ifndef OVANTA_METADATA_XMP_H_
#define OVANTA_METADATA_XMP_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovanta {

// The caption's reading of XMP: the value of the first of `names` (tried in
// order) written in `packet` as an attribute name="value". A literal search
// by the caption's own rule, not a reading of the packet's structure (that is
// XmpPacket, formats/xmp_packet.h): the name exactly (case-sensitive, anything
// may come before it), "=" and a double quote directly after it, then at
// least one character up to the closing quote. Gives those characters
// untrimmed, with XML entities left as they stand. Element content, single
// quotes and white space around "=" are not read; an empty name matches
// nothing. The packet is UTF-8; every byte outside a valid UTF-8 sequence is
// dropped first. nullopt when nothing fits.
std::optional<std::string> xmp_value(std::string_view packet,
                                     const std::vector<std::string_view>& names);

// `bytes` with every byte that is not part of a well-formed UTF-8 sequence
// removed (overlong forms, surrogates and code points above U+10FFFF count as
// ill-formed).
std::string drop_invalid_utf8(std::string_view bytes);

}  // namespace ovanta

#endif  // OVANTA_METADATA_XMP_H_
