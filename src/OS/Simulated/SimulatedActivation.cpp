/*
 * Moves the front app, each app's focused and main window, and the Space a display shows, keeping
 * all of that state in the desktop records. Activating an app, focusing a window and falling back
 * after the front app hides all meet in bringForward, which picks a target window, shows its
 * Space, then changes the front app, the stacking and the focus. The setters it uses write the new
 * value first and then journal it and notify accessibility observers or the workspace. Setting the
 * front app, focus, main window or Space to its present value announces nothing.
 */
#include "OS/Simulated/SimulatedActivation.hpp"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "OS/Simulated/SimulatedAccessibility.hpp"
#include "OS/Simulated/SimulatedDesktopRecords.hpp"
#include "OS/Simulated/SimulatedWorkspace.hpp"

namespace torvane::os {

// Activation and focus ----------------------------------------------------------------------------

bool SimulatedActivation::bringForward(ProcessID pid, bool allWindows, std::optional<WindowID> preferred) {
    auto* app = records_.findApp(pid);
    // Refusal comes before any change, so a false result leaves the app hidden and the Spaces as
    // they were.
    if (!app || app->state.terminated || app->state.policy == ActivationPolicy::prohibited) return false;
    if (app->state.hidden) {
        app->state.hidden = false;
        records_.record(DesktopEventKind::unhidden, pid);
    }
    // A missing number, an erased window, another app's window and a minimized one all count as
    // unusable, so a stale preference falls through to the next choice.
    const auto usable = [&](std::optional<WindowID> number, bool mustBeShown) {
        const auto* window = number ? records_.findWindow(*number) : nullptr;
        return window && window->owner == pid && !window->state.minimized && (!mustBeShown || records_.isOnShownSpace(*window));
    };
    const auto frontUsable = [&](bool mustBeShown) -> std::optional<WindowID> {
        for (const auto number : records_.zOrder()) {
            if (usable(number, mustBeShown)) return number;
        }
        return std::nullopt;
    };
    std::optional<WindowID> target;
    // The preferred window wins even on a Space that is not shown; the main window must be on a
    // shown one. With the main window on Space 2, Space 1 shown and another window of the app
    // there, that other window is taken and no Space switches.
    if (usable(preferred, false)) {
        target = preferred;
    } else if (usable(app->mainWindow, true)) {
        target = app->mainWindow;
    } else {
        target = frontUsable(true);
        // Reached only when the app has no unminimized window on a shown Space.
        if (!target && switchesSpaceOnActivation_) {
            target = usable(app->mainWindow, false) ? app->mainWindow : frontUsable(false);
        }
    }
    if (target) showWindowSpace(records_.window(*target));
    setFrontmost(pid);
    // Stacking the whole app comes before raising the target, so the target ends up above its
    // siblings.
    if (allWindows) records_.stackInFront(pid);
    if (target) {
        records_.raise(*target);
        setFocusedWindow(*app, target);
        setMainWindow(*app, target);
        // Needed even after showWindowSpace, which returns without touching the active display
        // when the window is already shown.
        if (const auto* display = records_.displayOfWindow(records_.window(*target))) records_.setActiveDisplay(display->id);
    }
    // An app without a usable window still becomes frontmost; its focused and main windows stay as
    // they are.
    return true;
}

void SimulatedActivation::setFrontmost(ProcessID pid) {
    const auto frontmost = records_.frontmost();
    if (frontmost == pid) return;
    // The app that was active is no longer.
    if (frontmost) records_.appRecordChanged(*frontmost);
    // Set before the workspace is notified, so the record sent is built with the new front app in
    // place.
    records_.setFrontmostProcess(pid);
    records_.record(DesktopEventKind::activated, pid);
    workspace_.notify(WorkspaceNotificationName::didActivateApplication,
                      records_.runningApplicationRecord(records_.app(pid)));
}

void SimulatedActivation::setFocusedWindow(SimulatedApp& app, std::optional<WindowID> window) {
    setAppWindow(app, &SimulatedApp::focusedWindow, window, DesktopEventKind::focusedWindowChanged,
                 AXNotification::focusedWindowChanged);
}

void SimulatedActivation::setMainWindow(SimulatedApp& app, std::optional<WindowID> window) {
    setAppWindow(app, &SimulatedApp::mainWindow, window, DesktopEventKind::mainWindowChanged, AXNotification::mainWindowChanged);
}

// The member pointer selects the focused or the main window, so both follow one path. When the app
// is left with no window, the notification carries the application element instead.
void SimulatedActivation::setAppWindow(SimulatedApp& app, std::optional<WindowID> SimulatedApp::*which,
                                       std::optional<WindowID> window, DesktopEventKind kind,
                                       std::string_view notification) {
    if (app.*which == window) return;
    app.*which = window;
    records_.record(kind, app.pid, window);
    accessibility_.notify(app.pid, notification, window ? records_.windowElement(*window) : AXElement::application(app.pid));
}

void SimulatedActivation::refocusAfterLoss(SimulatedApp& app, WindowID lost) {
    std::optional<WindowID> next;
    for (const auto number : records_.zOrder()) {
        const auto& window = records_.window(number);
        // The lost window is skipped by number because closeWindow calls this while it is still in
        // the stacking order.
        if (number != lost && window.owner == app.pid && !window.state.minimized && records_.isOnShownSpace(window)) {
            next = number;
            break;
        }
    }
    // The two fields are checked separately: with focus on window 7 and main on 5, losing 7 moves
    // focus alone. With no candidate, the field is emptied.
    if (app.focusedWindow == lost) setFocusedWindow(app, next);
    if (app.mainWindow == lost) setMainWindow(app, next);
}

void SimulatedActivation::activateNextApp(std::optional<ProcessID> leaving) {
    for (const auto number : records_.zOrder()) {
        const auto& window = records_.window(number);
        const auto* owner = records_.findApp(window.owner);
        // With no leaving app given, the comparison holds for every owner and excludes none.
        if (owner && owner->pid != leaving && owner->state.policy == ActivationPolicy::regular &&
            records_.isOnScreen(window)) {
            // Only the app is passed on, so bringForward may choose its main window over the one
            // found here. If no app qualifies, the front app stays.
            bringForward(owner->pid, false, std::nullopt);
            return;
        }
    }
}

WindowID SimulatedActivation::openWindow(ProcessID pid, const WindowDescription& wanted) {
    const auto number = records_.addWindow(pid, wanted);
    auto& app = records_.app(pid);
    // This changes the app's own focused window, not which app is frontmost.
    if (wanted.focused) setFocusedWindow(app, number);
    if (wanted.main) setMainWindow(app, number);
    return number;
}

// Spaces ------------------------------------------------------------------------------------------

void SimulatedActivation::setCurrentSpace(SimulatedDisplay& display, SpaceID space) {
    // Comes before the early return, so choosing the Space already shown still makes its display
    // active.
    records_.setActiveDisplay(display.id);
    if (display.currentSpace == space) return;
    display.currentSpace = space;
    records_.changes().windowListChanged();
    records_.record(DesktopEventKind::spaceChanged, 0, std::nullopt, fmt::format("display={} space={}", display.id, space));
    workspace_.notify(WorkspaceNotificationName::activeSpaceDidChange, std::nullopt);
}

void SimulatedActivation::showWindowSpace(const SimulatedWindow& window) {
    if (window.state.allSpaces || !window.state.space || records_.isOnShownSpace(window)) return;
    if (auto* display = records_.displayOfSpace(*window.state.space)) setCurrentSpace(*display, *window.state.space);
}

// Windows -----------------------------------------------------------------------------------------

void SimulatedActivation::setMinimized(SimulatedWindow& window, bool minimized) {
    if (window.state.minimized == minimized) return;
    auto& app = records_.app(window.owner);
    window.state.minimized = minimized;
    if (minimized) {
        records_.record(DesktopEventKind::windowMinimized, app.pid, window.number);
        // The flag is already set, so the search for a replacement passes over this window.
        refocusAfterLoss(app, window.number);
        return;
    }
    records_.record(DesktopEventKind::windowUnminimized, app.pid, window.number);
    // A window comes back onto the Space being shown on its display.
    if (!window.state.allSpaces && window.state.space) {
        // A window minimized on Space 3 while its display now shows Space 4 returns on Space 4.
        if (const auto* display = records_.displayOfSpace(*window.state.space)) window.state.space = display->currentSpace;
        records_.changes().ownerWindowsChanged(app.pid);
    }
    records_.raise(window.number);
    // A background app keeps its focused and main windows when one of its windows is restored.
    if (records_.frontmost() == app.pid) {
        setFocusedWindow(app, window.number);
        setMainWindow(app, window.number);
    }
}

// As the user would -------------------------------------------------------------------------------

void SimulatedActivation::activateApp(ProcessID pid) { bringForward(records_.app(pid).pid, false, std::nullopt); }

void SimulatedActivation::focusWindow(WindowID number) {
    auto& window = records_.window(number);
    // Restoring must come first, since bringForward rejects a minimized preferred window.
    if (window.state.minimized) setMinimized(window, false);
    bringForward(window.owner, false, number);
}

void SimulatedActivation::closeWindow(WindowID number) {
    auto& app = records_.app(records_.window(number).owner);
    // Focus and main move away before the erase, so neither is left naming a window that is gone.
    refocusAfterLoss(app, number);
    records_.eraseWindow(number);
}

void SimulatedActivation::hideApp(ProcessID pid) {
    auto& app = records_.app(pid);
    if (app.state.hidden) return;
    app.state.hidden = true;
    records_.record(DesktopEventKind::hidden, pid);
    if (records_.frontmost() != pid) return;
    // The app being hidden is passed as the one leaving, so it cannot be picked and unhidden
    // again.
    activateNextApp(pid);
}

void SimulatedActivation::switchSpace(DisplayID displayID, SpaceID space) {
    auto& display = records_.display(displayID);
    if (std::ranges::find(display.spaces, space) == display.spaces.end()) {
        throw std::invalid_argument(fmt::format("Display {} has no Space {}.", displayID, space));
    }
    setCurrentSpace(display, space);
}

void SimulatedActivation::moveWindowToSpace(WindowID number, SpaceID space) {
    auto& window = records_.window(number);
    // Checked before any write, so a throw leaves the window unchanged.
    if (!records_.displayOfSpace(space)) throw std::invalid_argument(fmt::format("The simulated desktop has no Space {}.", space));
    window.state.allSpaces = false;
    window.state.display.reset();
    window.state.space = space;
    records_.changes().windowListChanged();
    records_.changes().ownerWindowsChanged(window.owner);
    auto& app = records_.app(window.owner);
    // The display does not follow the window: once out of sight, it hands focus and main to
    // another shown window of its app.
    if (!records_.isOnShownSpace(window)) refocusAfterLoss(app, number);
}

}  // namespace torvane::os
