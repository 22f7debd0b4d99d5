#include <QApplication>
#include <QLabel>

// Until the main window lands, the desktop program shows a placeholder that
// says so; ovanta-frame already does the framing work.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLabel placeholder(QStringLiteral("Ovanta: the main window is under construction.\n"
                                      "Use ovanta-frame to frame photos meanwhile."));
    placeholder.setWindowTitle(QStringLiteral("Ovanta"));
    placeholder.setMargin(40);
    placeholder.show();
    return QApplication::exec();
}
