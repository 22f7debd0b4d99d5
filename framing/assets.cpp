/*
 * Locates the running program and the asset files shipped with it. executable_path asks the
 * platform for the program's file, app_directory resolves that and takes its folder, and
 * packaged_resource_folder joins a build-time relative path onto that folder. asset_candidates
 * lists the program's assets folder before the packaged one, and find_asset returns the first
 * usable one. The one-argument overloads work out both folders afresh on each call; the others
 * take them as given.
 */
#include "framing/assets.h"

#include <fstream>
#include <system_error>

#include "core/error.h"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

namespace ovanta {
namespace {

std::filesystem::path executable_path() {
#if defined(_WIN32)
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        // A result that fills the whole buffer may be cut short, so the loop doubles it and asks
        // again: 260, 520, 1040 characters.
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), buffer.size());
        if (length == 0) throw Error("cannot find the program's own location");
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
#elif defined(__APPLE__)
    std::uint32_t size = 0;
    // Called with no buffer, this only reports the size needed, which sizes the real call.
    _NSGetExecutablePath(nullptr, &size);
    std::string buffer(size, '\0');
    if (_NSGetExecutablePath(buffer.data(), &size) != 0)
        throw Error("cannot find the program's own location");
    // c_str() stops at the first NUL, dropping any trailing zeros the reported size left in the
    // string.
    return buffer.c_str();
#else
    // The procfs link is returned unresolved; canonical() in app_directory turns it into the real
    // file.
    return "/proc/self/exe";
#endif
}

}  // namespace

std::filesystem::path app_directory() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::canonical(executable_path(), error);
    // When links cannot be resolved, the path is only made absolute, so its parent may still be a
    // link's folder.
    if (error) exe = std::filesystem::absolute(executable_path());
    return exe.parent_path();
}

std::optional<std::filesystem::path> packaged_resource_folder(
    const std::filesystem::path& program_directory) {
#ifdef OVANTA_DATA_DIR_FROM_BIN
    const std::filesystem::path relative(OVANTA_DATA_DIR_FROM_BIN);
    if (relative.empty() || program_directory.empty()) return std::nullopt;
    // lexically_normal folds '..' parts, so /opt/x/bin with ../share/ovanta gives
    // /opt/x/share/ovanta.
    const std::filesystem::path folder = (program_directory / relative).lexically_normal();
    std::error_code error;
    // An error from is_directory counts as absent, falling through to nullopt instead of throwing.
    if (std::filesystem::is_directory(folder, error)) return folder;
#else
    (void)program_directory;
#endif
    return std::nullopt;
}

std::optional<std::filesystem::path> packaged_resource_folder() {
    return packaged_resource_folder(app_directory());
}

std::vector<std::filesystem::path> asset_candidates(
    std::string_view filename, const std::filesystem::path& program_directory,
    const std::optional<std::filesystem::path>& resource_folder) {
    const std::filesystem::path relative =
        std::filesystem::path(std::u8string(filename.begin(), filename.end())).make_preferred();
    std::vector<std::filesystem::path> candidates{program_directory / "assets" / relative};
    if (resource_folder && !resource_folder->empty()) {
        candidates.push_back(*resource_folder / "assets" / relative);
    }
    return candidates;
}

std::vector<std::filesystem::path> asset_candidates(std::string_view filename) {
    return asset_candidates(filename, app_directory(), packaged_resource_folder());
}

bool entry_exists(const std::filesystem::path& path) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link still counts; only a not_found type
    // means missing.
    return std::filesystem::symlink_status(path, error).type() !=
           std::filesystem::file_type::not_found;
}

namespace {

// A regular file (links followed) that opens for reading. The type is checked
// first, so that a named pipe is never opened.
bool usable_asset(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

}  // namespace

std::optional<std::filesystem::path> find_asset(
    std::string_view filename, const std::filesystem::path& program_directory,
    const std::optional<std::filesystem::path>& resource_folder) {
    for (const std::filesystem::path& candidate :
         asset_candidates(filename, program_directory, resource_folder)) {
        // Candidates are tried in order, so a usable file beside the program shadows the packaged
        // copy.
        if (usable_asset(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> find_asset(std::string_view filename) {
    return find_asset(filename, app_directory(), packaged_resource_folder());
}

}  // namespace ovanta
