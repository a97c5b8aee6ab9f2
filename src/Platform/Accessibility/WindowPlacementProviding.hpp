#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Foundation/Geometry.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"
#include "Platform/Accessibility/WindowAnimationSuppression.hpp"
#include "Platform/Accessibility/WindowSnapshot.hpp"

namespace torvane {

// The reads and writes of other apps' window frames that placing windows needs. Frames are in
// screen space (origin at the bottom left of the primary screen, y up); a window is addressed by
// its snapshot's id, and a window the provider does not track reads as nothing and takes no
// write. Main thread.
class WindowPlacementProviding {
public:
    virtual ~WindowPlacementProviding() = default;

    virtual std::optional<Rect> currentFrame(const WindowSnapshot& window) = 0;
    // Size, position and size again, with the app's window animations held off for the write;
    // true only when every write took.
    virtual bool setFrame(const Rect& frame, const WindowSnapshot& window) = 0;
    // Only the frame's origin.
    virtual bool setWindowPosition(const Rect& frame, const WindowSnapshot& window) = 0;
    virtual bool isResizable(const WindowSnapshot& window) = 0;
    // One animation-suppression lease per distinct owning app of the windows, for the length of an
    // animation; the result's `restoration` ends exactly those leases.
    virtual std::shared_ptr<WindowAnimationSuppression> suppressWindowAnimations(
        const std::vector<SelectedWindow>& windows) = 0;
};

// Minimizes (or brings back) another app's window. Main thread.
class WindowMinimizationProviding {
public:
    virtual ~WindowMinimizationProviding() = default;

    // True when the write took.
    virtual bool setMinimized(bool minimized, const WindowSnapshot& window) = 0;
};

}  // namespace torvane
