/*
 * Collects a desktop description step by step and turns it into a simulated desktop. The adding
 * calls fill a fresh display, app or window entry, append it to the one description the builder
 * holds and return the builder for chaining. Window steps and adjusting steps find their target
 * through `lastApp`, so an app must come before them. `build` passes the finished description on
 * with a clock and an executor.
 */
#include "OS/Simulated/DesktopBuilder.hpp"

#include <stdexcept>

namespace torvane::os {

DesktopBuilder& DesktopBuilder::display(const Rect& bounds, std::vector<SpaceID> spaces,
                                        std::optional<SpaceID> currentSpace) {
    DisplayDescription display;
    display.bounds = bounds;
    display.spaces = std::move(spaces);
    display.currentSpace = currentSpace;
    description_.displays.push_back(std::move(display));
    return *this;
}

DesktopBuilder& DesktopBuilder::app(std::string name, std::optional<std::string> bundleIdentifier,
                                    std::optional<ProcessID> pid) {
    AppDescription app;
    app.name = std::move(name);
    app.bundleIdentifier = std::move(bundleIdentifier);
    app.pid = pid;
    description_.apps.push_back(std::move(app));
    return *this;
}

// Clearing `running` sets this entry apart from one made by `app`, which leaves that field at its
// default.
DesktopBuilder& DesktopBuilder::installedApp(std::string name, std::string bundleIdentifier, std::string location) {
    AppDescription app;
    app.name = std::move(name);
    app.bundleIdentifier = std::move(bundleIdentifier);
    app.location = std::move(location);
    app.running = false;
    description_.apps.push_back(std::move(app));
    return *this;
}

DesktopBuilder& DesktopBuilder::window(std::string title, const Rect& frame, std::optional<SpaceID> space) {
    WindowDescription window;
    window.title = std::move(title);
    window.frame = frame;
    window.space = space;
    lastApp().windows.push_back(std::move(window));
    return *this;
}

DesktopBuilder& DesktopBuilder::withApp(const std::function<void(AppDescription&)>& change) {
    change(lastApp());
    return *this;
}

// Looks only at the last app: after one app with a window and then a second app without one, this
// throws instead of reaching back.
DesktopBuilder& DesktopBuilder::withWindow(const std::function<void(WindowDescription&)>& change) {
    auto& windows = lastApp().windows;
    if (windows.empty()) throw std::logic_error("DesktopBuilder::withWindow needs a window first.");
    change(windows.back());
    return *this;
}

DesktopBuilder& DesktopBuilder::frontmost(std::string nameOrPid) {
    description_.frontmost = std::move(nameOrPid);
    return *this;
}

DesktopBuilder& DesktopBuilder::with(const std::function<void(DesktopDescription&)>& change) {
    change(description_);
    return *this;
}

std::unique_ptr<SimulatedDesktop> DesktopBuilder::build(Clock& clock, MainExecutor& executor) const {
    return std::make_unique<SimulatedDesktop>(clock, executor, description_);
}

// The reference points into the `apps` vector, so it holds only until the next app is added;
// callers use it within one call.
AppDescription& DesktopBuilder::lastApp() {
    if (description_.apps.empty()) throw std::logic_error("DesktopBuilder needs an app first.");
    return description_.apps.back();
}

}  // namespace torvane::os
