#include "app/paths.h"

#include <QFile>

namespace ovanta {

// Converts between Qt text and std::filesystem paths through wide strings on Windows and QFile's
// local 8-bit encoding elsewhere; the UTF-8 helpers go through QString, so they share that
// conversion.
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

}  // namespace ovanta
