#pragma once

#include <vector>

#include "Foundation/Uuid.hpp"
#include "Platform/Accessibility/WindowSnapshot.hpp"

namespace torvane {

// An app's windows in its remembered cycling order, and the order to remember next.
struct WindowCycleOrder {
    std::vector<Uuid> order;
    std::vector<WindowSnapshot> windows;

    bool operator==(const WindowCycleOrder&) const = default;
};

// A window keeps its place while it exists, new windows join at the end in the given order, and
// closed windows drop out. An id given twice counts once (its later snapshot is the one returned).
WindowCycleOrder orderedCycleWindows(const std::vector<Uuid>& remembered, const std::vector<WindowSnapshot>& windows);

}  // namespace torvane
