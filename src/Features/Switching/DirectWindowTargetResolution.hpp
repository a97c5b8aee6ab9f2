#pragma once

#include <optional>

#include "Platform/Accessibility/SelectedWindow.hpp"

namespace torvane {

// The window a command acts on, or why there is none.
struct DirectWindowTargetResolution {
    enum class Kind { target, missingAccessibility, appNotRunning, noWindow };

    Kind kind = Kind::noWindow;
    // Present exactly for `target`.
    std::optional<SelectedWindow> window;

    static DirectWindowTargetResolution found(SelectedWindow selected) { return {Kind::target, std::move(selected)}; }
    static DirectWindowTargetResolution failure(Kind kind) { return {kind, std::nullopt}; }

    bool operator==(const DirectWindowTargetResolution&) const = default;
};

}  // namespace torvane
