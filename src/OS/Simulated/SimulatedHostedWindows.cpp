/*
 * Lets hosted windows be opened, closed, activated and read on the simulated desktop. It keeps no
 * window state of its own: lookups go through the desktop's records and changes through the
 * desktop's methods. Frames are flipped on the way in and out, because callers measure from the
 * bottom left and the desktop from the top left.
 */
#include "OS/Simulated/SimulatedHostedWindows.hpp"

#include "OS/Simulated/SimulatedDesktop.hpp"

namespace torvane::os {

namespace {

// Between the screen space (bottom left) and the window server's (top left): the same flip both ways.
Rect hostedFlipped(const Rect& rect, double primaryHeight) {
    // With a primary height of 900, a rectangle at y 100 and 200 high ends at 300 and comes out at
    // y 600; flipping that gives 100 again.
    return Rect(rect.origin.x, primaryHeight - rect.maxY(), rect.size.width, rect.size.height);
}

}  // namespace

double SimulatedHostedWindows::primaryHeight() const { return desktop_.records().primaryHeight(); }

std::optional<WindowID> SimulatedHostedWindows::openWindow(ProcessID app, const HostedWindowRequest& request) {
    const auto* record = desktop_.records().findApp(app);
    // A terminated app may still have a record, so finding one is not enough.
    if (!record || record->state.terminated || !record->state.running) return std::nullopt;
    WindowDescription window;
    window.title = request.title;
    window.frame = request.frame ? hostedFlipped(*request.frame, primaryHeight()) : Rect(100, 100, 800, 600);
    window.minimized = request.minimized;
    return desktop_.addWindow(app, window);
}

void SimulatedHostedWindows::closeWindow(WindowID window) {
    // An unknown number is ignored.
    if (desktop_.records().findWindow(window)) desktop_.closeWindow(window);
}

bool SimulatedHostedWindows::activate(ProcessID app, std::optional<WindowID> window) {
    if (!desktop_.records().findApp(app)) return false;
    desktop_.activateApp(app);
    if (window && desktop_.records().findWindow(*window)) desktop_.focusWindow(*window);
    // Read back from the desktop instead of assumed, since an app can refuse activation.
    return desktop_.frontmostApp() == app;
}

std::optional<HostedWindowState> SimulatedHostedWindows::windowState(WindowID number) {
    const auto* window = desktop_.records().findWindow(number);
    if (!window) return std::nullopt;
    const Rect frame = desktop_.windowFrame(number);
    const auto* display = desktop_.records().displayAt(Point(frame.midX(), frame.midY()));
    // A window whose centre lies off every display is reported on the first one; the id is 0 only
    // when there are no displays.
    if (!display && !desktop_.displays().empty()) display = &desktop_.displays().front();
    return HostedWindowState{.frame = hostedFlipped(frame, primaryHeight()),
                             .minimized = window->state.minimized,
                             .onScreen = desktop_.records().isOnScreen(*window),
                             .display = display ? display->id : 0};
}

std::optional<ProcessID> SimulatedHostedWindows::frontmostApp() { return desktop_.frontmostApp(); }

std::optional<WindowID> SimulatedHostedWindows::focusedWindow(ProcessID app) { return desktop_.focusedWindow(app); }

}  // namespace torvane::os
