// The Layout Creator: opening the editor on the focused window's display and Space, carrying out
// its control keys once `WorkspaceEditorControls` gives them their turn, handing the window to
// place to `WorkspaceWindowPlacement`, and leaving it by hiding the editor or deleting the workspace.

#include "Features/Layout/PointerDisplayWindowPolicy.hpp"
#include "Features/Layout/WorkspaceCoordinator.hpp"
#include "Features/Layout/WorkspaceNotices.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

// Opens, drives and closes the workspace editor around one shared `session_`. Both ways of opening
// it fetch or make the workspace in `store_`, prune it, build a session from it and present that.
// Control keys enter at `handleLayoutCreatorControl` and are carried out in
// `performLayoutCreatorControl`; those that place a window or change display first cancel Quick
// Layout's running placement and wait for it to end. The session, Quick Layout's visible mode, the
// overlay and the control hotkeys describe one state, so opening and leaving change them together.
void WorkspaceCoordinator::showSessionNotice(const std::string& message, const std::string& symbol) {
    // The notice goes to the display being edited while a session is open, and to Quick Layout's
    // reference frame otherwise.
    services_.overlay.showNotice(message, symbol, false, session_ ? session_->context.availableFrame()
                                                                  : services_.quickLayout.noticeReferenceFrame());
    host_->setLastActionSummary(message);
}

// The setting is checked before the permission, so a user who lacks both is told about the setting
// first. A refusal shows its own notice, so callers just return.
bool WorkspaceCoordinator::canUseWorkspaces(std::optional<Rect> noticeFrame) {
    const auto refuse = [&](std::string_view text, std::string symbol) {
        const std::string message = localized(text);
        services_.overlay.showNotice(message, symbol, false, noticeFrame.value_or(services_.quickLayout.noticeReferenceFrame()));
        host_->setLastActionSummary(message);
        return false;
    };
    if (!services_.store.settingsStore.settings().isLayoutCreatorEnabled) {
        return refuse("Workspaces are off in Settings.", "rectangle.3.offgrid");
    }
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) {
        return refuse("Workspaces need Accessibility permission", "hand.raised");
    }
    return true;
}

void WorkspaceCoordinator::openLayoutCreator() {
    if (!canUseWorkspaces(std::nullopt)) return;
    const auto target = focusedPlacementTarget(true);
    auto& screens = services_.store.screens;
    const auto pointerScreen = screenContaining(screens.pointerLocation(), screens.screens());
    // Both the focused window's bounds and the display under the pointer are handed over, so a
    // display can still be found when no window is focused.
    const auto screen = store_.layoutEngine().screen(target ? target->window.bounds : std::nullopt, pointerScreen);
    const auto& settings = services_.store.settingsStore.settings();
    const auto layoutContext = screen ? store_.layoutEngine().layoutContext(screen, settings.windowLayoutGap) : std::nullopt;
    const auto context = screen ? store_.workspaceContext(*screen) : std::nullopt;
    // Both are needed: the layout context gives the session its frame, and the workspace context
    // is the key the workspace is stored under.
    if (!layoutContext || !context) {
        host_->setLastActionSummary(localized("No display available for Workspace"));
        return;
    }
    host_->refreshRunningApps();
    // A workspace made here starts as one undivided region, numbered 0.
    auto workspace = store_.workspace(*context).value_or(
        WindowWorkspace::make(*context, LayoutPlacementSnapshot{LayoutPlacementNode::region(0), 0, 1}));
    store_.prune(workspace);
    // Pruning works on a local copy, so the result has to be written back before the session is
    // built from it.
    store_.setWorkspace(workspace);

    auto session = makeLayoutCreatorSession(workspace, *layoutContext, *screen);
    // Looked up again because the argument now follows the session; the first lookup served to
    // choose the display.
    session.focusedPreviewTarget = focusedPlacementTarget(session.hasWorkspace());
    resetLayoutCreatorFocusState(session.focusedPreviewTarget);
    presentLayoutCreator(std::move(session));
    host_->setLastActionSummary(localized("Workspace opened"));
}

