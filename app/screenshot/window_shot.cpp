// Saves a picture of the real main window, with the photos named on the
// command line listed, as the README and docs/ show it:
//   ovanta_window_shot [--size WxH] [--language zh|en] <out.png> <photo or folder>...
// The window takes the given size (default: its initial 1200 x 780) and the
// given language (default: the system's, as the program chooses it). Run it
// on a display (scripts/screenshot uses Xvfb); QT_SCALE_FACTOR scales it.

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/batch_threads.h"
#include "app/ovanta_app.h"
#include "app/paths.h"
#include "app/ui_language.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: ovanta_window_shot [--size WxH] [--language zh|en] <out.png> "
                 "<photo or folder>...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    std::optional<QSize> size;
    std::optional<ovanta::UiLanguage> language;
    while (arguments.size() >= 2 && arguments.front().startsWith(QLatin1String("--"))) {
        const QString option = arguments.takeFirst();
        const QString value = arguments.takeFirst();
        if (option == QLatin1String("--size")) {
            const QStringList parts = value.split(QLatin1Char('x'));
            if (parts.size() != 2) return usage();
            size = QSize(parts[0].toInt(), parts[1].toInt());
        } else if (option == QLatin1String("--language") && (value == "zh" || value == "en")) {
            language = value == "en" ? ovanta::UiLanguage::English : ovanta::UiLanguage::Chinese;
        } else {
            return usage();
        }
    }
    if (arguments.isEmpty()) return usage();
    const QString out = arguments.takeFirst();

    const ovanta::UiTranslations translations(
        language.value_or(ovanta::ui_language_for(QLocale::system().uiLanguages())));
    ovanta::QtDialogs dialogs;
    ovanta::OvantaApp window(dialogs);
    if (size) window.resize(*size);
    std::vector<std::filesystem::path> photos;
    for (const QString& argument : arguments) photos.push_back(ovanta::qstring_path(argument));
    window.show();
    int status = 0;
    // Let the window manager map and lay out the window before the photos
    // come, then grab it once the first preview is on screen (or after a
    // while without one, so that a failed preview is pictured too).
    QTimer::singleShot(300, &window, [&] { window._add_dropped(photos); });
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        const bool shown = window.preview_photo.has_value() || photos.empty();
        if (!(shown && waited.elapsed() > 600) && waited.elapsed() < 20000) return;
        poll.stop();
        if (!window.grab().save(out)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
            status = 1;
        }
        QApplication::quit();
    });
    poll.start(100);
    QApplication::exec();
    ovanta::join_batch_threads();
    return status;
}
