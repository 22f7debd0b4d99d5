#ifndef OVANTA_CLI_PATH_LIST_H_
#define OVANTA_CLI_PATH_LIST_H_

#include <filesystem>
#include <istream>
#include <string>
#include <vector>

namespace ovanta::cli {

// How the entries of a --files-from list are separated.
enum class ListSeparator {
    line,  // one path per line; a carriage return before the line break is dropped
    nul,   // NUL bytes, as `find -print0` writes them: any name survives
};

// The paths of a list read to its end, in order. Empty entries are skipped
// (a blank line, a trailing separator). Nothing else is trimmed, so names
// that begin or end with spaces keep them. Throws Error (cannot_read, naming
// `source`) when the stream fails before its end; nothing read is returned then.
std::vector<std::string> read_path_list(std::istream& in, ListSeparator separator,
                                        const std::filesystem::path& source);

// The paths of the list file `file`, read as read_path_list does. A file that
// is missing, a folder or cannot be opened throws Error naming `file`.
// Named pipes and devices are read like files, so process substitution works.
std::vector<std::string> read_path_list_file(const std::filesystem::path& file,
                                             ListSeparator separator);

}  // namespace ovanta::cli

#endif  // OVANTA_CLI_PATH_LIST_H_
