/*
 * Builds Error values and their English texts. Each constructor words its what() through worded,
 * which picks a sentence from the wording table by whether a file and a detail are present, then
 * fills both in. The chaining constructor takes its detail from error_text, so a cause never
 * repeats the outer file's name. current_error turns whatever exception is being handled into an
 * Error.
 */
#include "core/error.h"

#include <new>
#include <system_error>
#include <utility>

#include "core/strings.h"
#include "core/wording.h"

namespace ovanta {
namespace {

// The wording of one kind by the table (core/wording.h). `file` is the quoted
// file text, or empty when the line is already about that file.
std::string worded(ErrorKind kind, const std::string& file, const std::string& detail) {
    return fill_sentence(sentence_of(kind_wording(kind), !file.empty(), !detail.empty()), file,
                         detail);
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
    // An error without a file, or one about the photo itself, is worded without naming it. With no
    // photo given (the default), a file of the error is always named.
    const bool same = error.file().empty() || (!photo.empty() && error.file() == photo);
    return worded(error.kind(), same ? std::string() : path_text(error.file()), error.detail());
}

Error current_error() {
    // The catch order matters: Error and filesystem_error are both std::exception, and
    // filesystem_error is a system_error, so the narrower types must come first.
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
