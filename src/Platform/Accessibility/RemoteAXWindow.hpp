#pragma once

#include <cstdint>

#include "OS/AXElement.hpp"
#include "OS/PlatformIdentifiers.hpp"

namespace torvane {

// A window reached through an element made from a remote token: how the program reaches windows
// on Spaces that are not shown, which the app's window list leaves out.
struct RemoteAXWindow {
    os::AXElement element;
    // Never 0.
    os::WindowID windowID = 0;
    // The element id that was put into the token.
    std::uint64_t elementID = 0;

    bool operator==(const RemoteAXWindow&) const = default;
};

}  // namespace torvane
