#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Platform/Hotkeys/LayoutPlacementDirection.hpp"
#include "Platform/Hotkeys/QuickLayoutControl.hpp"

namespace torvane {

// One step of a placement recipe given by a command: move or combine the selected region in a
// direction, or make it smaller or larger.
struct DirectWindowPlacementStep {
    enum class Kind { move, combine, adjust };

    Kind kind = Kind::move;
    LayoutPlacementDirection direction = LayoutPlacementDirection::left;
    QuickLayoutSizeAdjustment adjustment = QuickLayoutSizeAdjustment::smaller;

    static DirectWindowPlacementStep move(LayoutPlacementDirection d) { return {Kind::move, d}; }
    static DirectWindowPlacementStep combine(LayoutPlacementDirection d) { return {Kind::combine, d}; }
    static DirectWindowPlacementStep adjust(QuickLayoutSizeAdjustment a) {
        return {Kind::adjust, LayoutPlacementDirection::left, a};
    }

    // Steps compare by their case and the payload that case carries.
    bool operator==(const DirectWindowPlacementStep& other) const {
        if (kind != other.kind) return false;
        return kind == Kind::adjust ? adjustment == other.adjustment : direction == other.direction;
    }
};

// The window action a placement command performs. `resize` carries its adjustment and 1 to 10
// steps; `place` 1 to 8 steps, the first a move (the router checks both).
struct DirectWindowCommand {
    enum class Kind { maximize, restore, center, resize, place };

    Kind kind = Kind::maximize;
    QuickLayoutSizeAdjustment adjustment = QuickLayoutSizeAdjustment::smaller;
    int steps = 1;
    std::vector<DirectWindowPlacementStep> placementSteps{};

    static DirectWindowCommand maximize() { return {Kind::maximize}; }
    static DirectWindowCommand restore() { return {Kind::restore}; }
    static DirectWindowCommand center() { return {Kind::center}; }
    static DirectWindowCommand resize(QuickLayoutSizeAdjustment a, int count) { return {Kind::resize, a, count}; }
    static DirectWindowCommand place(std::vector<DirectWindowPlacementStep> recipe) {
        return {Kind::place, QuickLayoutSizeAdjustment::smaller, 1, std::move(recipe)};
    }

    bool operator==(const DirectWindowCommand& other) const {
        if (kind != other.kind) return false;
        if (kind == Kind::resize) return adjustment == other.adjustment && steps == other.steps;
        if (kind == Kind::place) return placementSteps == other.placementSteps;
        return true;
    }
};

// How a placement command ended.
enum class DirectWindowCommandResult {
    applied,
    // The window's frame stayed within 12 points of where it was.
    unchanged,
    accessibilityRequired,
    appNotRunning,
    windowNotFound,
    // Restore was asked for a window with no size to go back to.
    restoreUnavailable,
    // The Layout Creator is open.
    busy,
    // The desktop left the window where it was: its window manager refused the frame.
    notPlaced,
    failed,
};

constexpr std::string_view rawValue(DirectWindowCommandResult result) {
    using R = DirectWindowCommandResult;
    switch (result) {
        case R::applied: return "applied";
        case R::unchanged: return "unchanged";
        case R::accessibilityRequired: return "accessibilityRequired";
        case R::appNotRunning: return "appNotRunning";
        case R::windowNotFound: return "windowNotFound";
        case R::restoreUnavailable: return "restoreUnavailable";
        case R::busy: return "busy";
        case R::notPlaced: return "notPlaced";
        case R::failed: return "failed";
    }
    return "";
}

}  // namespace torvane
