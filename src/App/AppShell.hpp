#pragma once

#include <QDBusConnection>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/AppContainer.hpp"
#include "App/FreedesktopApplicationService.hpp"
#include "App/LaunchArguments.hpp"
#include "App/SettingsScene.hpp"
#include "App/TrayIcon.hpp"
#include "Foundation/Subscription.hpp"
#include "Foundation/Task.hpp"
#include "OS/Linux/InstanceLock.hpp"
#include "OS/Qt/QtDisplayConnectionLoss.hpp"
#include "OS/Qt/QtTerminationSignals.hpp"

class QObject;

namespace torvane {

namespace os {
class ProcessInfo;
}

struct AppShellOptions {
    // Where URLs and requests to come forward arrive; the session bus in the program.
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Whether the program lists itself as the handler of its URL scheme (off in tests).
    bool installsDesktopEntry = true;
    // Whether SIGTERM and SIGINT quit the program as Quit does (off in tests).
    bool handlesTerminationSignals = true;
};

// The application around the services: it claims the program's name on the session bus (or hands
// its URLs to the instance that holds it), builds and starts the composition root, shows the tray
// item and its menu, opens the settings window when asked, passes URLs on, and stops everything
// exactly once at quit, from the menu or a termination signal. In preview processes it builds
// nothing and only shows an empty settings window. Main thread, after the application object.
//
// One start is the program of a display: the one that holds the display's lock
// (`os::InstanceLock` at `commandInstanceLockPath`, beside its socket), taken before any socket
// or bus name is touched and kept for the program's life. A start that finds the program running
// hands its URLs over and ends: through the session bus (`FreedesktopApplicationService`, which
// also takes `xdg-open` of the variant's URL scheme) or, where the bus cannot tell, through the
// command socket (`handOverToRunningProgram`); a start without URLs asks the running program to
// open its settings window. A start that finds the lock held never claims the bus name nor becomes
// the program; while the program is still starting and answers neither way, the start says so and
// ends. It never runs as a second copy.
//
// A lost X server ends the program with status 1 and one log line: the X11 backend reports the
// loss once and the quit runs on the next turn; under Qt's xcb platform, which exits by itself
// right after its warning, the shell stops the container inside that warning
// (`QtDisplayConnectionLoss`). The tray menu is the pure `makeMenuBarItems` over a `MenuBarState`,
// drawn by `TrayIcon`.
class AppShell {
public:
    // `environment` decides preview mode and must outlive the shell.
    AppShell(const os::ProcessInfo& environment, AppShellOptions options = {});
    ~AppShell();
    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    // Launches as the arguments say. Returns the exit status when the program should end at once
    // (its URLs were handed to the running instance, or it cannot start), nothing when the event
    // loop should run.
    std::optional<int> launch(const LaunchArguments& arguments);

    bool isRunningForPreviews() const { return isRunningForPreviews_; }
    // None in preview processes and before a successful launch.
    AppContainer* container() { return container_.get(); }
    TrayIcon* trayIcon() { return trayIcon_.get(); }
    // What the tray menu shows now.
    MenuBarState menuBarState();
    // The settings window's scene, made (with the views loaded) on the first call.
    SettingsWindowScene& settingsWindowScene();
    // The same, for code that links the views in (tests).
    SettingsScene& settingsScene() { return static_cast<SettingsScene&>(settingsWindowScene()); }

    // The application's lifecycle, as the desktop drives it.
    void applicationDidFinishLaunching();
    // One of the program's windows became active (the program came to the front).
    void applicationDidBecomeActive();
    // Stops every service (once) and lets the application end.
    void applicationShouldTerminate();
    // The event loop is ending: stops the services when that has not happened yet.
    void applicationWillTerminate();
    // A batch of URLs to open, in the order given.
    void openURLs(std::vector<std::string> urls);
    // The program was started again or chosen in the launcher. Without visible windows this shows
    // the settings window at the General page. Returns whether the caller should go on as usual.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);

    // Asks the application to end: stops the services first, then quits the event loop with
    // `exitStatus`.
    void requestQuit(int exitStatus = 0);
    // The desktop went away under the program: says so in the log (once) and quits with status 1
    // through the usual stop, on the main loop. `stopNow` stops the services at once, for when the
    // process ends right after the call (Qt's own exit on a lost X server).
    void desktopLost(bool stopNow = false);

private:
    // When a program of this user already answers at the command socket: hands it the URLs and
    // returns this start's exit status. Nothing when this start is to be the program.
    std::optional<int> handOverToRunningProgram(const LaunchArguments& arguments);
    // Another start holds this display's lock: hands the URLs to the program without claiming the
    // bus name, and returns this start's exit status.
    int handOverToProgramOfThisDisplay(const LaunchArguments& arguments, const QString& busName);
    void buildTrayIcon();
    // Draws the menu and the icon's badge again from the services.
    void refreshTray();
    void handle(const MenuBarCommand& command);

    const os::ProcessInfo& environment_;
    AppShellOptions options_;
    // Held for the program's life: let go after everything declared below.
    std::optional<os::InstanceLock> instanceLock_;
    bool isRunningForPreviews_;
    std::unique_ptr<AppContainer> container_;
    std::unique_ptr<FreedesktopApplicationService> applicationService_;
    std::unique_ptr<SettingsWindowScene> settingsScene_;
    std::unique_ptr<TrayIcon> trayIcon_;
    std::unique_ptr<os::QtTerminationSignals> terminationSignals_;
    std::unique_ptr<os::QtDisplayConnectionLoss> qtDisplayConnectionLoss_;
    bool desktopLost_ = false;
    std::unique_ptr<QObject> connections_;
    // What the tray follows: profiles, health issues, the Hyper key reset, replay and updates.
    std::vector<Subscription> traySubscriptions_;
    TaskHandle<void> hyperKeyResetTask_;
};

}  // namespace torvane
