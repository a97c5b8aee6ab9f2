#pragma once

#include <cstdint>
#include <vector>

#include "OS/PlatformIdentifiers.hpp"
#include "OS/X11/X11WindowProperties.hpp"

namespace torvane::os {

// The X11 desktop's Spaces are the window manager's virtual desktops, numbered from 1 (0 names no
// Space).
inline SpaceID spaceOfDesktop(std::uint32_t desktop) { return static_cast<SpaceID>(desktop) + 1; }

// The Spaces a window is on: every one for a window on all desktops.
inline std::vector<SpaceID> spacesOfWindow(const X11WindowProperties& window, std::uint32_t desktopCount) {
    std::vector<SpaceID> spaces;
    if (window.isOnAllDesktops()) {
        for (std::uint32_t desktop = 0; desktop < desktopCount; ++desktop) spaces.push_back(spaceOfDesktop(desktop));
    } else if (window.desktop) {
        spaces.push_back(spaceOfDesktop(*window.desktop));
    }
    return spaces;
}

}  // namespace torvane::os
