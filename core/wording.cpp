/*
 * Holds the English wording of every ErrorKind and recognises detail texts that take the shape of
 * a known phrase. kind_wording gives a kind's four sentences. sentence_of picks one of them by
 * whether the file is named and whether a detail is present, and fill_sentence puts the file and
 * the detail into its holes. match_phrase splits a pattern at each "{}" into literal pieces and
 * matches them against a text without regard to ASCII letter case, returning the text found
 * between the pieces. find_phrase tries PHRASES in table order and keeps the first match, so that
 * order decides which pattern wins when several fit.
 */
#include "core/wording.h"

#include <algorithm>

#include "core/strings.h"

namespace ovanta {

// Each wording is a function-local static, built on first use and kept until the program ends, so
// the returned reference never dangles. C++ makes the first construction safe when several threads
// call at once.
const KindWording& kind_wording(ErrorKind kind) {
    // Each kind has its words: a new kind is a compile error here (the switch
    // must name them all), never a line that says nothing.
    switch (kind) {
        // With a detail, the unnamed sentence is the detail alone. The detail is the only text
        // that says what went wrong here.
        case ErrorKind::other: {
            static const KindWording w{"something unexpected went wrong", "{detail}",
                                       "{file}: something unexpected went wrong",
                                       "{file}: {detail}"};
            return w;
        }
        // Both sentences of each pair are the same for this kind, so any detail passed is left out
        // of the line.
        case ErrorKind::not_found: {
            static const KindWording w{"no such file", "no such file", "{file}: no such file",
                                       "{file}: no such file"};
            return w;
        }
        // The detail fills "it is {detail}", so it has to read as a noun phrase. The PHRASES table
        // offers "a folder", "a named pipe", "a device" and "a socket", which give "it is a named
        // pipe, not a photo file".
        case ErrorKind::not_regular_file: {
            static const KindWording w{"it is not a regular file, not a photo file",
                                       "it is {detail}, not a photo file",
                                       "{file} is not a regular file, not a photo file",
                                       "{file} is {detail}, not a photo file"};
            return w;
        }
        case ErrorKind::cannot_read: {
            static const KindWording w{"cannot read the file", "cannot read the file: {detail}",
                                       "cannot read {file}", "cannot read {file}: {detail}"};
            return w;
        }
        case ErrorKind::empty_file: {
            static const KindWording w{"the file is empty", "the file is empty", "{file} is empty",
                                       "{file} is empty"};
            return w;
        }
        case ErrorKind::not_an_image: {
            static const KindWording w{"not a JPEG, PNG, HEIC, AVIF, WebP or TIFF image",
                                       "not a JPEG, PNG, HEIC, AVIF, WebP or TIFF image",
                                       "{file} is not a JPEG, PNG, HEIC, AVIF, WebP or TIFF image",
                                       "{file} is not a JPEG, PNG, HEIC, AVIF, WebP or TIFF image"};
            return w;
        }
        // The detail goes inside parentheses after the sentence, so it should be a short measure
        // rather than a full sentence.
        case ErrorKind::file_too_large: {
            static const KindWording w{"the file is far larger than any photo",
                                       "the file is far larger than any photo ({detail})",
                                       "{file} is far larger than any photo",
                                       "{file} is far larger than any photo ({detail})"};
            return w;
        }
        // The detail is followed by the word "pixels" and compared against the fixed 250
        // megapixels written in the text, so it should be a pixel count or size and nothing more.
        case ErrorKind::image_too_large: {
            static const KindWording w{
                "the image is larger than the supported 250 megapixels",
                "the image is {detail} pixels, larger than the supported 250 megapixels",
                "{file}: the image is larger than the supported 250 megapixels",
                "{file}: the image is {detail} pixels, larger than the supported 250 megapixels"};
            return w;
        }
        case ErrorKind::truncated: {
            static const KindWording w{"the file is truncated", "the file is truncated: {detail}",
                                       "{file} is truncated", "{file} is truncated: {detail}"};
            return w;
        }
        case ErrorKind::corrupt: {
            static const KindWording w{"the file is damaged", "the file is damaged: {detail}",
                                       "{file} is damaged", "{file} is damaged: {detail}"};
            return w;
        }
        case ErrorKind::unsupported_variant: {
            static const KindWording w{
                "it is a kind of image file that is not supported",
                "it is a kind of image file that is not supported: {detail}",
                "{file} is a kind of image file that is not supported",
                "{file} is a kind of image file that is not supported: {detail}"};
            return w;
        }
        // decode_photo passes the stored width and height as the detail. A 6000 x 4000 photo
        // therefore reads "not enough memory to decode it (6000 x 4000)".
        case ErrorKind::out_of_memory: {
            static const KindWording w{
                "not enough memory", "not enough memory to decode it ({detail})",
                "not enough memory for {file}", "not enough memory to decode {file} ({detail})"};
            return w;
        }
        case ErrorKind::folder_unlistable: {
            static const KindWording w{
                "cannot list this folder", "cannot list this folder: {detail}",
                "cannot list the folder {file}", "cannot list the folder {file}: {detail}"};
            return w;
        }
        case ErrorKind::folder_uncreatable: {
            static const KindWording w{"cannot create the output folder",
                                       "cannot create the output folder: {detail}",
                                       "cannot create the output folder {file}",
                                       "cannot create the output folder {file}: {detail}"};
            return w;
        }
        case ErrorKind::name_unexaminable: {
            static const KindWording w{"cannot examine the output name",
                                       "cannot examine the output name: {detail}",
                                       "cannot examine the output name {file}",
                                       "cannot examine the output name {file}: {detail}"};
            return w;
        }
        case ErrorKind::cannot_write: {
            static const KindWording w{"cannot write the file", "cannot write the file: {detail}",
                                       "cannot write {file}", "cannot write {file}: {detail}"};
            return w;
        }
        // Here the naming sentences also begin "cannot write {file}", so the line says which file
        // was kept.
        case ErrorKind::destination_exists: {
            static const KindWording w{
                "a file of that name already exists and is left as it is",
                "a file of that name already exists and is left as it is",
                "cannot write {file}: a file of that name already exists and is left as it is",
                "cannot write {file}: a file of that name already exists and is left as it is"};
            return w;
        }
        // The detail is the last number tried. It completes "every number up to {detail} is
        // taken".
        case ErrorKind::no_free_name: {
            static const KindWording w{
                "no free output name", "no free output name: every number up to {detail} is taken",
                "no free output name like {file}",
                "no free output name like {file}: every number up to {detail} is taken"};
            return w;
        }
        // The 65,533 limit is written into the sentence, and only the byte count comes in as the
        // detail.
        case ErrorKind::exif_too_long: {
            static const KindWording w{
                "the EXIF data is too long",
                "the EXIF data is too long ({detail} bytes; one JPEG segment holds at most 65,533)",
                "cannot write {file}: the EXIF data is too long",
                "cannot write {file}: the EXIF data is too long ({detail} bytes; one JPEG segment "
                "holds "
                "at most 65,533)"};
            return w;
        }
        // The naming sentences say only "cannot write {file}", so the detail must name what was
        // too long. The XMP, IPTC and colour profile phrases in PHRASES do this.
        case ErrorKind::metadata_too_long: {
            static const KindWording w{"the metadata is too long",
                                       "the metadata is too long: {detail}", "cannot write {file}",
                                       "cannot write {file}: {detail}"};
            return w;
        }
        case ErrorKind::font_unusable: {
            static const KindWording w{"cannot load the font", "cannot load the font: {detail}",
                                       "cannot load font {file}",
                                       "cannot load font {file}: {detail}"};
            return w;
        }
        case ErrorKind::logo_unusable: {
            static const KindWording w{
                "cannot use the brand logo", "cannot use the brand logo: {detail}",
                "cannot use the brand logo {file}", "cannot use the brand logo {file}: {detail}"};
            return w;
        }
        case ErrorKind::interrupted: {
            static const KindWording w{"not written: the run was interrupted",
                                       "not written: the run was interrupted",
                                       "{file} was not written: the run was interrupted",
                                       "{file} was not written: the run was interrupted"};
            return w;
        }
    }
    // Only a value outside the enumeration comes here.
    return kind_wording(ErrorKind::other);
}

const char* sentence_of(const KindWording& wording, bool naming, bool with_detail) {
    // The naming pair carries {file}, and the about pair is for a line that is already about the
    // file or about no file.
    if (naming) return with_detail ? wording.naming_detail : wording.naming;
    return with_detail ? wording.about_detail : wording.about;
}

std::string fill_sentence(std::string_view sentence, std::string_view file,
                          std::string_view detail) {
    constexpr std::string_view FILE_HOLE = "{file}";
    constexpr std::string_view DETAIL_HOLE = "{detail}";
    std::string out;
    // The reserve is only an estimate: the holes' own characters count against it, and a sentence
    // with repeated holes can grow past it.
    out.reserve(sentence.size() + file.size() + detail.size());
    for (std::size_t i = 0; i < sentence.size();) {
        const std::string_view rest = sentence.substr(i);
        // Holes are matched only in the sentence, never in what was already inserted. So a file
        // named "{detail}.jpg" stays as it is, and a hole that appears twice is filled twice. For
        // example, "cannot read {file}: {detail}" with "a.jpg" and "Permission denied" becomes
        // "cannot read a.jpg: Permission denied".
        if (rest.starts_with(FILE_HOLE)) {
            out += file;
            i += FILE_HOLE.size();
        } else if (rest.starts_with(DETAIL_HOLE)) {
            out += detail;
            i += DETAIL_HOLE.size();
        } else {
            // A brace that starts no hole, or any other character, is copied as it stands.
            out += sentence[i++];
        }
    }
    return out;
}

namespace {

// Every phrase a detail may be that the window has words for.
constexpr const char* PHRASES[] = {
    // libjpeg
    "Premature end of JPEG file",
    "Premature end of input file",
    "Empty input file",
    "Not a JPEG file: starts with {} {}",
    "Corrupt JPEG data: bad Huffman code",
    "Corrupt JPEG data: bad arithmetic code",
    "Corrupt JPEG data: premature end of data segment",
    "Corrupt JPEG data: {} extraneous bytes before marker {}",
    "Corrupt JPEG data: found marker {} instead of RST{}",
    "Bogus marker length",
    "Bogus Huffman table definition",
    "Huffman table {} was not defined",
    "Quantization table {} was not defined",
    "Invalid JPEG file structure: two SOI markers",
    "Invalid JPEG file structure: two SOF markers",
    "Invalid JPEG file structure: missing SOS marker",
    "Invalid JPEG file structure: SOS before SOF",
    "JPEG datastream contains no image",
    "Unsupported marker type {}",
    "Unsupported JPEG data precision {}",
    "Unsupported JPEG process: SOF type {}",
    "Sorry, arithmetic coding is not implemented",
    "Unsupported color conversion request",
    "Maximum supported image dimension is {} pixels",
    "Insufficient memory (case {})",
    // libpng and zlib inside it
    "{}: CRC error",
    "{}: incorrect header check",
    "{}: invalid distance too far back",
    "{}: invalid block type",
    "{}: invalid stored block lengths",
    "Not enough image data",
    "Not enough compressed data",
    "Truncated compressed data in IDAT",
    "Invalid IHDR data",
    "Missing IHDR before IDAT",
    "bad adaptive filter value",
    "Read Error",
    // libheif (its error, its sub-error, then any words of its own)
    "Invalid input: Missing grid images: {}",
    // Ovanta's own readers, decoders and writer
    "unexpected end of file",
    "the {} header is incomplete",
    "the {} header declares no image size",
    "the image data declares another size than the header ({} x {})",
    "unsupported PNG pixel layout",
    "unsupported HEIF pixel layout",
    "a HEIF brand that libheif cannot decode",
    "the '{}' box has an impossible size",
    "the file ends inside its '{}' box",
    "the WebP chunks cannot be parsed",
    "the file ends inside its WebP data",
    "the WebP file holds no image",
    "the first WebP frame lies outside the canvas",
    "libwebp version mismatch",
    "the TIFF file cannot be read",
    "the TIFF strip or tile table cannot be read",
    "the image data runs past the end of the file",
    "the TIFF tile size is impossible",
    "a TIFF tile cannot be decoded",
    "the TIFF row size is impossible",
    "a TIFF row cannot be decoded",
    "the TIFF image cannot be decoded",
    "a JPEG cannot be {} pixels (each side must be 1 to 65,500)",
    "the colour profile is too long ({} bytes; a JPEG holds at most {})",
    "the XMP packet is too long ({} bytes; a JPEG holds at most {})",
    "the extended XMP packet is too long ({} bytes; a JPEG holds at most {})",
    "the IPTC data is too long ({} bytes; a JPEG holds at most {})",
    "{} GiB; photo files of up to {} GiB are read",
    "unexpected failure",
    // What a path is instead of a photo file or a list
    "a folder",
    "a named pipe",
    "a device",
    "a socket",
    "it is a folder, not a list of photos",
    "not available",
    // FreeType and the font reader
    "unknown file format",
    "broken file",
    "the file cannot be read",
    "the file is empty",
    // The system
    "Permission denied",
    "Operation not permitted",
    "No such file or directory",
    "No space left on device",
    "Disk quota exceeded",
    "Read-only file system",
    "File name too long",
    "Too many levels of symbolic links",
    "Not a directory",
    "Is a directory",
    "Input/output error",
    "File exists",
    "Too many open files",
    "Cannot allocate memory",
    "File too large",
    "Resource temporarily unavailable",
    "Device or resource busy",
    "Invalid argument",
};

bool same_letters(std::string_view a, std::string_view b) {
    // Only A-Z are folded. Bytes from 0x80 compare exactly, so non-ASCII letters must match byte
    // for byte.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower_ascii(x) == lower_ascii(y);
           });
}

