/*
 * Plays the part of apps that launch, open documents and are reopened, by changing the shared
 * desktop records and asking the activation object for windows and focus. The refusals are only
 * stored and looked up here: launch, openDocumentWindow and openWindowOnReopen do not consult
 * them, so a caller must ask first. The same holds for the launch delay. A reopened window's
 * delay, by contrast, is applied here through the deferred work.
 */
#include <algorithm>

#include <fmt/format.h>

#include "OS/Simulated/SimulatedLaunches.hpp"

#include "OS/Simulated/SimulatedActivation.hpp"
#include "OS/Simulated/SimulatedApplicationFolders.hpp"
#include "OS/Simulated/SimulatedDeferredWork.hpp"
#include "OS/Simulated/SimulatedDesktopRecords.hpp"
#include "OS/Simulated/SimulatedWindowFrames.hpp"
#include "OS/Simulated/SimulatedWorkspace.hpp"

namespace torvane::os {

namespace {

// The last path component of a URL, without a trailing slash: the title of a document window.
std::string documentTitle(std::string_view url) {
    std::string path(url);
    if (const auto scheme = path.find("://"); scheme != std::string::npos) path = path.substr(scheme + 3);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void SimulatedLaunches::refuseLaunch(std::string_view location, WorkspaceError error) {
    // The location is normalized on the way in, while launchRefusal looks up its argument as
    // given, so callers there must pass normalized text. A second refusal for the same location
    // replaces the first.
    launchRefusals_[normalizedPathText(location)] = std::move(error);
}

void SimulatedLaunches::refuseOpenURLs(std::string_view applicationLocation, WorkspaceError error) {
    openRefusals_[normalizedPathText(applicationLocation)] = std::move(error);
}

std::optional<WorkspaceError> SimulatedLaunches::launchRefusal(const std::string& location) const {
    const auto found = launchRefusals_.find(location);
    if (found == launchRefusals_.end()) return std::nullopt;
    return found->second;
}

std::optional<WorkspaceError> SimulatedLaunches::openRefusal(const std::string& applicationLocation) const {
    const auto found = openRefusals_.find(applicationLocation);
    if (found == openRefusals_.end()) return std::nullopt;
    return found->second;
}

bool SimulatedLaunches::refusesURL(std::string_view url) const {
    // Prefixes are compared exactly, letter case included, and an empty prefix matches every URL.
    return std::ranges::any_of(refusedURLPrefixes_, [&](const std::string& prefix) { return url.starts_with(prefix); });
}

WindowDescription SimulatedLaunches::placedWhereTheUserWorks(WindowDescription window) const {
    // A window whose frame lies on no display opens on the Space shown where the user works.
    const auto activeDisplay = records_.activeDisplay();
    // A window with a Space of its own, or one on all Spaces, keeps that choice. The frame's
    // midpoint decides for the rest, so a window with just a corner on a display counts as off it.
    if (!window.space && !window.allSpaces && activeDisplay) {
        if (const auto* display = records_.displayAt(Point{window.frame.midX(), window.frame.midY()}); !display) {
            window.space = records_.currentSpace(*activeDisplay);
        }
    }
    return window;
}

ProcessID SimulatedLaunches::launch(const AppDescription& bundle, bool activates) {
    // The bundle describes the installed app, so its copy drops any pid and windows and gets its
    // windows from launchWindows instead.
    AppDescription wanted = bundle;
    wanted.running = true;
    wanted.pid.reset();
    wanted.windows.clear();
    for (auto window : bundle.launchWindows) wanted.windows.push_back(placedWhereTheUserWorks(std::move(window)));
    // The bundle is installed already: the app only starts running.
    const auto pid = records_.addApp(wanted);
    // A new app's windows open in front of everything else.
    records_.stackInFront(pid);
    records_.record(DesktopEventKind::launched, pid, std::nullopt, wanted.location.value_or(""));
    workspace_.notify(WorkspaceNotificationName::didLaunchApplication, records_.runningApplicationRecord(records_.app(pid)));
    // Without activation the new windows are still stacked in front, but the app is not brought
    // forward.
    if (activates) activation_.bringForward(pid, false, std::nullopt);
    return pid;
}

std::optional<WindowID> SimulatedLaunches::openDocumentWindow(ProcessID pid, const std::string& url) {
    auto& app = records_.app(pid);
    for (const auto number : records_.zOrder()) {
        const auto& window = records_.window(number);
        // The document is matched by its exact text, so another spelling of the same URL opens a
        // second window. A match is returned as it is, neither raised nor focused here.
        if (window.owner == pid && window.state.document == url) return number;
    }
    // A new document window cascades from the app's front window.
    Rect frame(100, 100, 800, 600);
    const auto& existing = records_.appZOrder(pid);
    const auto activeDisplay = records_.activeDisplay();
    if (!existing.empty()) {
        // A front window at (100, 100) puts the new one at (122, 122), with the same size.
        frame = frames_.currentFrame(records_.window(existing.front()));
        frame.origin.x += 22;
        frame.origin.y += 22;
    } else if (activeDisplay) {
        for (const auto& display : records_.displays()) {
            if (display.id == *activeDisplay) {
                frame.origin = Point{display.visibleBounds.origin.x + 100, display.visibleBounds.origin.y + 100};
            }
        }
    }
    WindowDescription wanted;
    wanted.title = documentTitle(url);
    wanted.document = url;
    wanted.documentIsURL = true;
    wanted.frame = frame;
    if (activeDisplay && !records_.displayAt(Point{frame.midX(), frame.midY()})) wanted.space = records_.currentSpace(*activeDisplay);
    const auto number = activation_.openWindow(app.pid, wanted);
    // An app in the background gets the window without a change of its focused or main window.
    if (records_.frontmost() == pid) {
        activation_.setFocusedWindow(app, number);
        activation_.setMainWindow(app, number);
    }
    return number;
}

void SimulatedLaunches::openWindowOnReopen(ProcessID pid, const AppDescription& bundle) {
    const auto& windows = records_.appZOrder(pid);
    const bool showsWindow =
        std::ranges::any_of(windows, [&](WindowID number) { return !records_.window(number).state.minimized; });
    // One window that is not minimized is enough to open nothing; minimized ones stay minimized.
    if (showsWindow) return;
    WindowDescription wanted;
    if (!bundle.launchWindows.empty()) {
        wanted = bundle.launchWindows.front();
    } else {
        wanted.title = records_.app(pid).state.name.value_or("Untitled");
        wanted.frame = Rect(100, 100, 800, 600);
    }
    // The work may run after this call has returned, so it holds the pid and its own copy of the
    // description, and looks the app up again in case it has quit meanwhile.
    auto open = [this, pid, wanted = placedWhereTheUserWorks(std::move(wanted))] {
        auto* app = records_.findApp(pid);
        if (!app || app->state.terminated) return;
        const auto number = activation_.openWindow(pid, wanted);
        records_.record(DesktopEventKind::windowOpened, pid, number);
        if (records_.frontmost() == pid) {
            activation_.setFocusedWindow(*app, number);
            activation_.setMainWindow(*app, number);
        }
    };
    if (reopenWindowDelay_ <= Duration::zero()) {
        open();
        return;
    }
    later_.after(reopenWindowDelay_, std::move(open));
}

}  // namespace torvane::os