// Fills a session from the workspace, the settings and the screens without touching `session_`, so
// callers can still adjust it before `presentLayoutCreator` makes it current.
LayoutPlacementCreator WorkspaceCoordinator::makeLayoutCreatorSession(const WindowWorkspace& workspace,
                                                                      const WindowLayoutContext& layoutContext,
                                                                      const os::Screen& screen) {
    const auto& settings = services_.store.settingsStore.settings();
    LayoutPlacementCreator session;
    session.mode = LayoutPlacementMode::layoutCreator;
    session.selection = workspace.selectionAtFirstFreeRegion();
    session.context = layoutContext;
    session.screen = screen;
    session.rememberedPlacements = store_.rememberedPlacements(workspace);
    session.layoutCreatorPlacedWindowCount = static_cast<int>(workspace.placements.size());
    // With a single display there is nowhere to advance to, so this is false for one screen and
    // true from two.
    session.canAdvanceToNextDisplay = services_.store.screens.screens().size() > 1;
    session.actionKey = host_->layoutPlacementActionKey();
    session.layoutCreatorFocusBehavior = settings.layoutCreatorFocusBehavior;
    session.resizeGridDensity = settings.windowResizeGridDensity;
    session.resizeEdgeBehavior = WindowResizeEdgeBehavior::ignoreEdges;
    // A lone region counts as not started; a layout already split into two or more does.
    session.hasStartedLayoutSelection = workspace.layout.root.regionIDs().size() > 1;
    session.isAwaitingAppSelection = true;
    session.workspaceID = workspace.id;
    session.workspaceContext = workspace.context;
    session.isWorkspaceEstablished = workspace.isEstablished;
    session.previewMode = LayoutPlacementPreviewMode::layoutSelection;
    session.presentationPhase = LayoutPlacementPresentationPhase::visible;
    return session;
}

void WorkspaceCoordinator::openLayoutCreatorFromQuickLayout() {
    auto& quickLayout = services_.quickLayout;
    if (quickLayout.visibleLayoutPlacementMode() != LayoutPlacementMode::quickLayout || !quickLayout.quickLayoutPlacement()) {
        return;
    }
    // A copy, so that publishing activity and refreshing the apps below cannot change the values
    // read from the board.
    const LayoutPlacementCreator board = *quickLayout.quickLayoutPlacement();
    if (!canUseWorkspaces(board.context.availableFrame())) return;
    const auto context = board.screen ? store_.workspaceContext(*board.screen) : std::nullopt;
    if (!context) return;
    quickLayout.publishQuickLayoutActivity();
    host_->refreshRunningApps();
    // A workspace made here starts from the regions the board already shows, none of them held.
    auto workspace = store_.workspace(*context).value_or(WindowWorkspace::make(*context, board.selection.snapshot()));
    store_.prune(workspace);
    store_.setWorkspace(workspace);

    auto session = makeLayoutCreatorSession(workspace, board.context, *board.screen);
    // Replaces the first free region chosen by `makeLayoutCreatorSession` with the selection saved
    // in the layout, so the user stays on the region they had on the board. If a slot holds that
    // region, the whole slot is selected.
    session.selection = LayoutPlacementSelection::from(workspace.layout);
    if (const auto slot = workspace.slot(LayoutRegionIDSet{session.selection.selectedRegionID})) {
        session.selection.selectSlot(*slot);
    }
    session.focusedPreviewTarget = focusedPlacementTarget(session.hasWorkspace());
    resetLayoutCreatorFocusState(session.focusedPreviewTarget);
    presentLayoutCreator(std::move(session));
    host_->setLastActionSummary(localized("Workspace opened"));
    // Telemetry is optional; an unset callback must not be called.
    if (services_.telemetry) {
        services_.telemetry(TelemetrySignal{"layout.quick.opened",
                                            {{"result", std::string("layoutCreatorOpened")},
                                             {"usesLayoutCreatorMemory", false}}});
    }
}

