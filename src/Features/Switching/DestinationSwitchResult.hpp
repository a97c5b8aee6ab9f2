#pragma once

#include <optional>
#include <string_view>

#include "Platform/Accessibility/SelectedWindow.hpp"

namespace torvane {

// How a switch to a Finder destination ended. `focused` and `focusFailed` carry the file manager
// window that shows the folder.
struct DestinationSwitchResult {
    enum class Kind {
        // A window showing the folder got the focus.
        focused,
        // Such a window was found but focusing it failed.
        focusFailed,
        // The folder was opened, but no window showing it turned up in time.
        openedWithoutExactWindow,
        // The folder was opened; without Accessibility permission no window was looked for.
        openedWithoutAccessibility,
        // The folder cannot be resolved, does not exist, or is not a folder.
        unavailable,
        // Asking the file manager to open the folder failed.
        openFailed,
        // A newer switch or focus overtook this one while the folder opened or its window was
        // awaited: nothing was reported and the file manager was not brought forward.
        cancelled,
    };

    Kind kind = Kind::unavailable;
    std::optional<SelectedWindow> window{};

    static DestinationSwitchResult focused(SelectedWindow w) { return {Kind::focused, std::move(w)}; }
    static DestinationSwitchResult focusFailed(SelectedWindow w) { return {Kind::focusFailed, std::move(w)}; }
    static DestinationSwitchResult openedWithoutExactWindow() { return {Kind::openedWithoutExactWindow}; }
    static DestinationSwitchResult openedWithoutAccessibility() { return {Kind::openedWithoutAccessibility}; }
    static DestinationSwitchResult unavailable() { return {Kind::unavailable}; }
    static DestinationSwitchResult openFailed() { return {Kind::openFailed}; }
    static DestinationSwitchResult cancelled() { return {Kind::cancelled}; }

    bool operator==(const DestinationSwitchResult&) const = default;
};

constexpr std::string_view rawValue(DestinationSwitchResult::Kind kind) {
    using Kind = DestinationSwitchResult::Kind;
    switch (kind) {
        case Kind::focused: return "focused";
        case Kind::focusFailed: return "focusFailed";
        case Kind::openedWithoutExactWindow: return "openedWithoutExactWindow";
        case Kind::openedWithoutAccessibility: return "openedWithoutAccessibility";
        case Kind::unavailable: return "unavailable";
        case Kind::openFailed: return "openFailed";
        case Kind::cancelled: return "cancelled";
    }
    return "";
}

}  // namespace torvane
