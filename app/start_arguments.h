#ifndef OVANTA_APP_START_ARGUMENTS_H_
#define OVANTA_APP_START_ARGUMENTS_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovanta {

// What `ovanta` was started with, once the toolkit has taken its own options
// (-platform, -style, ...): photos and folders to add as if dropped on the
// window (a file manager's "Open with"), or a request for the usage or version.
struct StartArguments {
    bool help = false;
    bool version = false;
    std::optional<std::string> bad_option;     // an option ovanta does not know
    std::vector<std::filesystem::path> paths;  // absolute, in the order given
};

// Reads `args` (without the program name). "--help"/"-h" and "--version" win
// over everything else; "--" ends the options, so "-x.jpg" after it is a
// photo. Relative paths are made absolute against `working_folder`, as a drop
// would give them. Existence is not tested here.
StartArguments parse_start_arguments(const std::vector<std::filesystem::path>& args,
                                     const std::filesystem::path& working_folder);

// The text `ovanta --help` prints.
extern const std::string_view START_USAGE;

}  // namespace ovanta

#endif  // OVANTA_APP_START_ARGUMENTS_H_
