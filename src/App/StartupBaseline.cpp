// A bare Qt application that starts and quits at once: what `bench/startup.sh` holds the program's
// own start against, built with the same Qt, flags and platform plugin as the program.
#include <QApplication>
#include <QTimer>

#include <cstdlib>

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Torvane startup baseline");
    QTimer::singleShot(0, &app, &QApplication::quit);
    return QApplication::exec();
}
