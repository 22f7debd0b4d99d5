#ifndef OVANTA_IMAGING_PHOTO_FILE_H_
#define OVANTA_IMAGING_PHOTO_FILE_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/strings.h"  // path_text, for the users of PhotoFile

namespace ovanta {

enum class ImageFormat { jpeg, png };

// An opened photo: the file's bytes, its format and stored size, and its
// metadata blobs, read without decoding any pixel. Opening reads the whole file
// once; decoding (decode.h) works from these bytes, so the file itself is
// closed again before open_photo returns.
struct PhotoFile {
    std::filesystem::path path;
    ImageFormat format = ImageFormat::jpeg;
    int stored_width = 0;   // as stored, before the EXIF orientation is applied
    int stored_height = 0;
    // TIFF structure of the EXIF block (a JPEG APP1 "Exif\0\0" segment without
    // that header, or a PNG eXIf chunk); empty when the photo has none.
    std::vector<std::uint8_t> exif;
    // The XMP packet (JPEG APP1 "http://ns.adobe.com/xap/1.0/\0"; PNG tEXt, zTXt
    // or iTXt chunk with keyword "XML:com.adobe.xmp"), raw bytes; empty when none.
    std::string xmp;
    // The whole file.
    std::vector<std::uint8_t> bytes;
};

// Opens `path` and reads its header and metadata. Throws Error naming the file
// when it cannot be read, is empty, is a folder, is neither JPEG nor PNG, is
// truncated before its header ends, or declares more than MAX_IMAGE_PIXELS.
PhotoFile open_photo(const std::filesystem::path& path);

// open_photo over bytes already in memory (open_photo reads the file and calls
// this): `name_for_messages` is only used as the PhotoFile's path and in error
// messages, never opened. Same checks and failures as open_photo after reading;
// thread-safe.
PhotoFile open_photo_bytes(std::vector<std::uint8_t> bytes,
                           std::filesystem::path name_for_messages);

// EXIF Orientation (tag 274 of IFD0) read from a TIFF block; 1 when the block,
// the tag or a usable value is missing, or the value lies outside 1-8.
int exif_orientation(const std::vector<std::uint8_t>& tiff);

}  // namespace ovanta

#endif  // OVANTA_IMAGING_PHOTO_FILE_H_
