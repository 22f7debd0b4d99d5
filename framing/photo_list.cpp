#include "framing/photo_list.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "imaging/error.h"

namespace ovanta {
namespace {

std::u32string lower_code_points(const std::filesystem::path& component) {
    const std::u32string text = component.u32string();
    std::u32string lower;
    lower.reserve(text.size());
    for (char32_t c : text) {
        // ASCII and Latin-1 capitals; other scripts compare as they stand.
        if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c += 0x20;
        lower.push_back(c);
    }
    return lower;
}

std::string lower_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

bool is_supported_photo(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    const std::size_t start = name.find_first_not_of('.');
    if (start == std::string::npos) return false;
    name.erase(0, start);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string extension = lower_ascii(name.substr(dot));
    return std::find(SUPPORTED_EXTENSIONS.begin(), SUPPORTED_EXTENSIONS.end(), extension) !=
           SUPPORTED_EXTENSIONS.end();
}

bool same_photo(const std::filesystem::path& a, const std::filesystem::path& b) {
    const std::filesystem::path na = a.lexically_normal();
    const std::filesystem::path nb = b.lexically_normal();
#if defined(_WIN32)
    return lower_code_points(na) == lower_code_points(nb);
#else
    return na == nb;
#endif
}

bool windows_path_less(const std::filesystem::path& a, const std::filesystem::path& b) {
    auto ia = a.begin();
    auto ib = b.begin();
    for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
        const std::u32string ca = lower_code_points(*ia);
        const std::u32string cb = lower_code_points(*ib);
        if (ca != cb) return ca < cb;
    }
    return ia == a.end() && ib != b.end();
}

std::vector<std::filesystem::path> folder_files(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) throw Error(ErrorKind::folder_unlistable, folder, error.message());
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::error_code status_error;
        if (it->is_regular_file(status_error)) files.push_back(it->path());
    }
    if (error) throw Error(ErrorKind::folder_unlistable, folder, error.message());
    std::stable_sort(files.begin(), files.end(), windows_path_less);
    return files;
}

std::filesystem::path default_output_folder(const std::filesystem::path& folder) {
    return (folder / std::string(DEFAULT_OUTPUT_FOLDER)).lexically_normal();
}

}  // namespace ovanta
