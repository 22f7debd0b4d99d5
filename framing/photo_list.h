#ifndef OVANTA_FRAMING_PHOTO_LIST_H_
#define OVANTA_FRAMING_PHOTO_LIST_H_

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ovanta {

// Lower-case extensions of the photos Ovanta takes: JPEG, PNG, HEIC/HEIF (and
// Canon's .hif), AVIF, WebP, TIFF.
inline constexpr std::array<std::string_view, 10> SUPPORTED_EXTENSIONS = {
    ".jpg", ".jpeg", ".png", ".heic", ".heif", ".hif", ".avif", ".webp", ".tif", ".tiff"};
inline constexpr std::string_view DEFAULT_OUTPUT_FOLDER = "framed-output";

// True when the file name's extension (after its leading dots are removed, the
// text from the last dot on), lower-cased, is one of SUPPORTED_EXTENSIONS. So
// "IMG_0001.JPG" and "IMG_0002.HEIC" are accepted and ".jpg" and
// "photo.jpg.txt" are not.
bool is_supported_photo(const std::filesystem::path& path);

// SUPPORTED_EXTENSIONS as file chooser patterns: "*.jpg *.jpeg *.png ...".
std::string photo_file_patterns();

// Whether two photo paths name the same photo: their normalised texts equal,
// ignoring letter case on Windows, exactly elsewhere (where two files that
// differ only in case are two photos).
bool same_photo(const std::filesystem::path& a, const std::filesystem::path& b);

// A key equal for two paths exactly when same_photo says they are one photo,
// for sets of photos.
std::string photo_key(const std::filesystem::path& path);

// Orders paths as Windows sorts them: the lower-cased texts component by
// component, each by code points. Within one folder, img_10.jpg < IMG_2.jpg <
// Img_3.png.
bool windows_path_less(const std::filesystem::path& a, const std::filesystem::path& b);

// The direct entries of `folder` that are regular files (links to regular
// files included, hidden files included), sorted with windows_path_less.
// Throws Error when the folder cannot be listed.
std::vector<std::filesystem::path> folder_files(const std::filesystem::path& folder);

// The proposed output folder for photos in `folder`: its "framed-output".
std::filesystem::path default_output_folder(const std::filesystem::path& folder);

}  // namespace ovanta

#endif  // OVANTA_FRAMING_PHOTO_LIST_H_