void WorkspaceCoordinator::presentLayoutCreator(LayoutPlacementCreator session) {
    auto& quickLayout = services_.quickLayout;
    if (quickLayout.visibleLayoutPlacementMode() == LayoutPlacementMode::quickLayout) quickLayout.clearVisibleLayoutPlacement();
    // The overlay state is read before the next line moves the session away.
    services_.overlay.present(session.overlayState(), true);
    session_ = std::move(session);
    quickLayout.setVisibleLayoutPlacementMode(LayoutPlacementMode::layoutCreator);
    // Synced last, once the session and the visible mode are both in place; leaving the editor
    // keeps the same order.
    host_->syncLayoutCreatorControlHotkeys();
}

void WorkspaceCoordinator::hideWorkspace() {
    // Cancelled ahead of the checks, so a show under way stops even when no editor is open.
    show_.cancel();
    if (!session_ || !session_->hasWorkspace()) return;
    auto workspace = store_.workspace(*session_->workspaceContext);
    if (!workspace) return;
    // The session holds the latest edits to the regions, so they are saved into the stored
    // workspace before the session is dropped. The placements stay as stored.
    workspace->layout = session_->selection.snapshot();
    store_.setWorkspace(std::move(*workspace));
    session_.reset();
    services_.quickLayout.setVisibleLayoutPlacementMode(std::nullopt);
    host_->syncLayoutCreatorControlHotkeys();
    services_.overlay.hide(LayoutPlacementOverlayDismissal::animated);
    host_->setLastActionSummary(localized("Workspace hidden"));
}

void WorkspaceCoordinator::deleteWorkspace() {
    show_.cancel();
    if (!session_ || !session_->workspaceContext) return;
    // Read before the removal, because the ID is needed afterwards to clear the workspace's
    // maximize records. If the store had no such workspace, the session's ID is used.
    const auto removed = store_.workspace(*session_->workspaceContext);
    store_.removeWorkspace(*session_->workspaceContext);
    const auto workspaceID = removed ? std::optional(removed->id) : session_->workspaceID;
    if (workspaceID) services_.store.maximizeRestoreStore.removeWorkspaceRecords(*workspaceID, std::nullopt);
    session_.reset();
    services_.quickLayout.setVisibleLayoutPlacementMode(std::nullopt);
    host_->syncLayoutCreatorControlHotkeys();
    services_.overlay.hide(LayoutPlacementOverlayDismissal::animated);
    presentWorkspaceWarning(*host_, services_.transientNoticePresenter, "Workspace deleted", "rectangle.3.offgrid");
}

void WorkspaceCoordinator::handleLayoutCreatorControl(const LayoutCreatorControl& control) {
    using Kind = LayoutCreatorControl::Kind;
    if (!isLayoutCreatorShown(session_, services_.quickLayout)) return;
    // Showing does not go through `editorControls_.handle`; it is given the controls' current task
    // instead.
    if (control.kind == Kind::showWorkspace) {
        show_.showFromEditor(editorControls_.task());
        return;
    }
    editorControls_.handle(control);
}

// A control may get its turn after the editor has closed, so the cases that use the session here
// check that it still exists.
void WorkspaceCoordinator::performLayoutCreatorControl(const LayoutCreatorControl& control) {
    using Kind = LayoutCreatorControl::Kind;
    switch (control.kind) {
        case Kind::move:
        case Kind::combine:
            // Quick Layout's mover works on the visible session, here this one, and keeps the
            // stored workspace's layout in step with it.
            if (!session_) return;
            services_.quickLayout.moveQuickLayoutSelection(
                control.direction,
                control.kind == Kind::move ? LayoutPlacementMoveMode::moving : LayoutPlacementMoveMode::combining);
            return;
        case Kind::placeFocused: placeFocusedWindowInLayoutCreator(); return;
        case Kind::hideEditor: hideWorkspace(); return;
        case Kind::deleteWorkspace: deleteWorkspace(); return;
        case Kind::adjustSize:
        case Kind::equalize:
        // Taken out earlier by `handleLayoutCreatorControl`; listed here so that the switch names
        // the kind.
        case Kind::showWorkspace: return;
        case Kind::advanceScreen:
            if (session_) moveWorkspaceToNextDisplayAfterRunningPlacement(*session_);
            return;
    }
}

