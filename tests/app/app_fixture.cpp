/*
 * Implements the app test fixture. ScriptedDialogs records every call it gets and answers from
 * queues the test fills beforehand. AppTest makes one offscreen QApplication per process, gives
 * each test a fresh folder with an empty assets/templates tree, and joins batch threads after each
 * test. make_app wires the scripted dialogs and an asset lookup confined to that folder into a
 * real OvantaApp.
 */
#include "tests/app/app_fixture.h"

#include <QApplication>
#include <QListWidget>
#include <stdexcept>

#include "app/batch_threads.h"
#include "app/paths.h"
#include "tests/support/fixtures.h"

// Declared inside Qt's namespace so that googletest finds it next to QString by argument-dependent
// lookup.
QT_BEGIN_NAMESPACE
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace ovanta::testing {

void ScriptedDialogs::show(const char* kind, const QString& title, const QString& text) {
    // Each failing call uses up one count and throws before recording, so a box that failed never
    // appears in boxes.
    if (failing_boxes > 0) {
        --failing_boxes;
        throw std::runtime_error("the box could not be made");
    }
    boxes.push_back({kind, title, text});
}

void ScriptedDialogs::information(QWidget*, const QString& title, const QString& text) {
    show("information", title, text);
}

void ScriptedDialogs::warning(QWidget*, const QString& title, const QString& text) {
    show("warning", title, text);
}

void ScriptedDialogs::error(QWidget*, const QString& title, const QString& text) {
    show("error", title, text);
}

QStringList ScriptedDialogs::open_files(QWidget*, const QString& title,
                                        const std::vector<FileFilter>& filters) {
    file_choosers.push_back({title, filters});
    // With no scripted answer left, the chooser returns an empty list, as a cancelled dialog does.
    if (file_answers.empty()) return {};
    QStringList answer = file_answers.front();
    file_answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::choose_folder(QWidget*, const QString& title) {
    folder_chooser_titles.push_back(title);
    if (folder_answers.empty()) return std::nullopt;
    const QString answer = folder_answers.front();
    folder_answers.pop_front();
    // An empty scripted answer is still consumed, and it reads as a cancel.
    if (answer.isEmpty()) return std::nullopt;
    return answer;
}

std::optional<QString> ScriptedDialogs::open_folder(const std::filesystem::path& folder) {
    opened_folders.push_back(folder);
    return open_folder_failure;
}

void AppTest::SetUpTestSuite() {
    // Only one QApplication may exist in a process, so later suites reuse the first one.
    if (QApplication::instance() != nullptr) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "ovanta_app_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives as long as the test process
}

void AppTest::SetUp() {
    dir_ = fresh_temp_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    assets_ = dir_ / "assets";
    std::filesystem::create_directories(assets_ / "templates");
}

void AppTest::TearDown() {
    join_batch_threads();
}

std::unique_ptr<OvantaApp> AppTest::make_app() {
    // Captured by value, so the lookup does not refer back to the fixture object.
    const std::filesystem::path assets = assets_;
    return std::make_unique<OvantaApp>(
        dialogs_, [assets](std::string_view filename) -> std::optional<std::filesystem::path> {
            // A name resolves only when assets_/name exists. With the empty assets folder every
            // lookup gives nullopt.
            const std::filesystem::path candidate = assets / std::filesystem::path(filename);
            if (std::filesystem::exists(candidate)) return candidate;
            return std::nullopt;
        });
}

std::filesystem::path AppTest::photo(const std::filesystem::path& path, int width, int height) {
    std::filesystem::create_directories(path.parent_path());
    write_test_png(path, asymmetric_image(width, height));
    return path;
}

std::vector<std::string> AppTest::rows(const OvantaApp& app) {
    std::vector<std::string> texts;
    for (int i = 0; i < app.file_list->count(); ++i)
        texts.push_back(app.file_list->item(i)->text().toStdString());
    return texts;
}

}  // namespace ovanta::testing
