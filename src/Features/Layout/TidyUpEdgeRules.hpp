#pragma once

#include <set>
#include <vector>

#include "Features/Layout/TidyUpGeometry.hpp"
#include "Features/Layout/WindowLayoutContext.hpp"
#include "Foundation/Geometry.hpp"
#include "Foundation/Uuid.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"

namespace torvane {

// A window with the bounds it had when Tidy Up collected it.
struct FramedWindow {
    SelectedWindow target;
    Rect frame;

    bool operator==(const FramedWindow&) const = default;
};

// One edge of a window frame, in the order `nearbyEdges` aligns them.
enum class WindowEdge { minX, maxX, minY, maxY };

// The edge of one window, for clustering edges that almost line up. It points into the caller's
// list of framed windows, which outlives it, so clustering copies no window.
struct EdgeObservation {
    const FramedWindow* window = nullptr;
    WindowEdge edge = WindowEdge::minX;

    double coordinate() const;
};

// Whether the pair rules close small overlaps or even out small gaps.
enum class TidyUpEdgeAlignmentMode { tinyOverlaps, splitGaps };

// How far edges may be apart for the pair rules (24 to 64 points by gap), and how close edges must
// follow each other to cluster (the gap held to 10…18 points).
double tidyUpEdgeTolerance(WindowLayoutGap gap);
double tidyUpClusterThreshold(WindowLayoutGap gap);

// The windows not excluded, with bounds, and at least half on the screen frame, in input order.
std::vector<FramedWindow> tidyUpFramedWindows(const std::vector<SelectedWindow>& windows,
                                              const std::set<Uuid>& excludedWindowIDs, const Rect& screenFrame);
// `tinyOverlaps` or `splitGaps` over every pair in order; a window keeps its first candidate but
// still serves as a partner later.
std::vector<TidyUpCandidate> tidyUpEdgeAlignmentCandidates(const std::vector<FramedWindow>& windows,
                                                           const WindowLayoutContext& context,
                                                           TidyUpEdgeAlignmentMode mode);
// The left (or lower) window of a side-by-side (else stacked) pair resized to end exactly one gap
// before its partner, which never moves.
std::optional<TidyUpCandidate> tidyUpEdgeAlignmentCandidate(const FramedWindow& a, const FramedWindow& b,
                                                            const WindowLayoutContext& context,
                                                            TidyUpEdgeAlignmentMode mode);
// `nearbyEdges`: edges of several windows that almost line up snap to their median.
std::vector<TidyUpCandidate> tidyUpNearbyEdgeCandidates(const std::vector<SelectedWindow>& windows,
                                                        const WindowLayoutContext& context,
                                                        const std::set<Uuid>& excludedWindowIDs,
                                                        const Rect& screenFrame);
// Single-link clusters of two or more, ascending: each edge joins when it is within the threshold of
// the previous one.
std::vector<std::vector<EdgeObservation>> tidyUpEdgeClusters(std::vector<EdgeObservation> observations,
                                                             double threshold);
// The middle value (the mean of the middle two for an even count); 0 for none.
double tidyUpMedian(std::vector<double> values);

}  // namespace torvane
