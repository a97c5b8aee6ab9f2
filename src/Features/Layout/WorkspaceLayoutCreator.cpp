// The Layout Creator: opening the editor on the focused window's display and Space, its control
// keys (serialised behind resize and show work), placing windows into the selected slot, and
// leaving it by hiding the editor or deleting the workspace.
#include <algorithm>
#include <array>

#include "Features/Layout/PointerDisplayWindowPolicy.hpp"
#include "Features/Layout/WorkspaceCoordinator.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

bool WorkspaceCoordinator::isLayoutCreatorVisible() const {
    return session_ && services_.quickLayout.visibleLayoutPlacementMode() == LayoutPlacementMode::layoutCreator;
}

void WorkspaceCoordinator::showSessionNotice(const std::string& message, const std::string& symbol) {
    services_.overlay.showNotice(message, symbol, false, session_ ? session_->context.availableFrame()
                                                                  : services_.quickLayout.noticeReferenceFrame());
    host_->setLastActionSummary(message);
}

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
    const auto screen = store_.layoutEngine().screen(target ? target->window.bounds : std::nullopt, pointerScreen);
    const auto& settings = services_.store.settingsStore.settings();
    const auto layoutContext = screen ? store_.layoutEngine().layoutContext(screen, settings.windowLayoutGap) : std::nullopt;
    const auto context = screen ? store_.workspaceContext(*screen) : std::nullopt;
    if (!layoutContext || !context) {
        host_->setLastActionSummary(localized("No display available for Workspace"));
        return;
    }
    host_->refreshRunningApps();
    auto workspace = store_.workspace(*context).value_or(
        WindowWorkspace::make(*context, LayoutPlacementSnapshot{LayoutPlacementNode::region(0), 0, 1}));
    store_.prune(workspace);
    store_.setWorkspace(workspace);

    auto session = makeLayoutCreatorSession(workspace, *layoutContext, *screen);
    session.focusedPreviewTarget = focusedPlacementTarget(session.hasWorkspace());
    resetLayoutCreatorFocusState(session.focusedPreviewTarget);
    presentLayoutCreator(std::move(session));
    host_->setLastActionSummary(localized("Workspace opened"));
}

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
    session.canAdvanceToNextDisplay = services_.store.screens.screens().size() > 1;
    session.actionKey = host_->layoutPlacementActionKey();
    session.layoutCreatorFocusBehavior = settings.layoutCreatorFocusBehavior;
    session.resizeGridDensity = settings.windowResizeGridDensity;
    session.resizeEdgeBehavior = WindowResizeEdgeBehavior::ignoreEdges;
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
    session.selection = LayoutPlacementSelection::from(workspace.layout);
    if (const auto slot = workspace.slot(LayoutRegionIDSet{session.selection.selectedRegionID})) {
        session.selection.selectSlot(*slot);
    }
    session.focusedPreviewTarget = focusedPlacementTarget(session.hasWorkspace());
    resetLayoutCreatorFocusState(session.focusedPreviewTarget);
    presentLayoutCreator(std::move(session));
    host_->setLastActionSummary(localized("Workspace opened"));
    if (services_.telemetry) {
        services_.telemetry(TelemetrySignal{"layout.quick.opened",
                                            {{"result", std::string("layoutCreatorOpened")},
                                             {"usesLayoutCreatorMemory", false}}});
    }
}

void WorkspaceCoordinator::presentLayoutCreator(LayoutPlacementCreator session) {
    auto& quickLayout = services_.quickLayout;
    if (quickLayout.visibleLayoutPlacementMode() == LayoutPlacementMode::quickLayout) quickLayout.clearVisibleLayoutPlacement();
    services_.overlay.present(session.overlayState(), true);
    session_ = std::move(session);
    quickLayout.setVisibleLayoutPlacementMode(LayoutPlacementMode::layoutCreator);
    host_->syncLayoutCreatorControlHotkeys();
}

