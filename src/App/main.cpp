// Entry of the Torvane application shell.
#include <QApplication>
#include <QStringList>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "App/AppShell.hpp"
#include "App/LaunchArguments.hpp"
#include "OS/Linux/DetachedProcess.hpp"
#include "OS/Linux/LinuxProcessInfo.hpp"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "Torvane " << TORVANE_VERSION << " (" << TORVANE_BUNDLE_IDENTIFIER << ")\n";
            return 0;
        }
    }
    // Without a display the shell still runs (headless machines, CI smoke runs).
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        torvane::os::setOwnEnvironmentVariable("QT_QPA_PLATFORM", "offscreen");
    }
    // The windows are drawn on the main thread. Xlib ends the process on whichever thread meets a
    // broken connection to the X server; drawing there too makes that the thread where the
    // program stops its services in order when the server goes away. The settings window is
    // small enough not to need a render thread of its own.
    // (Each set for this process only: the apps it starts draw as the user's environment says.)
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP")) {
        torvane::os::setOwnEnvironmentVariable("QSG_RENDER_LOOP", "basic");
    }
    // Qt Quick draws in software: that render loop keeps one OpenGL context for every window, made
    // for the first window's visual, and draws nothing into a window of another depth afterwards.
    // The panels are ARGB windows while a compositing manager runs and plain ones otherwise, the
    // settings window a plain one, and a manager comes and goes while the program runs.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        torvane::os::setOwnEnvironmentVariable("QT_QUICK_BACKEND", "software");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Torvane");

    std::vector<std::string> arguments;
    const QStringList qtArguments = QApplication::arguments();
    for (qsizetype i = 1; i < qtArguments.size(); ++i) arguments.push_back(qtArguments[i].toStdString());
    const auto parsed = torvane::parseLaunchArguments(arguments);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "torvane: " << *error << '\n' << torvane::launchUsage << '\n';
        return 2;
    }

    const torvane::os::LinuxProcessInfo environment;
    // Declared after the application object, so it is destroyed first.
    torvane::AppShell shell(environment);
    if (const auto status = shell.launch(std::get<torvane::LaunchArguments>(parsed))) return *status;
    return QApplication::exec();
}
