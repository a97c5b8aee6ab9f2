#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Features/Layout/LayoutPlacementSelection.hpp"
#include "Features/Layout/WindowLayoutContext.hpp"
#include "Foundation/Geometry.hpp"
#include "Foundation/Uuid.hpp"
#include "Platform/Hotkeys/LayoutPlacementActionKey.hpp"
#include "Settings/SettingsEnumerations.hpp"

namespace torvane {

// The window the overlay names: its app's name (or the session's placeholder text), the app's icon
// (an opaque reference the views resolve, as `RunningAppSnapshot::icon`) and the window's identity,
// in the same space as the remembered placements' ids; none when the target has none.
struct LayoutPlacementTarget {
    std::string appName;
    std::string icon;
    std::optional<Uuid> id;

    bool operator==(const LayoutPlacementTarget&) const = default;
};

// A window already placed in the layout, with the regions it holds.
struct LayoutPlacementRememberedPlacement {
    Uuid id;
    std::string appName;
    std::string icon;
    LayoutRegionIDSet regionIDs;

    bool operator==(const LayoutPlacementRememberedPlacement&) const = default;
};

// What the Quick Layout and Layout Creator overlay draws: one snapshot per update, never changed
// by the views.
struct LayoutPlacementOverlayState {
    LayoutPlacementSelection selection;
    WindowLayoutContext context;
    LayoutPlacementTarget target;
    // The focused window the Layout Creator would put into the selected regions.
    std::optional<LayoutPlacementTarget> focusedPreviewTarget;
    std::vector<LayoutPlacementRememberedPlacement> rememberedPlacements;
    int layoutCreatorPlacedWindowCount = 0;
    bool canAdvanceToNextDisplay = false;
    bool hasStartedLayoutSelection = false;
    bool isLayoutCreatorSession = false;
    bool isWorkspaceEstablished = false;
    bool isAwaitingAppSelection = false;
    // The window frame (screen space) the preview shows instead of the selected regions.
    std::optional<Rect> preservedWindowFrame;
    bool isRestoringPreviousWindowSize = false;
    bool canRestorePreviousWindowSize = false;
    bool canAddTemporaryShortcut = false;
    QuickLayoutAppearance appearance = QuickLayoutAppearance::overlay;
    LayoutPlacementActionKey actionKey{};
    LayoutCreatorFocusBehavior layoutCreatorFocusBehavior = LayoutCreatorFocusBehavior::focusNextWindow;
    bool isWorkspaceResizePreview = false;

    bool operator==(const LayoutPlacementOverlayState&) const = default;

    // A Layout Creator session, or a session with a window placed: drawn as the card.
    bool isLayoutCreatorPresentation() const { return isLayoutCreatorSession || layoutCreatorPlacedWindowCount >= 1; }
    QuickLayoutAppearance effectiveAppearance() const {
        return isLayoutCreatorPresentation() ? QuickLayoutAppearance::compact : appearance;
    }
    // The screen frame inset by the gap, never turned inside out.
    Rect contentFrame() const { return context.availableFrame(); }
    // 1 for the full-screen board, 0.5 for the card: corner radii and line widths scale by it.
    double borderScale() const { return effectiveAppearance() == QuickLayoutAppearance::overlay ? 1.0 : 0.5; }
    // The combined selection's regions, else the selected region alone.
    LayoutRegionIDSet selectedRegionIDs() const { return selection.selectedSet(); }

    // The selection takes regions another window already holds (the focused window would replace it).
    bool selectionReplacesRememberedPlacement() const;
    // The focused window itself already holds one of the selected regions.
    bool selectionOverlapsFocusedPlacement() const;
};

// Whether the overlay is shown or being hidden; the views derive their show and hide transition from it.
enum class LayoutPlacementTransitionPhase { hidden, visible };

// How the overlay's transitions move. The views draw them; the panel controller and the content
// share them, so they are named once here.
struct LayoutPlacementAnimation {
    enum class Curve { easeOut, easeIn, spring };

    Curve curve = Curve::easeOut;
    // The duration of an eased curve, the response of a spring, in seconds.
    double duration = 0;
    double dampingFraction = 1;
    double blendDuration = 0;

    bool operator==(const LayoutPlacementAnimation&) const = default;
};

inline constexpr LayoutPlacementAnimation overlayRevealAnimation{LayoutPlacementAnimation::Curve::easeOut, 0.16, 1, 0};
inline constexpr LayoutPlacementAnimation cardRevealAnimation{LayoutPlacementAnimation::Curve::spring, 0.34, 0.58, 0.03};
inline constexpr LayoutPlacementAnimation overlayHideAnimation{LayoutPlacementAnimation::Curve::easeIn, 0.14, 1, 0};
inline constexpr LayoutPlacementAnimation cardHideAnimation{LayoutPlacementAnimation::Curve::spring, 0.22, 0.78, 0.02};
inline constexpr LayoutPlacementAnimation overlayStateAnimation{LayoutPlacementAnimation::Curve::spring, 0.14, 0.85, 0};

// The show or hide transition of a presentation.
inline LayoutPlacementAnimation revealAnimation(QuickLayoutAppearance effectiveAppearance) {
    return effectiveAppearance == QuickLayoutAppearance::overlay ? overlayRevealAnimation : cardRevealAnimation;
}
inline LayoutPlacementAnimation hideAnimation(QuickLayoutAppearance effectiveAppearance) {
    return effectiveAppearance == QuickLayoutAppearance::overlay ? overlayHideAnimation : cardHideAnimation;
}

// Where the host view puts the content for a phase: the card grows from 0.9 and rises by 18
// points as it shows; the full-screen board only fades.
struct LayoutPlacementHostTransform {
    double scale = 1;
    // Points downwards.
    double offsetY = 0;
    double opacity = 1;

    bool operator==(const LayoutPlacementHostTransform&) const = default;
};
LayoutPlacementHostTransform hostTransform(QuickLayoutAppearance effectiveAppearance, LayoutPlacementTransitionPhase phase);

// A colour with its opacity, as the palette gives it.
struct OverlayColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;

    bool operator==(const OverlayColor&) const = default;
};

// The overlay's own colours for one colour scheme; a tinted entry takes its hue from the accent.
struct LayoutPlacementOverlayPalette {
    bool isDark = false;

    OverlayColor regionFill() const;
    OverlayColor regionTint() const;
    OverlayColor regionBorder() const;
    OverlayColor occupiedRegionFill() const;
    OverlayColor occupiedRegionTint() const;
    OverlayColor occupiedRegionBorder() const;
    // The opacity of the selection highlight's fill of its accent colour.
    double selectionHighlightFillOpacity() const;
    OverlayColor rememberedBadgeBackground() const;
    OverlayColor creatorPillShadow() const;
    OverlayColor creatorPillBorder() const;
    OverlayColor instructionStripShadow() const;
    OverlayColor instructionStripBorder() const;
    OverlayColor keyCapBorder() const;
};

}  // namespace torvane
