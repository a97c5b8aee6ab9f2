#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "App/AppActivationPolicy.hpp"
#include "Features/Settings/SettingsRouter.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/MainExecutor.hpp"
#include "OS/AppWindows.hpp"
#include "OS/CurrentApplication.hpp"
#include "OS/Workspace.hpp"

namespace torvane {

namespace os {
class ProcessInfo;
}

// Shows the settings window at a page and makes it the frontmost window that takes keys, also
// while the program runs as a tray item only; keeps the settings window's visibility flag in step
// with the window. It never makes a second settings window: it looks for the window by its
// identifier first and opens the scene only when there is none. Main thread.
class AppWindowCoordinator {
public:
    // The identifier the settings window carries.
    static constexpr std::string_view settingsWindowIdentifier = "Torvane.settingsWindow";
    // How long after opening the window the last attempt to bring it forward runs.
    static constexpr Duration lateFocusDelay = std::chrono::milliseconds(150);

    struct Services {
        SettingsRouter& settingsRouter;
        AppActivationPolicy& activationPolicy;
        os::AppWindows& windows;
        os::CurrentApplication& currentApplication;
        os::Workspace& workspace;
        MainExecutor& executor;
        Clock& clock;
        const os::ProcessInfo& processInfo;
    };

    // Every service must outlive the coordinator.
    explicit AppWindowCoordinator(Services services);
    ~AppWindowCoordinator();
    AppWindowCoordinator(const AppWindowCoordinator&) = delete;
    AppWindowCoordinator& operator=(const AppWindowCoordinator&) = delete;

    // Opens the settings scene (a new settings window). Until the shell sets it, opening does
    // nothing, and the first focus attempt finds no window.
    void setOpenSettingsWindow(std::function<void()> openSettingsWindow) { openSettingsWindow_ = std::move(openSettingsWindow); }

    // Selects the page (an equal selection is not written again), marks the window as shown and
    // brings it forward, opening it first when it does not exist.
    void showSettings(SettingsSection section);
    bool hasSettingsWindow() const;
    // Whether `showSettings` has a window to show: one exists, or the shell can open one.
    bool canOpenSettingsWindow() const { return static_cast<bool>(openSettingsWindow_) || hasSettingsWindow(); }
    // Restores, raises and focuses the settings window, with the program made active around it.
    void bringSettingsWindowToFront();

    // The settings window's own reports: it was put on screen, or it is about to close.
    void settingsWindowDidAppear();
    void settingsWindowWillClose();

private:
    void activateApplication();
    void scheduleSettingsWindowFocus();
    void reopenApplicationBundle();
    // Runs `work` on the next turn of the main thread, unless the coordinator is gone by then.
    void later(std::function<void(AppWindowCoordinator&)> work);

    Services services_;
    std::function<void()> openSettingsWindow_;
    std::optional<TimerId> lateFocusTimer_;
    std::shared_ptr<AppWindowCoordinator*> self_;
};

}  // namespace torvane
