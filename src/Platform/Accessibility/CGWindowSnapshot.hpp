#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Geometry.hpp"
#include "OS/PlatformIdentifiers.hpp"

namespace torvane {

// One window of the window server's list, which holds every window of every process on every
// Space. Read by the window provider when it looks beyond the Spaces being shown.
struct CGWindowSnapshot {
    os::WindowID id = 0;
    os::ProcessID ownerPID = 0;
    // As the window server gives it (empty when it gives none): whoever shows a title decides what
    // a blank one becomes.
    std::string title;
    // In the window server's space (origin at the top left of the primary display, y down).
    Rect bounds;
    std::int64_t layer = 0;
    double alpha = 1;
    bool isOnScreen = false;
    std::vector<os::SpaceID> spaceIDs;
    std::optional<os::SpaceID> activeSpaceID;
    // The entry's position in the whole list, windows of other processes included.
    std::int64_t stableSortHint = 0;

    bool operator==(const CGWindowSnapshot&) const = default;
};

}  // namespace torvane

template <>
struct std::hash<torvane::CGWindowSnapshot> {
    std::size_t operator()(const torvane::CGWindowSnapshot& window) const noexcept;
};
