/*
 * Keeps at most one tiny window of the program's own open and focused, remembering its id from
 * show until hide or destruction.
 */
#include "Features/Regression/RegressionHostedFocusAnchor.hpp"

#include <utility>

#include "OS/CurrentApplication.hpp"
#include "OS/HostedWindows.hpp"

namespace torvane {

RegressionHostedFocusAnchor::RegressionHostedFocusAnchor(os::HostedWindows& windows,
                                                         const os::CurrentApplication& application)
    : windows_(windows), application_(application) {}

RegressionHostedFocusAnchor::~RegressionHostedFocusAnchor() { hide(); }

bool RegressionHostedFocusAnchor::show() {
    const auto app = application_.processIdentifier();
    // A remembered window the desktop has no state for any more is forgotten, so that a fresh one
    // is opened below.
    if (window_ && !windows_.windowState(*window_)) window_.reset();
    if (!window_) {
        // One point square at the primary screen's corner: nothing to see, only a key window.
        window_ = windows_.openWindow(app, os::HostedWindowRequest{.title = "Torvane", .frame = Rect(0, 0, 1, 1)});
        if (!window_) return false;
    }
    return windows_.activate(app, window_);
}

void RegressionHostedFocusAnchor::hide() {
    // The id is cleared before the close, so a second hide, or the destructor after one, does
    // nothing.
    if (const auto window = std::exchange(window_, std::nullopt)) windows_.closeWindow(*window);
}

}  // namespace torvane
