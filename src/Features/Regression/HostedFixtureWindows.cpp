/*
 * Plays a fixture app's windows on a desktop that keeps them itself: `prepare` replaces the open
 * windows with the requested set, and `state` reads them back. Both share `opened_`, which ties
 * the request's window ids to the desktop's numbers, and `lastKeyWindowID_`, the window last known
 * as key. `state` is no pure read, as it drops windows that have gone and updates the remembered
 * key window.
 */
#include "Features/Regression/HostedFixtureWindows.hpp"

#include <algorithm>
#include <stdexcept>

#include "OS/Screens.hpp"

namespace torvane {

namespace {

Rect hostedFrame(const FixtureIPCRect& payload) { return Rect(payload.x, payload.y, payload.width, payload.height); }

FixtureIPCRect hostedPayload(const Rect& rect) {
    return FixtureIPCRect{rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
}

// Used for the screen list and for each window's `screenID`, so the two can be matched; display 1
// is "display-1" in both.
std::string hostedScreenID(os::DisplayID display) { return "display-" + std::to_string(display); }

}  // namespace

HostedFixtureWindows::HostedFixtureWindows(os::HostedWindows& windows, os::Screens& screens, os::ProcessID app)
    : windows_(windows), screens_(screens), app_(app) {}

void HostedFixtureWindows::closeAll() {
    for (const auto& window : opened_) windows_.closeWindow(window.number);
    opened_.clear();
    // Forgotten with the windows, so that an id of the previous preparation cannot show up in the
    // next state.
    lastKeyWindowID_.reset();
}

void HostedFixtureWindows::prepare(const FixtureIPCPreparation& preparation) {
    closeAll();
    for (const auto& request : preparation.windows) {
        // A desktop of records has no window that is open but never shown.
        if (!request.visible) throw std::runtime_error("Window " + request.id + " cannot be hidden on this desktop.");
        const auto number = windows_.openWindow(
            app_, os::HostedWindowRequest{.title = request.title.value_or(request.id),
                                          .frame = request.frame ? std::optional(hostedFrame(*request.frame)) : std::nullopt,
                                          .minimized = request.minimized});
        if (!number) throw std::runtime_error("The fixture app is not running, so window " + request.id + " cannot open.");
        // Recorded as soon as it is open: if a later window throws, the next `prepare` still finds
        // this one and closes it.
        opened_.push_back({.id = request.id, .title = request.title.value_or(request.id), .number = *number});
    }
    // Stays at the end when no focused id is given or none of the opened windows has it;
    // activation then names no window.
    const auto focused = std::ranges::find_if(opened_, [&](const Window& window) {
        return preparation.focusedWindowID && window.id == *preparation.focusedWindowID;
    });
    // Remembered even without activation, so `state` can report a key window while the app is in
    // the background.
    if (focused != opened_.end()) lastKeyWindowID_ = focused->id;
    if (!preparation.activateApplication) return;
    const auto target = focused != opened_.end() ? std::optional(focused->number) : std::nullopt;
    if (!windows_.activate(app_, target)) throw std::runtime_error("The desktop did not activate the fixture app.");
}

FixtureAppState HostedFixtureWindows::state() {
    FixtureAppState state;
    for (const auto& screen : screens_.screens()) {
        state.screens.push_back({.id = hostedScreenID(screen.displayID),
                                 .frame = hostedPayload(screen.frame),
                                 .visibleFrame = hostedPayload(screen.visibleFrame),
                                 .backingScaleFactor = 1});
    }
    // Must run before the loop below, which dereferences each window's state without testing it.
    std::erase_if(opened_, [&](const Window& window) { return !windows_.windowState(window.number); });
    state.active = windows_.frontmostApp() == app_;
    const auto focused = windows_.focusedWindow(app_);
    for (const auto& window : opened_) {
        const auto shown = windows_.windowState(window.number);
        state.windows.push_back({.id = window.id,
                                 .title = window.title,
                                 .frame = hostedPayload(shown->frame),
                                 .minimized = shown->minimized,
                                 .visible = shown->onScreen,
                                 .screenID = hostedScreenID(shown->display)});
        if (focused == window.number) lastKeyWindowID_ = window.id;
    }
    // When no window of the app is focused, the last key window is kept, but only while it is
    // still open.
    if (lastKeyWindowID_ && std::ranges::none_of(opened_, [&](const Window& window) { return window.id == *lastKeyWindowID_; })) {
        lastKeyWindowID_.reset();
    }
    state.keyWindowID = lastKeyWindowID_;
    return state;
}

}  // namespace torvane
