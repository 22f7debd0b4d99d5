#include "app/paths.h"

#include <set>
#include <system_error>

#include <QFile>

#include "framing/photo_list.h"

namespace ovanta {

std::filesystem::path qstring_path(const QString& text) {
#if defined(_WIN32)
    return std::filesystem::path(text.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(text).toStdString());
#endif
}

QString path_qstring(const std::filesystem::path& path) {
#if defined(_WIN32)
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

std::filesystem::path utf8_path(const std::string& text) {
    return qstring_path(QString::fromStdString(text));
}

std::string path_utf8(const std::filesystem::path& path) {
    return path_qstring(path).toStdString();
}

std::filesystem::path normalised_photo_path(const std::filesystem::path& path) {
    std::filesystem::path normal = path.lexically_normal();
    normal.make_preferred();
    return normal;
}

bool PhotoPathLess::operator()(const std::filesystem::path& a,
                               const std::filesystem::path& b) const {
#if defined(_WIN32)
    return windows_path_less(a, b);
#else
    return a.native() < b.native();
#endif
}

std::vector<std::filesystem::path> new_photos(const std::vector<std::filesystem::path>& listed,
                                              const std::vector<std::filesystem::path>& candidates) {
    // A set keeps adding a folder of thousands of photos to a long list fast.
    const std::set<std::filesystem::path, PhotoPathLess> held(listed.begin(), listed.end());
    std::vector<std::filesystem::path> fresh;
    for (const std::filesystem::path& candidate : candidates) {
        std::filesystem::path photo = normalised_photo_path(candidate);
        if (!is_supported_photo(photo) || held.contains(photo)) continue;
        fresh.push_back(std::move(photo));
    }
    return fresh;
}

std::vector<std::filesystem::path> dropped_photo_candidates(
    const std::vector<std::filesystem::path>& dropped) {
    std::vector<std::filesystem::path> candidates;
    std::set<std::filesystem::path, PhotoPathLess> offered;
    const auto offer = [&](const std::filesystem::path& path) {
        std::filesystem::path photo = normalised_photo_path(path);
        if (offered.insert(photo).second) candidates.push_back(std::move(photo));
    };
    for (const std::filesystem::path& path : dropped) {
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            try {
                for (const std::filesystem::path& file : folder_files(path)) offer(file);
            } catch (const std::exception&) {
                // An unreadable folder adds nothing, as with the folder chooser.
            }
        } else if (std::filesystem::is_regular_file(path, error)) {
            offer(path);
        }
    }
    return candidates;
}

}  // namespace ovanta
