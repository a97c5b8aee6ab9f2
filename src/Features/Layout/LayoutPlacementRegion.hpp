#pragma once

#include <cstdint>

#include "Foundation/Geometry.hpp"

namespace torvane {

// One region of a layout as drawn and placed on a screen: its id, its gapped frame in whole points
// and whether it belongs to the selection.
struct LayoutPlacementRegion {
    std::int64_t id = 0;
    Rect frame;
    bool isSelected = false;

    bool operator==(const LayoutPlacementRegion&) const = default;
};

// Plain geometry for drawing layout previews.
struct WindowLayoutPreviewRegion {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const WindowLayoutPreviewRegion&) const = default;
};

struct WindowLayoutPreviewRange {
    double min = 0;
    double max = 0;

    bool operator==(const WindowLayoutPreviewRange&) const = default;
};

}  // namespace torvane
