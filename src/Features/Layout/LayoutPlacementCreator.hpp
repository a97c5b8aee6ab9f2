#pragma once

#include <optional>
#include <vector>
#include <string_view>

#include "Features/Layout/LayoutPlacementOverlayState.hpp"
#include "Features/Layout/LayoutPlacementSelection.hpp"
#include "Features/Layout/WindowLayoutContext.hpp"
#include "Features/Layout/WindowMaximizeRestoreStore.hpp"
#include "Features/Layout/WindowWorkspace.hpp"
#include "Foundation/Geometry.hpp"
#include "OS/Screens.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"
#include "Platform/Hotkeys/LayoutPlacementActionKey.hpp"
#include "Settings/SettingsEnumerations.hpp"

namespace torvane {

// Which overlay is showing: Quick Layout or the Layout Creator.
enum class LayoutPlacementMode { quickLayout, layoutCreator };

constexpr std::string_view rawValue(LayoutPlacementMode mode) {
    switch (mode) {
        case LayoutPlacementMode::quickLayout: return "quickLayout";
        case LayoutPlacementMode::layoutCreator: return "layoutCreator";
    }
    return "";
}

// What the placement previews for its target window. `resizedWindow` carries its step count in
// the model's `resizeStepDelta`.
enum class LayoutPlacementPreviewMode {
    resizedWindow,
    currentWindowSize,
    centeredWindow,
    workspaceResize,
    maximize,
    restorePreviousSize,
    layoutSelection,
};

constexpr std::string_view rawValue(LayoutPlacementPreviewMode mode) {
    switch (mode) {
        case LayoutPlacementPreviewMode::resizedWindow: return "resizedWindow";
        case LayoutPlacementPreviewMode::currentWindowSize: return "currentWindowSize";
        case LayoutPlacementPreviewMode::centeredWindow: return "centeredWindow";
        case LayoutPlacementPreviewMode::workspaceResize: return "workspaceResize";
        case LayoutPlacementPreviewMode::maximize: return "maximize";
        case LayoutPlacementPreviewMode::restorePreviousSize: return "restorePreviousSize";
        case LayoutPlacementPreviewMode::layoutSelection: return "layoutSelection";
    }
    return "";
}

// Whether the overlay is on screen, and whether input has arrived while it is not.
enum class LayoutPlacementPresentationPhase { hiddenAwaitingInput, hiddenWithInput, visible };

constexpr std::string_view rawValue(LayoutPlacementPresentationPhase phase) {
    switch (phase) {
        case LayoutPlacementPresentationPhase::hiddenAwaitingInput: return "hiddenAwaitingInput";
        case LayoutPlacementPresentationPhase::hiddenWithInput: return "hiddenWithInput";
        case LayoutPlacementPresentationPhase::visible: return "visible";
    }
    return "";
}

// A window already placed in the session's layout (a workspace member), with the regions it holds.
struct RecentLayoutPlacement {
    SelectedWindow target;
    LayoutRegionIDSet regionIDs;

    bool operator==(const RecentLayoutPlacement&) const = default;
};

// A new division of a workspace's regions that Quick Layout's size keys preview around one member
// (the target window's), before it is applied to every member window.
struct WorkspaceResizePreview {
    Uuid workspaceID;
    WorkspaceContext workspaceContext;
    Uuid focusedMemberID;
    LayoutRegionIDSet focusedRegionIDs;
    LayoutPlacementSnapshot snapshot;
    LayoutPlacementAxis axis = LayoutPlacementAxis::horizontal;

    bool operator==(const WorkspaceResizePreview&) const = default;
};

// The model of one Quick Layout or Layout Creator placement, as far as switching reads and writes
// it. The frames a preview mode gives the target are worked out by the layout engine when the
// placement opens; switching only picks among them.
struct LayoutPlacementCreator {
    LayoutPlacementMode mode = LayoutPlacementMode::quickLayout;
    std::optional<SelectedWindow> target;
    LayoutPlacementPreviewMode previewMode = LayoutPlacementPreviewMode::currentWindowSize;
    LayoutPlacementPresentationPhase presentationPhase = LayoutPlacementPresentationPhase::hiddenAwaitingInput;
    // The frame to go back to; nothing means there is nothing to restore.
    std::optional<Rect> maximizeRestoreFrame;
    bool canAddTemporaryShortcut = false;
    LayoutCreatorFocusBehavior layoutCreatorFocusBehavior = LayoutCreatorFocusBehavior::focusNextWindow;
    std::optional<SelectedWindow> focusedPreviewTarget;
    // The target's frame when the placement opened, and the frame maximizing gives it.
    std::optional<Rect> currentWindowFrame;
    // A maximize frame fixed by the caller; without one a maximize fills the available frame.
    std::optional<Rect> maximizedFrame;
    // The workspace member whose region a restore goes back to.
    std::optional<WorkspaceMaximizeRestoreAnchor> maximizeRestoreWorkspaceAnchor;
    // The layout being shaped and the screen it is laid out on.
    LayoutPlacementSelection selection;
    WindowLayoutContext context;
    LayoutPlacementActionKey actionKey;
    WindowResizeGridDensity resizeGridDensity = WindowResizeGridDensity::standard;
    WindowResizeEdgeBehavior resizeEdgeBehavior = WindowResizeEdgeBehavior::ignoreEdges;
    // The workspace a Layout Creator session (or a Quick Layout over a workspace) edits.
    std::optional<Uuid> workspaceID;
    std::optional<WorkspaceContext> workspaceContext;
    bool isWorkspaceEstablished = false;
    // The workspace layout the size keys preview for the target's workspace, until an arrow leaves it.
    std::optional<WorkspaceResizePreview> workspaceResizePreview;
    // The screen the session is laid out on, and whether another one exists to move to.
    std::optional<os::Screen> screen;
    bool canAdvanceToNextDisplay = false;
    // The bound workspace's live members, shown as placed, and how many members it has.
    std::vector<RecentLayoutPlacement> rememberedPlacements;
    int layoutCreatorPlacedWindowCount = 0;
    // The layout has been split at least once.
    bool hasStartedLayoutSelection = false;
    // The Layout Creator waits for the user to bring a window forward.
    bool isAwaitingAppSelection = false;
    QuickLayoutAppearance appearance = QuickLayoutAppearance::compact;
    // The step count of a `resizedWindow` preview, counted from `resizeReferenceFrame`.
    int resizeStepDelta = 0;
    // The frame resize steps count from; the smallest size the window was seen to keep; the
    // steps the window has already taken.
    std::optional<Rect> resizeReferenceFrame;
    std::optional<Size> resizeMinimumSize;
    int confirmedResizeStepDelta = 0;
    // A size control acted during a maximize preview: the coming release of the action key keeps
    // what it previews instead of applying the maximize.
    bool suppressesNextActionModifierRelease = false;

    bool hasWorkspace() const { return workspaceID && workspaceContext; }
    // Every region a remembered placement holds: arrows neither enter nor reshape them.
    LayoutRegionIDSet rememberedRegionIDs() const;

    // The frame the current preview mode gives the target window, in whole points inside the
    // context's available frame.
    std::optional<Rect> previewFrame() const;
    // The frame `steps` resize steps give, counted from the reference frame (else the current
    // frame, else the selected regions).
    Rect resizedFrame(int steps) const;

    // What the overlay draws for this session, as far as the model carries it.
    LayoutPlacementOverlayState overlayState() const;

    bool operator==(const LayoutPlacementCreator&) const = default;
};

}  // namespace torvane
