/*
 * Works out the area the gap leaves on a display, joins the frames of chosen regions and centres a
 * window in that area.
 */
#include "Features/Layout/WindowLayoutContext.hpp"

#include <algorithm>

#include "Features/Layout/LayoutRectGeometry.hpp"

namespace torvane {

Rect WindowLayoutContext::availableFrame() const {
    const double inset = points(gap);
    // An inset of 30 on a frame 40 wide is cut to 20, which leaves a width of 0 at the middle,
    // never a negative one.
    const double dx = std::min(screenFrame.width() / 2, inset);
    const double dy = std::min(screenFrame.height() / 2, inset);
    return Rect(screenFrame.minX() + dx, screenFrame.minY() + dy, screenFrame.width() - 2 * dx,
                screenFrame.height() - 2 * dy);
}

std::optional<Rect> WindowLayoutContext::frame(const std::set<std::int64_t>& regionIDs,
                                               const std::vector<LayoutPlacementRegion>& regions) {
    std::optional<Rect> bounds;
    for (const auto& region : regions) {
        // The first match starts the union; starting from a zero rectangle could stretch it to the
        // origin.
        if (regionIDs.contains(region.id)) bounds = bounds ? united(*bounds, region.frame) : region.frame;
    }
    return bounds;
}

Rect centered(const Rect& rect, const WindowLayoutContext& context) {
    const Rect available = roundedToWholePoints(context.availableFrame());
    const Size size = scaledDownToFit({rect.width(), rect.height()}, available);
    const Rect placed(available.midX() - size.width / 2, available.midY() - size.height / 2, size.width, size.height);
    // Rounding can move an edge past the area, so the clamp comes last.
    return keptInside(roundedToWholePoints(placed), available);
}

}  // namespace torvane
