#pragma once

#include <optional>

#include "OS/PlatformIdentifiers.hpp"

namespace torvane {

namespace os {
class CurrentApplication;
class HostedWindows;
}  // namespace os

// The run's focus anchor on a desktop whose apps are records (the simulated desktop): a tiny
// window of the program's own app, the key window while a case sets up, so that the program and
// not a fixture app is in front and the replay's first key reaches the program. Made on first
// show; ordered out by closing it, so no window of the program's is left between runs. Main thread.
class RegressionHostedFocusAnchor {
public:
    RegressionHostedFocusAnchor(os::HostedWindows& windows, const os::CurrentApplication& application);
    ~RegressionHostedFocusAnchor();
    RegressionHostedFocusAnchor(const RegressionHostedFocusAnchor&) = delete;
    RegressionHostedFocusAnchor& operator=(const RegressionHostedFocusAnchor&) = delete;

    // Opens the anchor when it is not open and makes the program frontmost with it focused.
    // False when the desktop refused (the program has no app record there).
    bool show();
    // Closes the anchor; nothing when it is not open.
    void hide();
    std::optional<os::WindowID> window() const { return window_; }

private:
    os::HostedWindows& windows_;
    const os::CurrentApplication& application_;
    std::optional<os::WindowID> window_;
};

}  // namespace torvane
