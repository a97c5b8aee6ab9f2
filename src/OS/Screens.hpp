#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Geometry.hpp"
#include "Foundation/Subscription.hpp"
#include "OS/PlatformIdentifiers.hpp"

namespace torvane::os {

// One screen, in the screen space of the application framework: origin at the bottom left of the
// primary screen, y growing upwards.
struct Screen {
    DisplayID displayID = 0;
    // The display's UUID in its canonical text form.
    std::string displayUUID;
    Rect frame;
    // The frame less the menu bar and the Dock.
    Rect visibleFrame;
    // The display built into the machine (a laptop's panel).
    bool isBuiltIn = false;
    bool operator==(const Screen&) const = default;
};

// The screens and the pointer. Main thread.
class Screens {
public:
    virtual ~Screens() = default;

    // The screens in the system's order; the first is the primary screen (the one with the menu
    // bar, whose frame has its origin at (0, 0)). Empty when no display is connected.
    virtual std::vector<Screen> screens() = 0;
    // The UUID text of a display, or nothing for an unknown display.
    virtual std::optional<std::string> displayUUID(DisplayID display) = 0;
    // Where the pointer is, in screen space.
    virtual Point pointerLocation() = 0;

    // Called on the main thread after screens were added, removed or changed their geometry.
    virtual Subscription observeScreenChanges(std::function<void()> handler) = 0;
};

}  // namespace torvane::os
