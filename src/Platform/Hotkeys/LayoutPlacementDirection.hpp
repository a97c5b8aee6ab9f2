#pragma once

#include <string_view>

namespace torvane {

// A direction in which the selected region of a layout moves, grows or combines.
enum class LayoutPlacementDirection { left, right, up, down };

constexpr std::string_view rawValue(LayoutPlacementDirection direction) {
    switch (direction) {
        case LayoutPlacementDirection::left: return "left";
        case LayoutPlacementDirection::right: return "right";
        case LayoutPlacementDirection::up: return "up";
        case LayoutPlacementDirection::down: return "down";
    }
    return "";
}

}  // namespace torvane
