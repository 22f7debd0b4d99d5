#ifndef OVANTA_APP_PATHS_H_
#define OVANTA_APP_PATHS_H_

#include <QString>
#include <filesystem>
#include <string>

namespace ovanta {

// Path <-> text at the window's edges. Qt texts are UTF-16; paths are native
// (UTF-8 bytes outside Windows, so names that are not valid UTF-8 survive
// through QFile's local encoding). Never throw.
std::filesystem::path qstring_path(const QString& text);
QString path_qstring(const std::filesystem::path& path);
// The window's observable texts hold UTF-8.
std::filesystem::path utf8_path(const std::string& text);
std::string path_utf8(const std::filesystem::path& path);

}  // namespace ovanta

#endif  // OVANTA_APP_PATHS_H_
