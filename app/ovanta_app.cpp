#include "app/ovanta_app.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <iostream>

#include "app/batch_threads.h"
#include "app/paths.h"
#include "app/start_arguments.h"
#include "app/ui_language.h"
#include "core/strings.h"
#include "framing/assets.h"
#include "framing/photo_list.h"

#ifndef OVANTA_VERSION
#define OVANTA_VERSION "dev"
#endif
#ifndef OVANTA_APP_ID
#define OVANTA_APP_ID "ovanta"
#endif

namespace ovanta {
namespace {

// The pump's period: fast enough that progress looks live, slow enough that a
// batch posting per photo costs the window nothing.
constexpr int PUMP_INTERVAL_MS = 80;

}  // namespace

AssetLookup OvantaApp::default_asset_lookup() {
    return [](std::string_view filename) { return find_asset(filename); };
}

OvantaApp::OvantaApp(Dialogs& dialogs, AssetLookup find_asset)
    : dialogs_(dialogs), find_asset_(std::move(find_asset)) {
    setWindowTitle(APP_TITLE);
    _set_window_icon();
    setMinimumSize(1120, 700);
    resize(1200, 780);
    _build_ui();
    // The list is where a session starts. Without this the window would give
    // its first focus to the first hex entry, selecting a palette slot.
    file_list->setFocus(Qt::OtherFocusReason);
    // Registered after the build, so that building triggers none of them.
    _register_notifications();
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &OvantaApp::_cancel_color_pick);
    setAcceptDrops(true);
    pump_timer_.setSingleShot(true);
    connect(&pump_timer_, &QTimer::timeout, this, &OvantaApp::_handle_events);
    pump_timer_.start(PUMP_INTERVAL_MS);
}

OvantaApp::~OvantaApp() {
    pump_timer_.stop();
    // The controls' bindings refer to the observable fields, which are
    // destroyed before QMainWindow deletes its children; delete the controls
    // first so that no late signal (a focus change while closing) reaches a
    // destroyed value.
    delete takeCentralWidget();
}

void OvantaApp::_set_window_icon() {
    const std::optional<std::filesystem::path> icon_file = find_asset_("app_icon.ico");
    if (!icon_file) return;
    const QIcon icon(path_qstring(*icon_file));
    // A file Qt cannot read leaves the default icon.
    if (icon.isNull() || icon.availableSizes().isEmpty()) return;
    QApplication::setWindowIcon(icon);
    setWindowIcon(icon);
}

void OvantaApp::_register_notifications() {
    show_logo_var.observe([this] { _request_preview(); });
    show_exif_var.observe([this] { _request_preview(); });
    show_colors_var.observe([this] { _request_preview(); });
    show_colors_var.observe([this] { _toggle_palette_editor(); });
    for (int i = 0; i < static_cast<int>(palette_vars.size()); ++i)
        palette_vars[i].observe([this, i] { _on_palette_value_changed(i); });
}

FrameChoices OvantaApp::_frame_choices() const {
    return FrameChoices{selected_template, show_logo_var.get(), show_exif_var.get(),
                        show_colors_var.get()};
}

void OvantaApp::_cancel_color_pick() {
    color_pick_mode = false;
    color_pick_source.reset();
    preview_label->unsetCursor();
    pick_color_button->setText(tr_text(text::PICK_COLOR));
}

void OvantaApp::_handle_events() {
    const UiEventHandlers handlers{
        [this](ProgressPayload& payload) { _on_batch_progress(payload); },
        [this](PreviewPayload& payload) { _on_preview_event(payload); },
        [this](DonePayload& payload) { _on_batch_done(payload); },
    };
    while (std::optional<UiEvent> event = events->try_take()) {
        // One bad message must not stop the pump: a later "done" is what
        // gives the user the generate button back.
        try {
            dispatch_ui_event(*event, preview_token, handlers);
        } catch (const std::exception& error) {
            qWarning("Ovanta: a \"%s\" message could not be handled: %s",
                     std::string(event->kind()).c_str(), error.what());
        } catch (...) {
            qWarning("Ovanta: a \"%s\" message could not be handled",
                     std::string(event->kind()).c_str());
        }
    }
    pump_timer_.start(PUMP_INTERVAL_MS);
}

void OvantaApp::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void OvantaApp::dropEvent(QDropEvent* event) {
    std::vector<std::filesystem::path> dropped;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) dropped.push_back(qstring_path(url.toLocalFile()));
    }
    if (dropped.empty()) return;
    event->acceptProposedAction();
    _add_dropped(dropped);
}

TemplateCard* OvantaApp::template_card(std::string_view template_id) const {
    for (const auto& [id, card] : template_cards) {
        if (id == template_id) return card;
    }
    return nullptr;
}

namespace {

// The program's own arguments in `argv`: raw bytes outside Windows, so that a
// name that is not valid UTF-8 still names its file.
std::vector<std::filesystem::path> program_arguments(int argc, char** argv) {
    std::vector<std::filesystem::path> args;
#if defined(_WIN32)
    (void)argc;
    (void)argv;
    const QStringList texts = QCoreApplication::arguments();
    for (qsizetype i = 1; i < texts.size(); ++i) args.push_back(qstring_path(texts[i]));
#else
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
#endif
    return args;
}

std::filesystem::path working_folder() {
    std::error_code error;
    return std::filesystem::current_path(error);
}

}  // namespace

int run_ovanta(int argc, char** argv) {
    // Answered before the toolkit starts, so that they work without a display.
    const StartArguments asked = parse_start_arguments(
        std::vector<std::filesystem::path>(argv + std::min(argc, 1), argv + argc), {});
    if (asked.help || asked.version) {
        if (asked.help) std::cout << START_USAGE;
        if (asked.version) std::cout << "ovanta " << OVANTA_VERSION << "\n";
        return 0;
    }
    // Takes Qt's own options out of argc and argv.
    QApplication application(argc, argv);
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(OVANTA_APP_ID));
    const StartArguments start =
        parse_start_arguments(program_arguments(argc, argv), working_folder());
    if (start.bad_option) {
        std::cerr << "ovanta: unknown option " << *start.bad_option << "\n"
                  << "Try 'ovanta --help' for more information.\n";
        return 2;
    }
    for (const std::filesystem::path& path : start.paths) {
        if (!entry_exists(path))
            std::cerr << "ovanta: " << path_text(path) << ": no such file or folder\n";
    }
    const UiTranslations translations(ui_language_for(QLocale::system().uiLanguages()));
    int status = 0;
    {
        QtDialogs dialogs;
        OvantaApp window(dialogs);
        window.show();
        // As a drop of the same photos and folders; without any, the window
        // starts as it always does.
        if (!start.paths.empty()) window._add_dropped(start.paths);
        status = QApplication::exec();
    }
    // The window is gone; photos of a batch still running are written before
    // the process ends.
    join_batch_threads();
    return status;
}

}  // namespace ovanta
