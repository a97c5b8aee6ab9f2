#include "Features/Layout/FrameCarriedToDisplay.hpp"

#include <algorithm>

#include "Features/Layout/LayoutRectGeometry.hpp"

namespace torvane {

Rect frameCarriedToDisplay(const Rect& frame, const WindowLayoutContext& source, const WindowLayoutContext& target) {
    const Rect from = source.availableFrame();
    const Rect to = target.availableFrame();
    if (nearlyCovers(frame, from)) return roundedToWholePoints(to);

    const auto [width, height] = scaledDownToFit({frame.width(), frame.height()}, to);
    // Where the frame sat in the room it had to move in; centred on an axis where it had none.
    double rx = 0.5;
    if (frame.width() < from.width()) rx = (frame.minX() - from.minX()) / (from.width() - frame.width());
    double ry = 0.5;
    if (frame.height() < from.height()) ry = (frame.minY() - from.minY()) / (from.height() - frame.height());
    rx = std::clamp(rx, 0.0, 1.0);
    ry = std::clamp(ry, 0.0, 1.0);

    const Rect placed(to.minX() + rx * std::max(0.0, to.width() - width), to.minY() + ry * std::max(0.0, to.height() - height),
                      width, height);
    return roundedToWholePoints(keptInside(placed, to));
}

}  // namespace torvane
