#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Features/Layout/LayoutPlacementOverlayState.hpp"
#include "Foundation/Geometry.hpp"

namespace torvane {

// How the overlay goes away: closed at once, with the hide transition of its presentation, or
// with its content faded out (Quick Layout handing over to Tidy Up).
enum class LayoutPlacementOverlayDismissal { immediate, animated, fade };

constexpr std::string_view rawValue(LayoutPlacementOverlayDismissal dismissal) {
    switch (dismissal) {
        case LayoutPlacementOverlayDismissal::immediate: return "immediate";
        case LayoutPlacementOverlayDismissal::animated: return "animated";
        case LayoutPlacementOverlayDismissal::fade: return "fade";
    }
    return "";
}

// The Quick Layout and Layout Creator overlay and its notices, as Quick Layout, workspaces and
// switching drive them. Main thread.
class LayoutPlacementPanelPresenting {
public:
    virtual ~LayoutPlacementPanelPresenting() = default;
    // Replaces any open overlay and notice with an overlay for the state; `reveal` false keeps it
    // fully transparent until `reveal()`.
    virtual void present(const LayoutPlacementOverlayState& state, bool reveal) = 0;
    // Shows a presented, still transparent overlay with its show transition.
    virtual void reveal() = 0;
    // Shows a new overlay state (animated) and moves the panel when its frame changes.
    virtual void update(const LayoutPlacementOverlayState& state) = 0;
    // Takes the open overlay away; nothing happens when none is open.
    virtual void hide(LayoutPlacementOverlayDismissal dismissal) = 0;
    // A notice in a panel of its own, placed against a reference frame (screen space) and
    // dismissed after a while; it replaces the notice shown. `symbolName` names a system symbol;
    // `isProminent` is switching's option of the notice, which the notice draws no differently.
    virtual void showNotice(const std::string& message, const std::string& symbolName, bool isProminent,
                            const Rect& referenceFrame) = 0;
    // The overlay panel's opacity while one is open and on screen; nothing otherwise.
    virtual std::optional<double> visibleOverlayPanelAlpha() const = 0;
};

}  // namespace torvane
