#ifndef OVANTA_FRAMING_ASSETS_H_
#define OVANTA_FRAMING_ASSETS_H_

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace ovanta {

// The folder that holds the running executable, absolute, links resolved.
std::filesystem::path app_directory();

// The installed data folder, found from where the program lies rather than
// where it was meant to be installed, so that an install under any prefix or
// a DESTDIR finds its own copy: program_directory/../share/ovanta on a
// standard layout. nullopt when that folder does not exist (a build tree).
std::optional<std::filesystem::path> packaged_resource_folder();
std::optional<std::filesystem::path> packaged_resource_folder(
    const std::filesystem::path& program_directory);

// Where to look for the asset `filename` (a relative path with "/" separators,
// e.g. "templates/classic_preview.png"), in order: the program directory's
// "assets" folder, then the packaged resource folder's, when one exists (an
// empty path counts as none). Existence is not tested here.
std::vector<std::filesystem::path> asset_candidates(std::string_view filename);
std::vector<std::filesystem::path> asset_candidates(
    std::string_view filename, const std::filesystem::path& program_directory,
    const std::optional<std::filesystem::path>& resource_folder);

// The first of asset_candidates(filename) that is usable: a regular file (or a
// link to one) that can be opened for reading. A dangling link, a folder or an
// unreadable file counts as missing, so the lookup goes on to the packaged
// copy. nullopt when no candidate is usable. Looked up afresh on every call.
std::optional<std::filesystem::path> find_asset(std::string_view filename);
std::optional<std::filesystem::path> find_asset(
    std::string_view filename, const std::filesystem::path& program_directory,
    const std::optional<std::filesystem::path>& resource_folder);

// True when `path` names any existing file-system entry (a dangling link too).
bool entry_exists(const std::filesystem::path& path);

}  // namespace ovanta

#endif  // OVANTA_FRAMING_ASSETS_H_