// Where `piece` first occurs in `text` at or after `from`, letter case aside.
std::size_t find_letters(std::string_view text, std::string_view piece, std::size_t from) {
    // match_phrase may ask from one past the end of the text. This guard stops the iterator from
    // moving beyond end().
    if (from > text.size()) return std::string_view::npos;
    const auto found =
        std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), piece.begin(),
                    piece.end(), [](char x, char y) { return lower_ascii(x) == lower_ascii(y); });
    // An empty piece matches right at `from`, even when `from` equals the text's size. Without the
    // emptiness test, that case would read as not found.
    return found == text.end() && !piece.empty() ? std::string_view::npos
                                                 : static_cast<std::size_t>(found - text.begin());
}

}  // namespace

std::span<const char* const> known_phrases() {
    // The span covers the static table, so it and its strings stay valid for the whole run.
    return PHRASES;
}

std::optional<std::vector<std::string_view>> match_phrase(std::string_view pattern,
                                                          std::string_view text) {
    constexpr std::string_view HOLE = "{}";
    std::vector<std::string_view> literals;
    for (std::size_t start = 0;;) {
        // A pattern with n holes gives n + 1 literals. "Huffman table {} was not defined" splits
        // into "Huffman table " and " was not defined".
        const std::size_t hole = pattern.find(HOLE, start);
        // When no hole is left, hole - start is still huge, so substr takes the rest of the
        // pattern.
        literals.push_back(pattern.substr(start, hole - start));
        if (hole == std::string_view::npos) break;
        start = hole + HOLE.size();
    }
    // A pattern without holes must equal the whole text, letter case aside, and yields no values.
    if (literals.size() == 1) {
        if (!same_letters(text, pattern)) return std::nullopt;
        return std::vector<std::string_view>{};
    }
    if (text.size() < literals.front().size() ||
        !same_letters(text.substr(0, literals.front().size()), literals.front())) {
        return std::nullopt;
    }
    std::vector<std::string_view> values;
    std::size_t at = literals.front().size();
    for (std::size_t i = 1; i < literals.size(); ++i) {
        const std::string_view literal = literals[i];
        std::size_t end;
        // The last literal is anchored at the text's end, and at least one character must lie
        // before it for the last value. For "Corrupt JPEG data: 12 extraneous bytes before marker
        // 0xd9", the middle literal is found after "12", and the empty last literal leaves "0xd9"
        // as the last value.
        if (i + 1 == literals.size()) {
            // The last piece ends the text.
            if (text.size() < at + 1 + literal.size()) return std::nullopt;
            end = text.size() - literal.size();
            if (!same_letters(text.substr(end), literal)) return std::nullopt;
        } else {
            // The search starts one past `at`, so each value has at least one character. The
            // earliest occurrence wins, so a middle value never holds the literal that follows it,
            // while the last value may hold anything.
            end = find_letters(text, literal, at + 1);
            if (end == std::string_view::npos) return std::nullopt;
        }
        // Values are views into `text`, so the caller's text must outlive the returned vector.
        values.push_back(text.substr(at, end - at));
        at = end + literal.size();
    }
    return values;
}

std::optional<PhraseMatch> find_phrase(std::string_view text) {
    // Patterns are tried in table order, and the first that fits is returned even if a later one
    // would fit too.
    for (const char* pattern : PHRASES) {
        if (auto values = match_phrase(pattern, text))
            return PhraseMatch{pattern, std::move(*values)};
    }
    return std::nullopt;
}

}  // namespace ovanta
