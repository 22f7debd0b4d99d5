#ifndef OVANTA_FRAMING_ASSETS_H_
#define OVANTA_FRAMING_ASSETS_H_

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace ovanta {

// The folder that holds the running executable, absolute, links resolved.
std::filesystem::path app_directory();

// The installed data folder (<prefix>/share/ovanta) when it exists, else nullopt.
std::optional<std::filesystem::path> packaged_resource_folder();

// Where to look for the asset `filename` (a relative path with "/" separators,
// e.g. "templates/classic_preview.png"), in order: the program directory's
// "assets" folder, then the packaged resource folder's, when one exists (an
// empty path counts as none). Existence is not tested here.
std::vector<std::filesystem::path> asset_candidates(std::string_view filename);
std::vector<std::filesystem::path> asset_candidates(
    std::string_view filename, const std::filesystem::path& program_directory,
    const std::optional<std::filesystem::path>& resource_folder);

// The first of asset_candidates(filename) that exists as any kind of entry,
// or nullopt when the asset is missing. Looked up afresh on every call.
std::optional<std::filesystem::path> find_asset(std::string_view filename);

// True when `path` names any existing file-system entry (a dangling link too).
bool entry_exists(const std::filesystem::path& path);

}  // namespace ovanta

#endif  // OVANTA_FRAMING_ASSETS_H_