void WorkspaceCoordinator::hideWorkspace() {
    showTask_.cancel();
    if (!session_ || !session_->hasWorkspace()) return;
    auto workspace = store_.workspace(*session_->workspaceContext);
    if (!workspace) return;
    workspace->layout = session_->selection.snapshot();
    store_.setWorkspace(std::move(*workspace));
    session_.reset();
    services_.quickLayout.setVisibleLayoutPlacementMode(std::nullopt);
    host_->syncLayoutCreatorControlHotkeys();
    services_.overlay.hide(LayoutPlacementOverlayDismissal::animated);
    host_->setLastActionSummary(localized("Workspace hidden"));
}

void WorkspaceCoordinator::deleteWorkspace() {
    showTask_.cancel();
    if (!session_ || !session_->workspaceContext) return;
    const auto removed = store_.workspace(*session_->workspaceContext);
    store_.removeWorkspace(*session_->workspaceContext);
    const auto workspaceID = removed ? std::optional(removed->id) : session_->workspaceID;
    if (workspaceID) services_.store.maximizeRestoreStore.removeWorkspaceRecords(*workspaceID, std::nullopt);
    session_.reset();
    services_.quickLayout.setVisibleLayoutPlacementMode(std::nullopt);
    host_->syncLayoutCreatorControlHotkeys();
    services_.overlay.hide(LayoutPlacementOverlayDismissal::animated);
    const std::string message = localized("Workspace deleted");
    host_->setLastActionSummary(message);
    services_.transientNoticePresenter.present(
        TransientShortcutNoticeContent{message, {}, TransientShortcutNoticeHighlightLayout::trailing,
                                       TransientShortcutNoticeRole::warning("rectangle.3.offgrid")},
        TransientNoticeDisplayDuration::standard, std::nullopt);
}

void WorkspaceCoordinator::handleLayoutCreatorControl(const LayoutCreatorControl& control) {
    using Kind = LayoutCreatorControl::Kind;
    if (!isLayoutCreatorVisible()) return;
    if (control.kind == Kind::showWorkspace) {
        showWorkspaceFromEditor();
        return;
    }
    const bool waits = control.kind == Kind::adjustSize || control.kind == Kind::equalize;
    if (!editorControlTask_.isValid() && !showTask_.isValid() && !waits) {
        performLayoutCreatorControl(control);
        return;
    }
    showTask_.cancel();
    const Uuid id = Uuid::random();
    editorControlTaskID_ = id;
    editorControlTask_ = spawn(services_.context, runQueuedWorkspaceEditorControl(control, id, editorControlGeneration_,
                                                                                  editorControlTask_, showTask_));
}

Task<void> WorkspaceCoordinator::runQueuedWorkspaceEditorControl(LayoutCreatorControl control, Uuid id,
                                                                 std::uint64_t generation, TaskHandle<void> previous,
                                                                 TaskHandle<void> show) {
    for (const auto& task : std::array<TaskHandle<void>, 2>{previous, show}) {
        if (!task.isValid()) continue;
        try {
            co_await task;
        } catch (...) {
            // Only that the earlier work has ended matters.
        }
    }
    const bool cancelled = co_await isCancelled();
    const bool current = generation == editorControlGeneration_ && !cancelled && isLayoutCreatorVisible();
    const bool resizes = control.kind == LayoutCreatorControl::Kind::adjustSize ||
                         control.kind == LayoutCreatorControl::Kind::equalize;
    if (current && resizes) {
        co_await resizeWorkspaceInEditor(control);
    } else if (current) {
        performLayoutCreatorControl(control);
    }
    if (editorControlTaskID_ == id) {
        editorControlTask_ = {};
        editorControlTaskID_.reset();
    }
}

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
        case Kind::showWorkspace: return;
        case Kind::advanceScreen:
            if (session_) moveWorkspaceToNextDisplayAfterRunningPlacement(*session_);
            return;
    }
}

