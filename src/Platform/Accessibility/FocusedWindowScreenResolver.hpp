#pragma once

#include <optional>

#include "Foundation/Geometry.hpp"
#include "OS/Accessibility.hpp"
#include "OS/Screens.hpp"

namespace torvane {

// Finds the frame of a focused window element and the screen that holds a frame, for views that
// place themselves near the focused window (the keystroke overlay). Main thread.
class FocusedWindowScreenResolver {
public:
    // Both must outlive the resolver.
    FocusedWindowScreenResolver(os::Accessibility& accessibility, os::Screens& screens)
        : accessibility_(accessibility), screens_(screens) {}

    // In screen space; nothing when the element's position or size cannot be read.
    std::optional<Rect> focusedWindowFrame(const os::AXElement& window);
    // The screen holding the frame's midpoint, else the one it overlaps most; nothing without screens.
    std::optional<os::Screen> screen(const Rect& frame);

private:
    os::Accessibility& accessibility_;
    os::Screens& screens_;
};

}  // namespace torvane
