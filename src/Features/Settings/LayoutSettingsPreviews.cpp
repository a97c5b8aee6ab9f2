/*
 * Computes the rectangles of two small settings pictures from the canvas size alone; nothing is
 * drawn or stored here.
 */
#include "Features/Settings/LayoutSettingsPreviews.hpp"

#include <fmt/format.h>

namespace torvane {

WindowResizeEdgeBehaviorPreview makeEdgeBehaviorPreview(WindowResizeEdgeBehavior behavior, Size canvas) {
    constexpr double inset = 8;
    const Rect screen(inset, inset, canvas.width - 2 * inset, canvas.height - 2 * inset);
    // The 0.16 above and 0.68 of height leave 0.16 below, so the window is vertically centred. A
    // 116 by 66 canvas gives a screen of 100 by 50 at (8, 8) and a window of 56 by 34 at (8, 16).
    const Rect before(screen.origin.x, screen.origin.y + 0.16 * screen.size.height, 0.56 * screen.size.width,
                      0.68 * screen.size.height);
    const double width = 0.76 * before.size.width;
    Rect after;
    switch (behavior) {
    case WindowResizeEdgeBehavior::adaptive:
        after = Rect(before.origin.x, before.origin.y, width, before.size.height);
        break;
    case WindowResizeEdgeBehavior::resizeBothDimensions: {
        const double height = 0.68 * before.size.height;
        // The left edge stays put while the height shrinks around the window's own middle.
        after = Rect(before.origin.x, before.midY() - height / 2, width, height);
        break;
    }
    case WindowResizeEdgeBehavior::ignoreEdges: {
        const double height = 0.68 * before.size.height;
        // Centred on both axes, so the left edge moves away from the screen's edge.
        after = Rect(before.midX() - width / 2, before.midY() - height / 2, width, height);
        break;
    }
    }
    return {screen, before, after};
}

WindowResizeGridPreview makeGridPreview(WindowResizeGridDensity density, Size canvas) {
    const int n = cellCount(density);
    const double cellWidth = canvas.width / n;
    const double cellHeight = canvas.height / n;
    // The window starts one cell in and ends at the canvas's middle, with two free rows above and
    // below: 16 cells per side give 7 columns and 12 rows, 8 give 3 and 4.
    const int columns = n / 2 - 1;
    const int rows = n - 4;
    return {
        .cellsPerSide = n,
        .innerLineCount = n - 1,
        .window = Rect(cellWidth, 2 * cellHeight, columns * cellWidth, rows * cellHeight),
        .windowColumns = columns,
        .windowRows = rows,
        .badgeText = fmt::format("{} \u00D7 {}", n, n),
    };
}

}  // namespace torvane
