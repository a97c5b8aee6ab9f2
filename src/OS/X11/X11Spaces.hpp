#pragma once

#include <cstdint>

#include "OS/PlatformIdentifiers.hpp"
#include "OS/X11/X11WindowProperties.hpp"

namespace torvane::os {

// The X11 desktop's Spaces are the window manager's virtual desktops, numbered from 1 (0 names no
// Space).
inline SpaceID spaceOfDesktop(std::uint32_t desktop) { return static_cast<SpaceID>(desktop) + 1; }

// Hands each Space a window is on to `visit`, in order: every one for a window on all desktops,
// none for a window on no desktop. A press asks this of a window on one desktop, so no list is
// made for that one Space.
template <typename Visit>
void forEachSpaceOfWindow(const X11WindowProperties& window, std::uint32_t desktopCount, Visit&& visit) {
    if (window.isOnAllDesktops()) {
        for (std::uint32_t desktop = 0; desktop < desktopCount; ++desktop) visit(spaceOfDesktop(desktop));
    } else if (window.desktop) {
        visit(spaceOfDesktop(*window.desktop));
    }
}

}  // namespace torvane::os
