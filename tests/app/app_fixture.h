#ifndef OVANTA_TESTS_APP_APP_FIXTURE_H_
#define OVANTA_TESTS_APP_APP_FIXTURE_H_

// Drives the real OvantaApp offscreen, with dialogs that answer from a script
// and remember every box they were asked to show.

#include <gtest/gtest.h>

#include <QString>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/ovanta_app.h"

QT_BEGIN_NAMESPACE
// Readable failure messages for QString comparisons.
void PrintTo(const QString& text, std::ostream* out);
QT_END_NAMESPACE

namespace ovanta::testing {

struct ShownBox {
    std::string kind;  // "information", "warning" or "error"
    QString title;
    QString text;
};

struct FileChooserCall {
    QString title;
    std::vector<FileFilter> filters;
};

class ScriptedDialogs : public Dialogs {
public:
    void information(QWidget*, const QString& title, const QString& text) override;
    void warning(QWidget*, const QString& title, const QString& text) override;
    void error(QWidget*, const QString& title, const QString& text) override;
    QStringList open_files(QWidget*, const QString& title,
                           const std::vector<FileFilter>& filters) override;
    std::optional<QString> choose_folder(QWidget*, const QString& title) override;
    std::optional<QString> open_folder(const std::filesystem::path& folder) override;

    // Answers, used in order; with none left (or an empty folder text) a
    // chooser is cancelled.
    std::deque<QStringList> file_answers;
    std::deque<QString> folder_answers;
    std::optional<QString> open_folder_failure;
    // The next this many boxes fail (throw) instead of showing, as a box that
    // cannot be made would.
    int failing_boxes = 0;

    std::vector<ShownBox> boxes;
    std::vector<FileChooserCall> file_choosers;
    std::vector<QString> folder_chooser_titles;
    std::vector<std::filesystem::path> opened_folders;

private:
    void show(const char* kind, const QString& title, const QString& text);
};

// A fresh folder per test, an empty assets folder (so: placeholder cards, no
// icon) and a window made on demand. Batches still running are joined after
// each test.
class AppTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A window whose assets come from assets_.
    std::unique_ptr<OvantaApp> make_app();
    // Writes a small PNG photo of width x height at `path` (folders made).
    std::filesystem::path photo(const std::filesystem::path& path, int width = 48, int height = 32);
    // Texts of the list's rows.
    static std::vector<std::string> rows(const OvantaApp& app);

    std::filesystem::path dir_;
    std::filesystem::path assets_;
    ScriptedDialogs dialogs_;
};

}  // namespace ovanta::testing

#endif  // OVANTA_TESTS_APP_APP_FIXTURE_H_
