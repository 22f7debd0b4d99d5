#include "framing/output_path.h"

#include <system_error>

#include "core/error.h"
#include "core/strings.h"

namespace ovanta {

std::string folded_path_key(const std::filesystem::path& path) {
    return lower_ascii(path_text(path.lexically_normal()));
}

void ReservedPaths::add(const std::filesystem::path& path) {
    keys_.insert(folded_path_key(path));
}

bool ReservedPaths::contains(const std::filesystem::path& path) const {
    return keys_.contains(folded_path_key(path));
}

bool name_taken(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    // A missing entry, or a file where a folder on the way should be (the
    // folder will fail to be created, with its own words), leaves the name free.
    if (status.type() == std::filesystem::file_type::not_found) return false;
    if (error) throw Error(ErrorKind::name_unexaminable, path, error.message());
    return true;
}

std::filesystem::path output_path(const std::filesystem::path& source,
                                  const std::filesystem::path& output_dir,
                                  const ReservedPaths* reserved) {
    // The stem as the native name stands (bytes outside Windows), so a name
    // that is not valid UTF-8 is kept as it is.
    const std::filesystem::path::string_type stem = source.stem().native();
    const auto name = [&](const std::string& suffix) {
        return output_dir / std::filesystem::path(stem + std::filesystem::path::string_type(
                                                             suffix.begin(), suffix.end()));
    };
    const std::filesystem::path first = name("_framed.jpg");
    std::filesystem::path candidate = first;
    for (int index = 2; name_taken(candidate) || (reserved && reserved->contains(candidate));
         ++index) {
        if (index > MAX_OUTPUT_INDEX) {
            throw Error(ErrorKind::no_free_name, first, std::to_string(MAX_OUTPUT_INDEX));
        }
        candidate = name("_framed_" + std::to_string(index) + ".jpg");
    }
    return candidate;
}

}  // namespace ovanta
