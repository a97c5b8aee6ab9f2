#pragma once

#include <optional>
#include <vector>

#include "Features/Layout/LayoutPlacementNode.hpp"
#include "Features/Layout/LayoutPlacementRegion.hpp"
#include "Foundation/Geometry.hpp"

namespace torvane {

// Region frames on a screen. Every distinct region edge of the tree becomes one grid line per
// axis; the segments between grid lines share the available length less one gap per inner line,
// so regions that share an edge in the tree share a grid line on screen and exactly one gap lies
// between any two neighbours, however the tree nests.

// The screen frames of the unit frames inside `available`, `gap` points apart; entry i belongs to
// unit frame i and is absent when that frame covers no segment. All absent when an axis has no
// length in the unit square.
std::vector<std::optional<Rect>> gappedRegionFrames(const std::vector<Rect>& unitFrames, const Rect& available,
                                                    double gap);
// The values clamped to [0, 1], each dropped when within the unit tolerance of one kept before it,
// ascending.
std::vector<double> distinctUnitEdges(const std::vector<double>& values);
// The lengths between consecutive edges, never negative.
std::vector<double> unitSegmentFractions(const std::vector<double>& edges);
// The segments' lengths on an axis of `length` points with `gap` between neighbours; empty when the
// fractions have no positive sum.
std::vector<double> gappedSegmentLengths(const std::vector<double>& fractions, double length, double gap);

// Each leaf with its own frame rounded to whole points; leaves without a frame are left out.
std::vector<LayoutPlacementRegion> layoutPlacementRegions(const std::vector<LayoutPlacementTreeRegion>& leaves,
                                                          const std::vector<std::optional<Rect>>& frames,
                                                          const LayoutRegionIDSet& selectedRegionIDs);
// The union of the frames marked selected; none when no region is.
std::optional<Rect> selectedRegionsBounds(const std::vector<LayoutPlacementRegion>& regions);

}  // namespace torvane
