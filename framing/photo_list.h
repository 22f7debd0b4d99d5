#ifndef OVANTA_FRAMING_PHOTO_LIST_H_
#define OVANTA_FRAMING_PHOTO_LIST_H_

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace ovanta {

// The photo extensions, lower-cased: the one list that both the window's photo
// list and the command line accept. JPEG, PNG, HEIC/HEIF (and Canon's .hif),
// AVIF, WebP, TIFF.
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

// A photo path in the system's normalised form: no repeated separators and no
// "." components (and backslashes on Windows), as the list shows it. Names
// only; never throws but std::bad_alloc.
std::filesystem::path normalised_photo_path(const std::filesystem::path& path);

// The photos of `candidates` that join a list already holding `listed`: in the
// given order, normalised, each with an accepted extension (is_supported_photo)
// and not the same photo (same_photo) as one listed or one kept before it.
// Judges names only: nothing is looked up on disk, so a name that is not there
// (yet) is kept, and reading it later says what is wrong.
std::vector<std::filesystem::path> new_photos(const std::vector<std::filesystem::path>& listed,
                                              const std::vector<std::filesystem::path>& candidates);

// A path handed over that names nothing usable, and why: `path` exactly as
// given; error's kind not_found, or folder_unlistable (or out_of_memory).
struct PathProblem {
    std::filesystem::path path;
    Error error;
};

// What a set of paths handed over offers a photo list.
struct OfferedPhotos {
    // The new photos, in order, as new_photos keeps them.
    std::vector<std::filesystem::path> photos;
    // Paths that name nothing, and folders that cannot be listed, in order.
    std::vector<PathProblem> problems;
    // Paths that name something other than a folder whose name is not a
    // photo's (extension), exactly as given, in order.
    std::vector<std::filesystem::path> not_photos;
    // Every path that names a folder, normalised, in order (listed or not).
    std::vector<std::filesystem::path> folders;
};

// The one rule by which the window (a drop, a start with paths) and the
// command line turn paths, each a file or a folder, into photos: a folder
// gives its folder_files, anything else that exists is taken by its name
// (what it really is shows when it is read); then new_photos against
// `listed`. Each caller decides what to say about the problems and the paths
// that are not photos. Never throws but std::bad_alloc.
OfferedPhotos offered_photos(const std::vector<std::filesystem::path>& paths,
                             const std::vector<std::filesystem::path>& listed = {});

}  // namespace ovanta

#endif  // OVANTA_FRAMING_PHOTO_LIST_H_
