/*
 * Turns the command line, without the program name, into a StartArguments record in one pass. Each
 * argument is a path, the "--" marker, a known option or an unknown one. Options only set flags,
 * so help and version are seen wherever they stand.
 */
#include "app/start_arguments.h"

#include "core/strings.h"

namespace ovanta {

const std::string_view START_USAGE = R"(usage: ovanta [PHOTO|FOLDER...]
Opens the Ovanta window. Photos and folders named here are added to its list
as if they were dropped on it (a folder gives its photos).
  -h, --help     show this text
  --version      show the version
  --             what follows is a photo or folder, even when it begins with "-"
The window also takes Qt's own options, such as -platform and -style.
)";

StartArguments parse_start_arguments(const std::vector<std::filesystem::path>& args,
                                     const std::filesystem::path& working_folder) {
    StartArguments result;
    bool options_ended = false;
    for (const std::filesystem::path& arg : args) {
        const auto& text = arg.native();
        // Comparing native strings lets the same literals match whether the platform's path form
        // is narrow or wide.
        const auto is = [&](const char* option) {
            return text == std::filesystem::path(option).native();
        };
        // A lone "-" counts as a path, as does everything after "--"; "a.jpg" under working folder
        // /home/u becomes /home/u/a.jpg.
        if (options_ended || text.size() < 2 || text[0] != '-') {
            result.paths.push_back(arg.is_absolute() ? arg : working_folder / arg);
        } else if (is("--")) {
            options_ended = true;
        } else if (is("--help") || is("-h")) {
            result.help = true;
        } else if (is("--version")) {
            result.version = true;
        } else if (!result.bad_option) {
            result.bad_option = path_text(arg);
        }
    }
    return result;
}

}  // namespace ovanta
