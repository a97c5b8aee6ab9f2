// Windows of the X11 desktop: lookups, elements, fresh reads and the rules of what is shown.

#include <algorithm>

#include "OS/X11/X11Desktop.hpp"

namespace torvane::os {

X11Desktop::TrackedWindow* X11Desktop::findWindow(xcb_window_t window) {
    const auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : &found->second;
}

// The element's pid and ID lead to an X window, which is then looked up in windows_, so an index
// entry whose window is no longer tracked gives null too. Application elements leave first, before
// elementID is dereferenced.
X11Desktop::TrackedWindow* X11Desktop::findWindow(const AXElement& element) {
    if (element.isApplication()) return nullptr;
    const auto found = windowsByElement_.find({element.pid, *element.elementID});
    return found == windowsByElement_.end() ? nullptr : findWindow(found->second);
}

AXElement X11Desktop::elementOf(const TrackedWindow& window) const {
    return AXElement{window.identity.pid, window.elementID};
}

X11WindowProperties X11Desktop::readWindow(xcb_window_t window, unsigned parts) {
    return windowCache_.read(window, parts);
}

const X11WindowProperties& X11Desktop::loadedWindow(xcb_window_t window, unsigned parts) {
    return windowCache_.loaded(window, parts);
}

std::vector<X11WindowProperties> X11Desktop::readWindows(std::span<const xcb_window_t> windows, unsigned parts) {
    return windowCache_.read(windows, parts);
}

// Both the hidden state and the desktop must have been read before asking. A window that names no
// desktop counts as shown: with currentDesktop_ at 2, a window on 1 is not shown, while one on 2
// or on none is, unless hidden.
bool X11Desktop::isShown(const X11WindowProperties& window) const {
    if (!window.exists || window.hidden) return false;
    return window.isOnAllDesktops() || !window.desktop || *window.desktop == currentDesktop_;
}

std::vector<xcb_window_t> X11Desktop::appWindows(ProcessID pid) const {
    const auto* app = apps_.findApp(pid);
    if (!app) return {};
    std::vector<std::pair<std::size_t, xcb_window_t>> placed;
    for (const auto window : app->windows) {
        const auto found = windows_.find(window);
        if (found == windows_.end()) continue;
        const auto kind = found->second.kind;
        if (kind == X11WindowKind::normal || kind == X11WindowKind::dialog || kind == X11WindowKind::floating) {
            placed.emplace_back(clientList_.positionOf(window), window);
        }
    }
    // Highest position in the client list first, so positions 3, 7 and 5 come out as 7, 5, 3.
    std::ranges::sort(placed, std::greater<>());
    std::vector<xcb_window_t> result;
    result.reserve(placed.size());
    for (const auto& [position, window] : placed) result.push_back(window);
    return result;
}

std::optional<xcb_window_t> X11Desktop::focusedWindowOf(ProcessID pid) {
    // The active window wins whatever its kind; the fallbacks below only consider the kinds
    // appWindows lets through.
    if (const auto* active = findWindow(activeWindow_); active && active->identity.pid == pid) return activeWindow_;
    const auto windows = appWindows(pid);
    if (windows.empty()) return std::nullopt;
    // The main window must still be among those appWindows lists, but is returned without asking
    // whether it is shown.
    if (const auto* app = apps_.findApp(pid); app && std::ranges::find(windows, app->mainWindow) != windows.end()) {
        return app->mainWindow;
    }
    // The windows are read only for this last fallback; the two answers above need no read here.
    const auto properties = readWindows(windows, X11WindowPart::desktop | X11WindowPart::state);
    for (const auto& window : properties) {
        if (isShown(window)) return window.window;
    }
    return std::nullopt;
}

}  // namespace torvane::os
