#pragma once

#include <optional>
#include <string>

#include "Foundation/Geometry.hpp"

namespace torvane {

// Within this many points in x, y, width and height a window stands where it was asked to be.
inline constexpr double windowPlacementTolerance = 12;

inline bool isWithinPlacementTolerance(const Rect& frame, const Rect& other) {
    return frame.isApproximatelyEqual(other, windowPlacementTolerance);
}

// A frame of `size` for a window whose frame changes from `reference` to `target`: against the
// edge the target shares with the reference (the left or bottom one first, within a point),
// centred on the reference along an axis where it shares neither; in whole points, then moved
// (not resized) inside `available`. So a size change grows or shrinks away from the edge it keeps.
Rect anchoredFrame(const Rect& target, const Rect& reference, Size size, const Rect& available);

// The frame a window that keeps its own size (`observed`) can take inside `requested`: against
// the edge of `requested` that lies on an edge of `bounds` (within 12 points), centred in the
// requested span when it lies on both or neither. None when the window is larger than the
// requested area in either direction, or the frame would leave the requested area or the bounds.
std::optional<Rect> edgeAlignedFallbackFrame(const Rect& observed, const Rect& requested, const Rect& bounds);

// "(x,y,width,height)" in whole points, halves away from zero, for log lines.
std::string placementLogDescription(const Rect& frame);

}  // namespace torvane
