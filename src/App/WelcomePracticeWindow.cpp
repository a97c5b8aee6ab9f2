/*
 * Looks up the program's own focused window afresh on each call, by refreshing the catalog of
 * running apps and matching the process identifier, so no window is kept between calls. The
 * queries and the move all go through that lookup and give false, nothing or no move when it finds
 * no window.
 */
#include "App/WelcomePracticeWindow.hpp"

#include "App/AppWindowCoordinator.hpp"
#include "OS/CurrentApplication.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"
#include "Platform/Applications/ApplicationCatalog.hpp"

namespace torvane {

std::optional<WelcomePracticeWindow::FrontWindow> WelcomePracticeWindow::ownFocusedWindow() {
    services_.catalog.refreshRunningApps();
    const auto own = services_.currentApplication.processIdentifier();
    for (const auto& app : services_.catalog.runningApps()) {
        if (app.processIdentifier != own) continue;
        auto window = services_.windows.focusedWindow(app, false);
        if (!window) return std::nullopt;
        return FrontWindow{app, std::move(*window)};
    }
    return std::nullopt;
}

bool WelcomePracticeWindow::isKey() {
    const auto front = ownFocusedWindow();
    return front && front->app.isActive;
}

std::optional<Rect> WelcomePracticeWindow::frame() {
    const auto front = ownFocusedWindow();
    if (!front) return std::nullopt;
    return services_.windows.currentFrame(front->window);
}

void WelcomePracticeWindow::putBack(const Rect& frame) {
    // The raise below does not depend on this step: it runs even when no focused window was found
    // or the move did not succeed.
    if (const auto front = ownFocusedWindow()) static_cast<void>(services_.windows.setFrame(frame, front->window));
    services_.windowCoordinator.bringSettingsWindowToFront();
}

}  // namespace torvane
