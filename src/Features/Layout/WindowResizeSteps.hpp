#pragma once

#include <optional>
#include <utility>

namespace torvane {

// Resize steps on one axis of an invisible grid: the axis range [min, max] is divided into n
// equal cells and a span runs from cell boundary s to boundary e. Inner grid lines leave half a gap
// on either side, so windows on neighbouring spans are one gap apart; the outermost lines are the
// range's ends. A span is usable only when it is at least one point long.

struct GridSpan {
    int start = 0;
    int end = 0;

    bool operator==(const GridSpan&) const = default;
};

// The usable span nearest (least squared distance of both ends) to the extent [start, end]; a
// pinned end stays on the range's end. Ties keep the smaller start, then the smaller end.
std::optional<GridSpan> nearestGridSpan(bool pinStart, bool pinEnd, int cellCount, double start, double end,
                                        double min, double max, double gap);

// The extent after up to n steps (positive grows, negative shrinks) from the nearest grid span:
// a pinned end stays, free ends move together; stepping stops at the first impossible step. An
// extent that cannot be snapped comes back unchanged.
std::pair<double, double> steppedResizeSpan(bool pinStart, bool pinEnd, int steps, int cellCount, double start,
                                            double end, double min, double max, double gap);

}  // namespace torvane
