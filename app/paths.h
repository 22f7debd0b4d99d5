#ifndef OVANTA_APP_PATHS_H_
#define OVANTA_APP_PATHS_H_

#include <filesystem>
#include <string>
#include <vector>

#include <QString>

namespace ovanta {

// Path <-> text at the window's edges. Qt texts are UTF-16; paths are native
// (UTF-8 bytes outside Windows, so names that are not valid UTF-8 survive
// through QFile's local encoding). Never throw.
std::filesystem::path qstring_path(const QString& text);
QString path_qstring(const std::filesystem::path& path);
// The window's observable texts hold UTF-8.
std::filesystem::path utf8_path(const std::string& text);
std::string path_utf8(const std::filesystem::path& path);

// A photo path in the system's normalised form: no repeated separators and
// no "." components (and backslashes on Windows), as the list shows it.
std::filesystem::path normalised_photo_path(const std::filesystem::path& path);

// Orders photo paths so that two compare equivalent exactly when same_photo
// says they are one photo: without letter case on Windows, exactly elsewhere.
// Arguments are normalised photo paths.
struct PhotoPathLess {
    bool operator()(const std::filesystem::path& a, const std::filesystem::path& b) const;
};

// The photos of `candidates` that join a list already holding `listed`: in the
// given order, normalised, each with an accepted extension (is_supported_photo)
// and not the same photo as one of `listed`. Two candidates naming one photo
// are both kept; callers that can produce such pairs remove them first.
std::vector<std::filesystem::path> new_photos(const std::vector<std::filesystem::path>& listed,
                                              const std::vector<std::filesystem::path>& candidates);

// What a drop of `dropped` (files and folders, in drop order) offers the list:
// a file as it is, a folder as its direct regular files in folder_files order;
// a folder that cannot be listed and anything that is neither offers nothing.
// The same photo offered twice (a folder and one of its files) is kept once,
// where it first appears.
std::vector<std::filesystem::path> dropped_photo_candidates(
    const std::vector<std::filesystem::path>& dropped);

}  // namespace ovanta

#endif  // OVANTA_APP_PATHS_H_
