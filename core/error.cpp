#include "core/error.h"

#include <new>
#include <system_error>
#include <utility>

#include "core/strings.h"

namespace ovanta {
namespace {

// The formats open_photo reads, as photographers know them.
constexpr const char* READABLE_TYPES = "JPEG, PNG, HEIC, AVIF, WebP or TIFF";

// A detail in parentheses after a phrase, or nothing when there is none.
std::string in_parentheses(const std::string& detail) {
    return detail.empty() ? std::string() : " (" + detail + ")";
}

// A detail after a colon, or nothing when there is none.
std::string after_colon(const std::string& detail) {
    return detail.empty() ? std::string() : ": " + detail;
}

// The wording of one kind. `file` is the quoted file text, or empty when the
// line is already about that file.
std::string worded(ErrorKind kind, const std::string& file, const std::string& detail) {
    const bool named = !file.empty();
    switch (kind) {
        case ErrorKind::other:
            return named ? file + after_colon(detail) : detail;
        case ErrorKind::not_found:
            return named ? file + ": no such file" : "no such file";
        case ErrorKind::not_regular_file:
            return (named ? file + " is " : "it is ") +
                   (detail.empty() ? std::string("not a regular file") : detail) +
                   ", not a photo file";
        case ErrorKind::cannot_read:
            return (named ? "cannot read " + file : "cannot read the file") + after_colon(detail);
        case ErrorKind::empty_file:
            return named ? file + " is empty" : "the file is empty";
        case ErrorKind::not_an_image:
            return named ? file + " is not a " + READABLE_TYPES + " image"
                         : "not a " + std::string(READABLE_TYPES) + " image";
        case ErrorKind::file_too_large:
            return (named ? file + " is" : "the file is") +
                   std::string(" far larger than any photo") + in_parentheses(detail);
        case ErrorKind::image_too_large:
            return (named ? file + ": the image is " : "the image is ") + detail +
                   " pixels, larger than the supported 250 megapixels";
        case ErrorKind::truncated:
            return (named ? file + " is" : "the file is") + std::string(" truncated") +
                   after_colon(detail);
        case ErrorKind::corrupt:
            return (named ? file + " is" : "the file is") + std::string(" damaged") +
                   after_colon(detail);
        case ErrorKind::unsupported_variant:
            return (named ? file + " is" : "it is") +
                   std::string(" a kind of image file that is not supported") +
                   after_colon(detail);
        case ErrorKind::out_of_memory:
            if (detail.empty())
                return named ? "not enough memory for " + file : "not enough memory";
            return "not enough memory to decode " + (named ? file : std::string("it")) + " (" +
                   detail + ")";
        case ErrorKind::folder_unlistable:
            return (named ? "cannot list the folder " + file : "cannot list this folder") +
                   after_colon(detail);
        case ErrorKind::folder_uncreatable:
            return (named ? "cannot create the output folder " + file
                          : "cannot create the output folder") +
                   after_colon(detail);
        case ErrorKind::name_unexaminable:
            return (named ? "cannot examine the output name " + file
                          : "cannot examine the output name") +
                   after_colon(detail);
        case ErrorKind::cannot_write:
            return (named ? "cannot write " + file : "cannot write the file") + after_colon(detail);
        case ErrorKind::destination_exists:
            return (named ? "cannot write " + file + ": a" : "a") +
                   std::string(" file of that name already exists and is left as it is");
        case ErrorKind::no_free_name:
            return (named ? "no free output name like " + file : "no free output name") +
                   (detail.empty() ? std::string()
                                   : ": every number up to " + detail + " is taken");
        case ErrorKind::exif_too_long:
            return (named ? "cannot write " + file + ": the" : "the") +
                   std::string(" EXIF data is too long") +
                   (detail.empty()
                        ? std::string()
                        : " (" + detail + " bytes; one JPEG segment holds at most 65,533)");
        case ErrorKind::metadata_too_long:
            return named ? "cannot write " + file + after_colon(detail) : detail;
        case ErrorKind::font_unusable:
            return (named ? "cannot load font " + file : "cannot load the font") +
                   after_colon(detail);
        case ErrorKind::logo_unusable:
            return (named ? "cannot use the brand logo " + file : "cannot use the brand logo") +
                   after_colon(detail);
        case ErrorKind::interrupted:
            return named ? file + " was not written: the run was interrupted"
                         : "not written: the run was interrupted";
    }
    return detail;
}

}  // namespace

Error::Error(std::string message)
    : std::runtime_error(message), kind_(ErrorKind::other), detail_(std::move(message)) {}

Error::Error(ErrorKind kind, std::filesystem::path file, std::string detail)
    : std::runtime_error(worded(kind, file.empty() ? std::string() : path_text(file), detail)),
      kind_(kind),
      file_(std::move(file)),
      detail_(std::move(detail)) {}

Error::Error(ErrorKind kind, std::filesystem::path file, const Error& cause)
    : Error(kind, file, error_text(cause, file)) {
    cause_ = std::make_shared<const Error>(cause);
}

std::string error_text(const Error& error, const std::filesystem::path& photo) {
    const bool same = error.file().empty() || (!photo.empty() && error.file() == photo);
    return worded(error.kind(), same ? std::string() : path_text(error.file()), error.detail());
}

Error current_error() {
    try {
        throw;
    } catch (const Error& error) {
        return error;
    } catch (const std::bad_alloc&) {
        return Error(ErrorKind::out_of_memory, {});
    } catch (const std::filesystem::filesystem_error& error) {
        return Error(ErrorKind::other, error.path1(), error.code().message());
    } catch (const std::system_error& error) {
        return Error(ErrorKind::other, {}, error.code().message());
    } catch (const std::exception& error) {
        return Error(ErrorKind::other, {}, error.what());
    } catch (...) {
        return Error(ErrorKind::other, {}, "unexpected failure");
    }
}

}  // namespace ovanta
