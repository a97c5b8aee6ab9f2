#pragma once

#include <functional>

#include "Foundation/Geometry.hpp"

namespace torvane::os {

// One borderless panel of the program's own (an overlay, a notice, a flash): it floats above
// normal windows on every Space, never takes focus and is ordered front without activating the
// program. What it shows is given when it is made. Main thread.
class Panel {
public:
    virtual ~Panel() = default;

    // The frame in screen space (origin at the bottom left of the primary screen, y up).
    virtual Rect frame() const = 0;
    // Moves or resizes the panel at once and redraws it.
    virtual void setFrame(const Rect& frame) = 0;
    // The whole panel's opacity, 0 to 1, set at once.
    virtual double alpha() const = 0;
    virtual void setAlpha(double alpha) = 0;
    // Puts the panel on screen in front of other windows, whichever app is active.
    virtual void orderFront() = 0;
    virtual bool isVisible() const = 0;
    // Takes the panel off screen for good; closing a closed panel does nothing.
    virtual void close() = 0;
    // Fades the shown content to transparent over `seconds`, then calls `completion` on the main
    // thread (at once when the panel is closed).
    virtual void fadeOutContent(double seconds, std::function<void()> completion) = 0;
};

}  // namespace torvane::os
