#ifndef OVANTA_APP_DIALOGS_H_
#define OVANTA_APP_DIALOGS_H_

#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <vector>

class QWidget;

namespace ovanta {

// One named file-type filter of the file chooser, e.g. {"图片", "*.jpg *.jpeg *.png"}.
struct FileFilter {
    QString name;
    QString patterns;  // space-separated wildcard patterns
};

// Everything through which the window waits for a person or asks the system to
// show something: message boxes, the file and folder choosers and opening a
// folder in the file browser. OvantaApp is given one; the program's uses Qt,
// tests answer from a script. Window thread only; the boxes are modal.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;

    // The files chosen, in the chooser's order; empty when cancelled.
    virtual QStringList open_files(QWidget* parent, const QString& title,
                                   const std::vector<FileFilter>& filters) = 0;
    // The folder chosen, as the chooser returns it; nullopt when cancelled.
    virtual std::optional<QString> choose_folder(QWidget* parent, const QString& title) = 0;
    // Shows `folder` in the system's file browser. nullopt on success, else
    // the system's description of the failure.
    virtual std::optional<QString> open_folder(const std::filesystem::path& folder) = 0;
};

// The real dialogs: QMessageBox, QFileDialog and QDesktopServices.
class QtDialogs : public Dialogs {
public:
    void information(QWidget* parent, const QString& title, const QString& text) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    void error(QWidget* parent, const QString& title, const QString& text) override;
    QStringList open_files(QWidget* parent, const QString& title,
                           const std::vector<FileFilter>& filters) override;
    std::optional<QString> choose_folder(QWidget* parent, const QString& title) override;
    std::optional<QString> open_folder(const std::filesystem::path& folder) override;
};

// The chooser filter text "name (patterns);;name (patterns)". Outside Windows
// each "*.ext" pattern is widened to match the extension in any letter case
// ("*.[jJ][pP][gG]"), because cameras write .JPG and the file systems there
// compare names exactly.
QString file_dialog_filter(const std::vector<FileFilter>& filters);

}  // namespace ovanta

#endif  // OVANTA_APP_DIALOGS_H_
