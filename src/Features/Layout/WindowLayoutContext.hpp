#pragma once

#include <optional>
#include <set>
#include <vector>

#include "Features/Layout/LayoutPlacementRegion.hpp"
#include "Foundation/Geometry.hpp"
#include "Settings/Layout/WindowLayoutGap.hpp"
#include "Settings/Layout/WindowResizeEdgeBehavior.hpp"
#include "Settings/Layout/WindowResizeGridDensity.hpp"

namespace torvane {

// Where windows are laid out: a display's layout rectangle (screen space, y up) and the gap kept
// around and between windows on it.
struct WindowLayoutContext {
    Rect screenFrame;
    WindowLayoutGap gap = WindowLayoutGap::none;

    bool operator==(const WindowLayoutContext&) const = default;

    // The screen frame inset by the gap on every side; a gap wider than half the display collapses
    // the area to its centre line instead of turning it inside out.
    Rect availableFrame() const;

    // The screen frames of a tree's leaves (their unit frames, in tree order), with one gap between
    // neighbours and one around the edge. Entry i belongs to unit frame i; it is absent when the
    // unit frame collapsed into a neighbour's edge (narrower than the unit tolerance), so callers
    // pair frames with their own leaves and never with a neighbour's (LayoutRegionFrames.cpp).
    std::vector<std::optional<Rect>> regionFrames(const std::vector<Rect>& unitFrames) const;

    // The union of the frames of the listed regions with those ids, in list order; none when no
    // region has one of them.
    static std::optional<Rect> frame(const std::set<std::int64_t>& regionIDs,
                                     const std::vector<LayoutPlacementRegion>& regions);

    // The frame a window gets after `steps` grid steps (positive grows, negative shrinks) from
    // `reference`, edges against the screen's edge pinned as `edgeBehavior` says; in whole points
    // (WindowResizeSteps.cpp).
    Rect resizedFrame(const Rect& reference, WindowResizeGridDensity density, WindowResizeEdgeBehavior edgeBehavior,
                      int steps) const;
};

// A frame of `rect`'s size, scaled down to fit when needed, centred in the context's available
// frame and kept inside it, in whole points.
Rect centered(const Rect& rect, const WindowLayoutContext& context);

}  // namespace torvane
