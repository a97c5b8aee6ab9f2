// Launching apps and opening documents on the simulated desktop.

#include <algorithm>

#include <fmt/format.h>

#include "OS/Simulated/SimulatedDesktop.hpp"

namespace torvane::os {

namespace {

// The last path component of a URL, without a trailing slash: the title of a document window.
std::string documentTitle(std::string_view url) {
    std::string path(url);
    if (const auto scheme = path.find("://"); scheme != std::string::npos) path = path.substr(scheme + 3);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const auto slash = path.find_last_of('/');
    // Without a slash the whole rest is the title; a lone "/" gives an empty one.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

WindowDescription SimulatedDesktop::placedWhereTheUserWorks(WindowDescription window) const {
    // A window whose frame lies on no display opens on the Space shown where the user works.
    if (!window.space && !window.allSpaces && activeDisplay_) {
        if (const auto* display = displayAt(Point{window.frame.midX(), window.frame.midY()}); !display) {
            window.space = currentSpace(*activeDisplay_);
        }
    }
    return window;
}

// Works on a copy of the bundle's description that asks for no particular pid and takes its
// windows from launchWindows. The stacking order is settled before the journal entry and the
// notification, and activation comes last.
ProcessID SimulatedDesktop::launch(const AppDescription& bundle, bool activates) {
    AppDescription wanted = bundle;
    wanted.running = true;
    wanted.pid.reset();
    wanted.windows.clear();
    for (auto window : bundle.launchWindows) wanted.windows.push_back(placedWhereTheUserWorks(std::move(window)));
    // addApp gets a copy of its own, because wanted.location is read again below for the journal.
    const auto pid = addApp(AppDescription{wanted});
    // A new app's windows open in front of everything else.
    std::vector<WindowID> ordered = windowsOf(pid);
    for (const auto number : zOrder_) {
        // The app's own windows already head the list, and adding them again would list them
        // twice. With [1, 2, 8] and 8 new, the result is [8, 1, 2].
        if (windows_.at(number).owner != pid) ordered.push_back(number);
    }
    zOrder_ = std::move(ordered);
    zOrderChanged();
    record(DesktopEventKind::launched, pid, std::nullopt, wanted.location.value_or(""));
    notifyWorkspace(WorkspaceNotificationName::didLaunchApplication, runningApplicationRecord(requireApp(pid)));
    if (activates) bringForward(pid, false, std::nullopt);
    return pid;
}

std::optional<WindowID> SimulatedDesktop::openDocumentWindow(ProcessID pid, const std::string& url) {
    auto& app = requireApp(pid);
    for (const auto number : zOrder_) {
        const auto& window = windows_.at(number);
        // URLs are compared as plain text, and an open window is returned as it is, neither raised
        // nor unminimized here.
        if (window.owner == pid && window.state.document == url) return number;
    }
    // A new document window cascades from the app's front window.
    Rect frame(100, 100, 800, 600);
    const auto existing = windowsOf(pid);
    if (!existing.empty()) {
        frame = currentFrame(windows_.at(existing.front()));
        // A front window at (100, 100) puts the new one at (122, 122), with the same size.
        frame.origin.x += 22;
        frame.origin.y += 22;
    } else if (activeDisplay_) {
        for (const auto& display : displays_) {
            if (display.id == *activeDisplay_) {
                frame.origin = Point{display.visibleBounds.origin.x + 100, display.visibleBounds.origin.y + 100};
            }
        }
    }
    WindowDescription wanted;
    wanted.title = documentTitle(url);
    wanted.document = url;
    wanted.documentIsURL = true;
    wanted.frame = frame;
    if (activeDisplay_ && !displayAt(Point{frame.midX(), frame.midY()})) wanted.space = currentSpace(*activeDisplay_);
    const auto number = addWindow(app.pid, wanted);
    if (frontmost_ == pid) {
        setFocusedWindow(app, number);
        setMainWindow(app, number);
    }
    return number;
}

void SimulatedDesktop::openWindowOnReopen(ProcessID pid, const AppDescription& bundle) {
    const auto windows = windowsOf(pid);
    // Only minimizing counts here, so a window on another Space still prevents a new one.
    const bool showsWindow =
        std::ranges::any_of(windows, [&](WindowID number) { return !windows_.at(number).state.minimized; });
    if (showsWindow) return;
    WindowDescription wanted;
    if (!bundle.launchWindows.empty()) {
        wanted = bundle.launchWindows.front();
    } else {
        wanted.title = requireApp(pid).state.name.value_or("Untitled");
        wanted.frame = Rect(100, 100, 800, 600);
    }
    // The placement is fixed now, not when the delay ends. The app is looked up again by pid
    // inside, since it may have quit in the meantime.
    auto open = [this, pid, wanted = placedWhereTheUserWorks(std::move(wanted))] {
        auto* app = findApp(pid);
        if (!app || app->state.terminated) return;
        const auto number = addWindow(pid, wanted);
        record(DesktopEventKind::windowOpened, pid, number);
        if (frontmost_ == pid) {
            setFocusedWindow(*app, number);
            setMainWindow(*app, number);
        }
    };
    if (reopenWindowDelay_ <= Duration::zero()) {
        open();
        return;
    }
    // The clock may outlive the desktop, so the callback checks alive_ before it runs open, which
    // uses the captured this.
    clock_.scheduleAfter(reopenWindowDelay_, [alive = std::weak_ptr<int>(alive_), open = std::move(open)] {
        if (alive.lock()) open();
    });
}

}  // namespace torvane::os
