#pragma once

#include <optional>
#include <ostream>
#include <string_view>

#include "Foundation/Geometry.hpp"

namespace torvane {

// How a placement ended. `exact` and `aligned` count as placed.
enum class WindowPlacementStatus {
    exact,        // within 12 points of the requested frame (or written and unreadable)
    aligned,      // the window kept its own size and sits at the aligned fallback frame
    rejected,     // neither; the observed frame says where the window ended
    unavailable,  // nothing could be written (no handle, a refused write, no size to change)
};

constexpr std::string_view rawValue(WindowPlacementStatus status) {
    switch (status) {
    case WindowPlacementStatus::exact: return "exact";
    case WindowPlacementStatus::aligned: return "aligned";
    case WindowPlacementStatus::rejected: return "rejected";
    case WindowPlacementStatus::unavailable: return "unavailable";
    }
    return "unavailable";
}

constexpr bool isPlaced(WindowPlacementStatus status) {
    return status == WindowPlacementStatus::exact || status == WindowPlacementStatus::aligned;
}

// What one placement did to one window.
struct WindowPlacementResult {
    // The frame asked for.
    Rect requested;
    // The frame last read back; absent when it could not be read.
    std::optional<Rect> observed;
    // The substitute frame the placement ended with when the window would not take `requested`.
    std::optional<Rect> fallback;
    WindowPlacementStatus status = WindowPlacementStatus::unavailable;
    // False only when settling gave up on a window that had not come to rest.
    bool settled = true;

    bool operator==(const WindowPlacementResult&) const = default;
};

inline std::ostream& operator<<(std::ostream& stream, WindowPlacementStatus status) { return stream << rawValue(status); }

}  // namespace torvane
