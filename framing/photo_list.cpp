/*
 * Turns paths handed over by a caller into an ordered list of new photo paths. offered_photos
 * sorts each path into missing, folder, photo-named or other; folders are expanded with
 * folder_files, whose order comes from windows_path_less and lower_code_points. All the gathered
 * candidates then go through new_photos once. new_photos normalises each name, checks its
 * extension and drops repeats by photo_key. photo_key folds case only on Windows, so same_photo
 * and the duplicate test agree on every platform.
 */
#include "framing/photo_list.h"

#include <algorithm>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "core/error.h"
#include "core/strings.h"

namespace ovanta {
namespace {

// The component's characters lower-cased for comparison. A name need not be
// valid UTF-8 outside Windows: its stray bytes keep a place of their own
// (code_points_keeping_bytes), so such names sort and compare like any other.
std::u32string lower_code_points(const std::filesystem::path& component) {
    const std::u32string text = code_points_keeping_bytes(path_text(component));
    std::u32string lower;
    lower.reserve(text.size());
    // Adding 0x20 turns each capital in these ranges into its small letter: 'Q' (0x51) becomes 'q'
    // (0x71). 0xD7 is the multiplication sign, which has no small form.
    for (char32_t c : text) {
        // ASCII and Latin-1 capitals; other scripts compare as they stand.
        if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c += 0x20;
        lower.push_back(c);
    }
    return lower;
}

}  // namespace

bool is_supported_photo(const std::filesystem::path& path) {
    std::string name = path_text(path.filename());
    // Leading dots are skipped so that a hidden name's first dot is not taken for an extension.
    // "...jpg" leaves "jpg", with no dot, so it is rejected. A name made only of dots gives npos.
    const std::size_t start = name.find_first_not_of('.');
    if (start == std::string::npos) return false;
    name.erase(0, start);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string extension = lower_ascii(name.substr(dot));
    return std::find(SUPPORTED_EXTENSIONS.begin(), SUPPORTED_EXTENSIONS.end(), extension) !=
           SUPPORTED_EXTENSIONS.end();
}

std::string photo_file_patterns() {
    std::string patterns;
    for (const std::string_view extension : SUPPORTED_EXTENSIONS) {
        if (!patterns.empty()) patterns += ' ';
        patterns += '*';
        patterns += extension;
    }
    return patterns;
}

std::string photo_key(const std::filesystem::path& path) {
    const std::filesystem::path normal = path.lexically_normal();
#if defined(_WIN32)
    // A key, not a text: the lower-cased code points' bytes.
    const std::u32string lower = lower_code_points(normal);
    // This key is only compared and ordered in sets, never shown: four bytes per lower-cased code
    // point.
    return std::string(reinterpret_cast<const char*>(lower.data()),
                       lower.size() * sizeof(char32_t));
#else
    // Outside Windows the exact native text is the key, so "A.jpg" and "a.jpg" give two keys.
    return normal.native();
#endif
}

bool same_photo(const std::filesystem::path& a, const std::filesystem::path& b) {
    return photo_key(a) == photo_key(b);
}

// Comparing component by component, not whole texts, keeps separators out of the order. "a/z.jpg"
// sorts before "a b/y.jpg" because the component "a" comes before "a b".
bool windows_path_less(const std::filesystem::path& a, const std::filesystem::path& b) {
    auto ia = a.begin();
    auto ib = b.begin();
    for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
        const std::u32string ca = lower_code_points(*ia);
        const std::u32string cb = lower_code_points(*ib);
        if (ca != cb) return ca < cb;
    }
    // When one path is a prefix of the other, the shorter comes first. Equal paths give false, as
    // a strict ordering needs.
    return ia == a.end() && ib != b.end();
}

std::vector<std::filesystem::path> folder_files(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // The error_code overloads let a failure become an Error that names the folder.
    std::filesystem::directory_iterator it(folder, error);
    if (error) throw Error(ErrorKind::folder_unlistable, folder, error.message());
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::error_code status_error;
        // A status error is dropped, so an entry whose type cannot be read is left out instead of
        // failing the whole listing.
        if (it->is_regular_file(status_error)) files.push_back(it->path());
    }
    // An error from increment also ends the loop and is reported here.
    if (error) throw Error(ErrorKind::folder_unlistable, folder, error.message());
    // A stable sort keeps the directory's own order for names equal but for case, such as "A.jpg"
    // and "a.jpg" outside Windows.
    std::stable_sort(files.begin(), files.end(), windows_path_less);
    return files;
}

std::filesystem::path default_output_folder(const std::filesystem::path& folder) {
    // Normalising turns "photos/." into "photos/framed-output".
    return (folder / std::string(DEFAULT_OUTPUT_FOLDER)).lexically_normal();
}

std::filesystem::path normalised_photo_path(const std::filesystem::path& path) {
    std::filesystem::path normal = path.lexically_normal();
    // Only Windows has a different preferred separator; elsewhere this changes nothing.
    normal.make_preferred();
    return normal;
}

std::vector<std::filesystem::path> new_photos(
    const std::vector<std::filesystem::path>& listed,
    const std::vector<std::filesystem::path>& candidates) {
    // A set keeps adding a folder of thousands of photos to a long list fast.
    std::set<std::string> held;
    for (const std::filesystem::path& photo : listed) held.insert(photo_key(photo));
    std::vector<std::filesystem::path> fresh;
    for (const std::filesystem::path& candidate : candidates) {
        std::filesystem::path photo = normalised_photo_path(candidate);
        // A failed insert means the key is held, by `listed` or by an earlier candidate.
        // "a/./IMG.jpg" after "a/IMG.jpg" normalises to the same key and is dropped. Files from
        // folders with other extensions are dropped here silently, not reported.
        if (!is_supported_photo(photo) || !held.insert(photo_key(photo)).second) continue;
        fresh.push_back(std::move(photo));
    }
    return fresh;
}

OfferedPhotos offered_photos(const std::vector<std::filesystem::path>& paths,
                             const std::vector<std::filesystem::path>& listed) {
    OfferedPhotos offered;
    std::vector<std::filesystem::path> candidates;
    for (const std::filesystem::path& given : paths) {
        const std::filesystem::path path = normalised_photo_path(given);
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(path, error);
        // Only not_found is reported as missing. Any other status failure falls through to the
        // extension test.
        if (status.type() == std::filesystem::file_type::not_found) {
            offered.problems.push_back({given, Error(ErrorKind::not_found, given)});
        } else if (std::filesystem::is_directory(status)) {
            // The folder is recorded even when listing it fails below.
            offered.folders.push_back(path);
            try {
                const std::vector<std::filesystem::path> files = folder_files(path);
                candidates.insert(candidates.end(), files.begin(), files.end());
            } catch (...) {
                // The problem is recorded and the remaining paths are still handled.
                offered.problems.push_back({given, current_error()});
            }
        } else if (is_supported_photo(path)) {
            // A named pipe, or a file whose status cannot be read, is still
            // taken: reading it says what is wrong, in the photo's own line.
            candidates.push_back(path);
        } else {
            offered.not_photos.push_back(given);
        }
    }
    // Duplicates are judged once over all candidates. A photo named directly and also found in a
    // dropped folder appears once, where it was first met.
    offered.photos = new_photos(listed, candidates);
    return offered;
}

}  // namespace ovanta