void WorkspaceCoordinator::placeFocusedWindowInLayoutCreator() {
    if (!isLayoutCreatorShown(session_, services_.quickLayout)) return;
    // Asked again for each placement, since the permission can be withdrawn while the editor is
    // open.
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) {
        showSessionNotice(localized("Workspaces need Accessibility permission"), "hand.raised");
        return;
    }
    const auto focused = focusedPlacementTarget(true);
    if (!focused) {
        showSessionNotice(localized("No focused window available for placement"), "macwindow");
        return;
    }
    placeWindowInLayoutCreatorSlot(*focused);
}

void WorkspaceCoordinator::placeWindowInLayoutCreatorSlot(const SelectedWindow& window) {
    if (!isLayoutCreatorShown(session_, services_.quickLayout)) return;
    // Changes are made to a copy, and `session_` is replaced just before the placement starts. An
    // early return leaves the open session as it was.
    auto session = *session_;
    if (session.workspaceContext) {
        if (auto workspace = store_.workspace(*session.workspaceContext)) {
            store_.prune(*workspace);
            store_.setWorkspace(*workspace);
            session.rememberedPlacements = store_.rememberedPlacements(*workspace);
            session.layoutCreatorPlacedWindowCount = static_cast<int>(workspace->placements.size());
            // If the selected regions belong to a held slot, the selection becomes that slot
            // before the plan is made, so the plan and the editor mean the same regions.
            if (const auto held = workspace->slot(session.selection.selectedSet())) session.selection.selectSlot(*held);
            const auto plan = workspace->assignmentPlan(window, session.selection.selectedSet());
            // Nothing to do when the window already fills exactly the destination and pushes no
            // one out. A window in regions 1 and 2 sent to 1 and 2 stops here; sent to 1 alone, it
            // goes on.
            if (plan.source && plan.source->regionIDs == plan.destinationRegionIDs && plan.displaced.empty()) {
                showSessionNotice(localized("Window is already in this workspace slot"), "checkmark.circle.fill");
                return;
            }
        }
    }
    session.target = window;
    session.currentWindowFrame = services_.store.windowProvider.currentFrame(window.window);
    // The live frame is preferred; the bounds from the window's snapshot stand in when it cannot
    // be read.
    if (!session.currentWindowFrame) session.currentWindowFrame = window.window.bounds;
    session.isAwaitingAppSelection = false;
    session.previewMode = LayoutPlacementPreviewMode::layoutSelection;
    session_ = session;
    placeWindowInWorkspaceAfterRunningPlacement(session, window);
}

void WorkspaceCoordinator::placeWindowInWorkspaceAfterRunningPlacement(const LayoutPlacementCreator& session,
                                                                       const SelectedWindow& window) {
    // Quick Layout's placement task is the one slot every window change runs in.
    auto previous = services_.quickLayout.cancelQuickLayoutWindowPlacement();
    // With no placement running there is nothing to wait for, so the window is placed at once.
    if (!previous.isValid() || previous.isDone()) {
        placeWindowInWorkspace(session, window);
        return;
    }
    // The session and window are captured by value, because the references passed in may be gone
    // by the time the earlier placement ends.
    services_.quickLayout.scheduleQuickLayoutWindowPlacement(previous, [this, session, window](Uuid) {
        // The editor may have closed or turned to another workspace during the wait; the placement
        // is then dropped so that it does not land in the wrong one.
        if (!isLayoutCreatorShown(session_, services_.quickLayout) || session_->workspaceID != session.workspaceID) return;
        placeWindowInWorkspace(session, window);
    });
}

// Follows the same path as a window placement, so a display move does not overlap a placement
// still winding down. The delayed branch calls `moveIfCurrent`, as the session may be out of date
// by then.
void WorkspaceCoordinator::moveWorkspaceToNextDisplayAfterRunningPlacement(const LayoutPlacementCreator& session) {
    auto previous = services_.quickLayout.cancelQuickLayoutWindowPlacement();
    if (!previous.isValid() || previous.isDone()) return displayMove_.move(session);
    services_.quickLayout.scheduleQuickLayoutWindowPlacement(
        previous, [this, session](Uuid) { displayMove_.moveIfCurrent(session); });
}

}  // namespace torvane
