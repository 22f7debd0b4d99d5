#ifndef OVANTA_CORE_ERROR_H_
#define OVANTA_CORE_ERROR_H_

#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace ovanta {

// The distinct things a photographer must be told. Each boundary (batch line,
// preview text, message box, command line) words them in its own language,
// all from one table of English words (core/wording.h): error_text below
// uses it as it stands, the window its translation.
enum class ErrorKind {
    other,             // detail is the whole message
    not_found,         // the file or folder is not there
    not_regular_file,  // detail: what it is instead ("a folder", "a named pipe", ...)
    cannot_read,       // detail: the system's words
    empty_file,
    not_an_image,         // none of the formats Ovanta reads
    file_too_large,       // detail: the file's size and the limit, e.g. "5.0 GiB; at most 4 GiB"
    image_too_large,      // detail: "W x H"
    truncated,            // detail: the library's words
    corrupt,              // detail: the library's words
    unsupported_variant,  // detail: the library's words
    out_of_memory,        // detail: "W x H" of the photo being decoded, or empty
    folder_unlistable,    // detail: the system's words
    folder_uncreatable,   // detail: the system's words
    name_unexaminable,    // a destination name whose existence cannot be tested; system's words
    cannot_write,         // detail: the system's or the encoder's words
    destination_exists,
    no_free_name,       // detail: the last number tried
    exif_too_long,      // detail: the segment's size in bytes
    metadata_too_long,  // detail: which block and its size, e.g. "the IPTC data is too long (...)"
    font_unusable,      // detail: the font library's or system's words
    logo_unusable,      // detail: the logo's failure without its file; cause(): that failure
    interrupted,        // the run was stopped before this photo was written
};

// The one exception type of Ovanta's core: what went wrong as data (a kind,
// the file it concerns, the library's or system's detail). what() is the
// English wording naming the file (error_text without a photo).
class Error : public std::runtime_error {
public:
    // Kind `other`, no file: `message` is the whole text. For code that has no
    // better kind to give.
    explicit Error(std::string message);
    Error(ErrorKind kind, std::filesystem::path file, std::string detail = {});
    // A failure of `file` because of another failure (a logo that cannot be used
    // because it is damaged): the detail is `cause` in English without `file`,
    // and the cause itself is kept for boundaries that word it otherwise.
    Error(ErrorKind kind, std::filesystem::path file, const Error& cause);

    ErrorKind kind() const { return kind_; }
    const std::filesystem::path& file() const { return file_; }
    const std::string& detail() const { return detail_; }
    // The failure behind this one, or null.
    const Error* cause() const { return cause_.get(); }

private:
    ErrorKind kind_;
    std::filesystem::path file_;
    std::string detail_;
    std::shared_ptr<const Error> cause_;  // shared, so that copies stay cheap and never throw
};

// The error in English for terminals and logs. The error's file is named
// unless it is `photo`, the file the surrounding line is already about (so
// "x.jpg: not a JPEG, PNG, ... image", never "x.jpg: x.jpg is not ...").
std::string error_text(const Error& error, const std::filesystem::path& photo = {});

// The exception being handled, as an Error: an Error as it is, running out of
// memory as out_of_memory, a file-system or system error with its system
// words, anything else as `other` with its text. Call only inside a catch
// block. Never throws (but std::bad_alloc while copying texts).
Error current_error();

}  // namespace ovanta

#endif  // OVANTA_CORE_ERROR_H_
