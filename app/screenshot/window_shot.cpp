// Saves a picture of the real main window, with the photos named on the
// command line listed, as the README shows it:
//   ovanta_window_shot <out.png> <photo or folder>...
// Run it on a display (scripts/screenshot uses Xvfb).

#include <cstdio>
#include <filesystem>
#include <vector>

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include "app/batch_threads.h"
#include "app/ovanta_app.h"
#include "app/paths.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: ovanta_window_shot <out.png> <photo or folder>...\n");
        return 2;
    }
    ovanta::QtDialogs dialogs;
    ovanta::OvantaApp window(dialogs);
    std::vector<std::filesystem::path> photos;
    for (qsizetype i = 2; i < arguments.size(); ++i) photos.push_back(ovanta::qstring_path(arguments[i]));
    window.show();
    int status = 0;
    // Let the window manager map and lay out the window before it is grabbed.
    QTimer::singleShot(300, &window, [&] {
        window._add_paths(ovanta::dropped_photo_candidates(photos));
    });
    QTimer::singleShot(1200, &window, [&] {
        if (!window.grab().save(arguments[1])) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments[1]));
            status = 1;
        }
        QApplication::quit();
    });
    QApplication::exec();
    ovanta::join_batch_threads();
    return status;
}