void WorkspaceCoordinator::placeFocusedWindowInLayoutCreator() {
    if (!isLayoutCreatorVisible()) return;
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
    if (!isLayoutCreatorVisible()) return;
    auto session = *session_;
    if (session.workspaceContext) {
        if (auto workspace = store_.workspace(*session.workspaceContext)) {
            store_.prune(*workspace);
            store_.setWorkspace(*workspace);
            session.rememberedPlacements = store_.rememberedPlacements(*workspace);
            session.layoutCreatorPlacedWindowCount = static_cast<int>(workspace->placements.size());
            if (const auto held = workspace->slot(session.selection.selectedSet())) session.selection.selectSlot(*held);
            const auto plan = workspace->assignmentPlan(window, session.selection.selectedSet());
            if (plan.source && plan.source->regionIDs == plan.destinationRegionIDs && plan.displaced.empty()) {
                showSessionNotice(localized("Window is already in this workspace slot"), "checkmark.circle.fill");
                return;
            }
        }
    }
    session.target = window;
    session.currentWindowFrame = services_.store.windowProvider.currentFrame(window.window);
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
    if (!previous.isValid() || previous.isDone()) {
        placeWindowInWorkspace(session, window);
        return;
    }
    services_.quickLayout.scheduleQuickLayoutWindowPlacement(previous, [this, session, window](Uuid) {
        if (!isLayoutCreatorVisible() || session_->workspaceID != session.workspaceID) return;
        placeWindowInWorkspace(session, window);
    });
}

void WorkspaceCoordinator::moveWorkspaceToNextDisplayAfterRunningPlacement(const LayoutPlacementCreator& session) {
    auto previous = services_.quickLayout.cancelQuickLayoutWindowPlacement();
    if (!previous.isValid() || previous.isDone()) return displayMove_.move(session);
    services_.quickLayout.scheduleQuickLayoutWindowPlacement(
        previous, [this, session](Uuid) { displayMove_.moveIfCurrent(session); });
}

std::vector<SelectedWindow> WorkspaceCoordinator::layoutCreatorFocusCandidates(const std::set<Uuid>& excluding) {
    std::vector<SelectedWindow> candidates;
    const auto& handles = services_.store.windowProvider.handlesByID();
    for (const auto& app : host_->runningApps()) {
        if (host_->isOwnProcess(app.processIdentifier)) continue;
        for (auto& window : services_.store.windowProvider.windows(app, false, true)) {
            if (excluding.contains(window.id) || !window.bounds || !handles.contains(window.id)) continue;
            candidates.push_back({std::move(window), app});
        }
    }
    return candidates;
}

std::optional<SelectedWindow> WorkspaceCoordinator::nextLayoutCreatorFocusTarget(
    const WindowSnapshot& placed, const std::vector<RecentLayoutPlacement>& excluding,
    const std::optional<os::Screen>& givenScreen) {
    if (services_.store.settingsStore.settings().layoutCreatorFocusBehavior != LayoutCreatorFocusBehavior::focusNextWindow) {
        return std::nullopt;
    }
    host_->refreshRunningApps();
    std::set<Uuid> excluded{placed.id};
    for (const auto& placement : excluding) excluded.insert(placement.target.id());
    const auto candidates = layoutCreatorFocusCandidates(excluded);
    if (candidates.empty()) return std::nullopt;
    const auto screen = givenScreen ? givenScreen : (placed.bounds ? store_.layoutEngine().screen(placed.bounds) : std::nullopt);
    const auto space = screen ? services_.store.spaces.currentSpaceIDForDisplay(screen->displayID) : std::nullopt;
    const auto onSpace = [&](const SelectedWindow& candidate) {
        const auto& ids = candidate.window.spaceIDs;
        return !space || ids.empty() || std::ranges::find(ids, *space) != ids.end();
    };
    if (screen) {
        for (const auto& candidate : candidates) {
            if (!onSpace(candidate)) continue;
            const Rect bounds = *candidate.window.bounds;
            const Rect overlap = bounds.intersection(screen->frame);
            if (overlap.isEmpty()) continue;
            if (screen->frame.contains(Point{bounds.midX(), bounds.midY()}) ||
                overlap.width() * overlap.height() >= 0.5 * bounds.width() * bounds.height()) {
                return candidate;
            }
        }
    }
    const auto onSpaceCandidate = std::ranges::find_if(candidates, onSpace);
    if (onSpaceCandidate != candidates.end()) return *onSpaceCandidate;
    return candidates.front();
}

}  // namespace torvane
