/*
 * Reads lists of photo paths for --files-from, from a stream or a named file; read_path_list_file
 * only checks and opens the file, then hands the stream to read_path_list, so both split entries
 * the same way.
 */
#include "cli/path_list.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "core/error.h"

namespace ovanta::cli {

std::vector<std::string> read_path_list(std::istream& in, ListSeparator separator,
                                        const std::filesystem::path& source) {
    const char end_of_entry = separator == ListSeparator::nul ? '\0' : '\n';
    std::vector<std::string> paths;
    for (std::string entry; std::getline(in, entry, end_of_entry);) {
        // A list written on Windows ends its lines with CR LF.
        if (separator == ListSeparator::line && !entry.empty() && entry.back() == '\r') {
            entry.pop_back();
        }
        if (!entry.empty()) paths.push_back(std::move(entry));
    }
    // Reaching the end sets eofbit and failbit, which is normal; only badbit marks a read error,
    // and errno is taken at once before anything can change it.
    if (in.bad()) {
        const int code = errno;
        throw Error(ErrorKind::cannot_read, source,
                    code != 0 ? std::generic_category().message(code) : "the read failed");
    }
    return paths;
}

std::vector<std::string> read_path_list_file(const std::filesystem::path& file,
                                             ListSeparator separator) {
    std::error_code error;
    // The error_code form never throws; a status failure other than not found falls through to the
    // open attempt below.
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        throw Error(ErrorKind::not_found, file);
    }
    if (std::filesystem::is_directory(status)) {
        throw Error(ErrorKind::cannot_read, file, "it is a folder, not a list of photos");
    }
    // Cleared so that a stale errno is not reported; an open that fails without setting it gives
    // an empty message.
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        const int code = errno;
        throw Error(ErrorKind::cannot_read, file,
                    code != 0 ? std::generic_category().message(code) : std::string());
    }
    return read_path_list(in, separator, file);
}

}  // namespace ovanta::cli
