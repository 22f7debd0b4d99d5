#ifndef OVANTA_METADATA_MD5_H_
#define OVANTA_METADATA_MD5_H_

#include <string>
#include <string_view>

namespace ovanta {

// The MD5 digest of `data` as 32 upper-case hexadecimal digits: the form in
// which XMP names an extended packet (its GUID). Not for anything that needs
// a secure hash.
std::string md5_hex(std::string_view data);

}  // namespace ovanta

#endif  // OVANTA_METADATA_MD5_H_
