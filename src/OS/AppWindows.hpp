#pragma once

#include <string_view>

namespace torvane::os {

// The program's own top-level windows (the settings window), found by the identifier each carries.
// Main thread.
class AppWindows {
public:
    virtual ~AppWindows() = default;

    // Whether one of the program's windows carries the identifier, shown or not.
    virtual bool containsWindow(std::string_view identifier) const = 0;
    // Whether any of the program's windows is on screen.
    virtual bool hasVisibleWindows() const = 0;
    // Shows the window, restores it when minimized, puts it in front of every other window whichever
    // app is active, and makes it the window that takes keys. False when no window carries the
    // identifier.
    virtual bool bringToFront(std::string_view identifier) = 0;
};

}  // namespace torvane::os
