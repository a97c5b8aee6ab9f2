// Entry of the Torvane application shell.
#include <QApplication>
#include <QStringList>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "App/AppContainer.hpp"

namespace {

constexpr const char* usage = "usage: torvane [--version] [--desktop <file>]";

// The options left once Qt has taken its own; nothing, after an error line, when they are wrong.
std::optional<torvane::AppContainerOptions> parsedOptions(const QStringList& arguments) {
    torvane::AppContainerOptions options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == "--desktop") {
            if (i + 1 >= arguments.size()) {
                std::cerr << "torvane: --desktop needs the path of a desktop description file.\n" << usage << '\n';
                return std::nullopt;
            }
            options.desktopFile = arguments[++i].toStdString();
        } else if (argument.startsWith("--desktop=")) {
            options.desktopFile = argument.sliced(std::strlen("--desktop=")).toStdString();
        } else {
            std::cerr << "torvane: unknown argument \"" << argument.toStdString() << "\".\n" << usage << '\n';
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace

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

    const auto options = parsedOptions(QApplication::arguments());
    if (!options) return 2;

    // Declared after the application object, so it is destroyed first.
    std::unique_ptr<torvane::AppContainer> container;
    try {
        container = std::make_unique<torvane::AppContainer>(*options);
    } catch (const std::exception& error) {
        std::cerr << "torvane: " << error.what() << '\n';
        return 1;
    }
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&container] { container->stop(); });
    container->start();
    return QApplication::exec();
}
