// A bare Qt application that starts and quits at once: what `bench/startup.sh` holds the program's
// own start against, built with the same Qt and flags and run on the same platform plugin.
#include <QGuiApplication>
#include <QTimer>

#include <cstdlib>

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName("Torvane startup baseline");
    QTimer::singleShot(0, &app, &QGuiApplication::quit);
    return QGuiApplication::exec();
}
