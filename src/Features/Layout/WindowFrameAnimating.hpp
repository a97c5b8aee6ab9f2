#pragma once

#include <ostream>
#include <string_view>
#include <vector>

#include "Foundation/Geometry.hpp"
#include "Foundation/Task.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"

namespace torvane {

// How each step of an animation writes its frame.
class WindowFrameAnimationOperation {
public:
    // A free move: every step writes the interpolated frame as it is.
    static WindowFrameAnimationOperation frame() { return WindowFrameAnimationOperation(false, {}, {}); }
    // A size change: every step writes the interpolated size, anchored to the edges the end frame
    // shares with `referenceFrame`, kept inside `availableFrame`.
    static WindowFrameAnimationOperation resize(Rect referenceFrame, Rect availableFrame) {
        return WindowFrameAnimationOperation(true, referenceFrame, availableFrame);
    }

    bool isResize() const { return resize_; }
    const Rect& referenceFrame() const { return referenceFrame_; }
    const Rect& availableFrame() const { return availableFrame_; }

    bool operator==(const WindowFrameAnimationOperation&) const = default;

private:
    WindowFrameAnimationOperation(bool resize, Rect referenceFrame, Rect availableFrame)
        : resize_(resize), referenceFrame_(referenceFrame), availableFrame_(availableFrame) {}

    bool resize_;
    Rect referenceFrame_;
    Rect availableFrame_;
};

// One window of an animation, from its frame at progress 0 to its frame at progress 1.
struct WindowFrameAnimationItem {
    SelectedWindow target;
    Rect startFrame;
    Rect endFrame;
    WindowFrameAnimationOperation operation = WindowFrameAnimationOperation::frame();

    bool operator==(const WindowFrameAnimationItem&) const = default;
};

// How an animation ended. Frames written before a cancellation or a failure stay as they are.
enum class WindowFrameAnimationResult {
    completed,  // every step written
    cancelled,  // the task was cancelled during the animation
    failed,     // a frame write was refused
};

constexpr std::string_view rawValue(WindowFrameAnimationResult result) {
    switch (result) {
    case WindowFrameAnimationResult::completed: return "completed";
    case WindowFrameAnimationResult::cancelled: return "cancelled";
    case WindowFrameAnimationResult::failed: return "failed";
    }
    return "completed";
}

inline std::ostream& operator<<(std::ostream& stream, WindowFrameAnimationResult result) {
    return stream << rawValue(result);
}

// Walks windows from their start to their end frames over a duration, writing each step. Runs
// inside the caller's task, on the main thread, which it leaves only in its sleeps.
class WindowFrameAnimating {
public:
    virtual ~WindowFrameAnimating() = default;

    // `duration` in seconds; zero, less or not a number writes the end frames at once.
    virtual Task<WindowFrameAnimationResult> animate(std::vector<WindowFrameAnimationItem> items, double duration) = 0;
};

}  // namespace torvane
