#pragma once

#include <string>

#include "Foundation/Geometry.hpp"
#include "Settings/Layout/WindowResizeEdgeBehavior.hpp"
#include "Settings/Layout/WindowResizeGridDensity.hpp"

namespace torvane {

// The miniature pictures beside the edge behaviour and resize grid menus of the Layout page, in
// the preview's own top-left coordinates.

// A window touching the screen's left edge, before and after one Hyper minus step.
struct WindowResizeEdgeBehaviorPreview {
    // The screen area: the canvas inset by 8 points.
    Rect screen;
    Rect before;
    Rect after;

    bool operator==(const WindowResizeEdgeBehaviorPreview&) const = default;
};

WindowResizeEdgeBehaviorPreview makeEdgeBehaviorPreview(WindowResizeEdgeBehavior behavior, Size canvas);

// The step grid and a window that fills whole cells of it.
struct WindowResizeGridPreview {
    // Cells per side: 8, 16 or 24.
    int cellsPerSide = 0;
    // The inner lines each way: one fewer than the cells.
    int innerLineCount = 0;
    Rect window;
    // The window's size in cells.
    int windowColumns = 0;
    int windowRows = 0;
    // "16 × 16".
    std::string badgeText;

    bool operator==(const WindowResizeGridPreview&) const = default;
};

WindowResizeGridPreview makeGridPreview(WindowResizeGridDensity density, Size canvas);

}  // namespace torvane
