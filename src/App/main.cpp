// Entry of the Torvane application shell.
#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "Torvane " << TORVANE_VERSION << " (" << TORVANE_BUNDLE_IDENTIFIER << ")\n";
            return 0;
        }
    }
    // Without a display the shell still runs (headless machines, CI smoke runs).
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Torvane");
    QApplication::setQuitOnLastWindowClosed(false);
    return QApplication::exec();
}
