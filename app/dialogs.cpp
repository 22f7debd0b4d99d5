/*
 * Implements the Qt-backed dialogs and builds the chooser's filter text. Each filter becomes a
 * "name (patterns)" entry, and the entries are joined by ";;". Outside Windows, each pattern
 * except "*.*" is widened so it matches any letter case. Message boxes and choosers pass straight
 * to QMessageBox and QFileDialog, and opening a folder first resolves it to an absolute path.
 */
#include "app/dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include "app/paths.h"
#include "app/texts.h"

namespace ovanta {
namespace {

// On Windows patterns pass through unchanged. Elsewhere each letter with distinct cases becomes a
// bracket pair, so "*.jpg" gives "*.[jJ][pP][gG]", while digits, dots, asterisks and caseless
// letters stay.
QString any_case_pattern(const QString& pattern) {
#if defined(_WIN32)
    return pattern;
#else
    QString widened;
    for (const QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper()) {
            widened += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        } else {
            widened += c;
        }
    }
    return widened;
#endif
}

}  // namespace

QString file_dialog_filter(const std::vector<FileFilter>& filters) {
    QStringList parts;
    for (const FileFilter& filter : filters) {
        QStringList patterns;
        // Empty pieces from repeated spaces are skipped, so "*.jpg  *.png" yields two patterns.
        for (const QString& pattern : filter.patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            patterns << (pattern == QLatin1String("*.*") ? pattern : any_case_pattern(pattern));
        parts << filter.name + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) +
                     QLatin1Char(')');
    }
    return parts.join(QLatin1String(";;"));
}

void QtDialogs::information(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::information(parent, title, text);
}

void QtDialogs::warning(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::warning(parent, title, text);
}

void QtDialogs::error(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, text);
}

QStringList QtDialogs::open_files(QWidget* parent, const QString& title,
                                  const std::vector<FileFilter>& filters) {
    // The widened patterns are noise to a reader; the filter names say enough.
    return QFileDialog::getOpenFileNames(parent, title, QString(), file_dialog_filter(filters),
                                         nullptr, QFileDialog::HideNameFilterDetails);
}

std::optional<QString> QtDialogs::choose_folder(QWidget* parent, const QString& title) {
    const QString folder = QFileDialog::getExistingDirectory(parent, title);
    // An empty result means the chooser was cancelled.
    if (folder.isEmpty()) return std::nullopt;
    return folder;
}

std::optional<QString> QtDialogs::open_folder(const std::filesystem::path& folder) {
    std::error_code ignored;
    // On failure the result is empty and the error is dropped, so the path as given is opened
    // instead.
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ignored);
    const QString text = path_qstring(absolute.empty() ? folder : absolute);
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(text))) return std::nullopt;
    // Qt reports no reason, and the usual one is a system without a file
    // browser; the box around this text already says which folder it was.
    return tr_text(text::NO_FOLDER_OPENER);
}

}  // namespace ovanta
