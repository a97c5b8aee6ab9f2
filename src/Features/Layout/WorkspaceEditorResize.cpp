// The Layout Creator's size keys: the split holding the selected regions moves one grid step (or
// is made equal), and every member window moves into the new layout in one transaction. Runs only
// inside the editor's control queue, so two resizes never overlap.
#include <fmt/format.h>

#include "Features/Layout/LayoutRegionResizePlan.hpp"
#include "Features/Layout/WorkspaceCoordinator.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

void WorkspaceCoordinator::reportWorkspaceEditorResizeFailure(const LayoutPlacementCreator& session,
                                                              const WindowWorkspace& workspace) {
    services_.overlay.update(session.overlayState());
    const std::string message = localized("Workspace could not be resized");
    services_.overlay.showNotice(message, "exclamationmark.triangle.fill", false, session.context.availableFrame());
    host_->setLastActionSummary(message);
    services_.store.log.error(fmt::format("workspace-editor resize failed workspace={}", workspace.id.text()));
}

Task<void> WorkspaceCoordinator::resizeWorkspaceInEditor(LayoutCreatorControl control) {
    using Kind = LayoutCreatorControl::Kind;
    if (!isLayoutCreatorVisible() || !session_->hasWorkspace()) co_return;
    const auto session = *session_;
    const auto stored = store_.workspace(*session.workspaceContext);
    if (!stored || stored->id != *session.workspaceID) co_return;
    const WindowWorkspace before = *stored;

    const auto regions = session.selection.selectedSet();
    const auto& selection = session.selection;
    std::optional<LayoutRegionResizePlan> plan;
    if (control.kind == Kind::adjustSize) {
        plan = LayoutRegionResizePlan::step(selection.root, selection.selectedRegionID, selection.nextRegionID, regions,
                                            cellCount(session.resizeGridDensity),
                                            control.sizeAdjustment == QuickLayoutSizeAdjustment::larger);
    } else if (control.kind == Kind::equalize) {
        plan = LayoutRegionResizePlan::make(selection.root, selection.selectedRegionID, selection.nextRegionID, regions);
    }
    if (!plan || plan->snapshot.root == selection.root) co_return;

    const auto resolved = liveWorkspaceMembers(before);
    if (!resolved) co_return reportWorkspaceEditorResizeFailure(session, before);
    const std::map<Uuid, SelectedWindow> live = *resolved;
    WindowWorkspace resized = before;
    resized.layout = plan->snapshot;
    const auto& settings = services_.store.settingsStore.settings();
    const auto duration = settings.animatesQuickLayoutPlacement ? std::optional(settings.quickLayoutAnimationDuration)
                                                                : std::nullopt;
    const bool committed = co_await restoreWorkspace(resized, session.context, live, duration,
                                                     WorkspaceTransactionOperation::editorResize);
    const bool cancelled = co_await isCancelled();
    const bool stillEditing = !cancelled && isLayoutCreatorVisible() && session_->workspaceID == before.id &&
                              session_->workspaceContext == before.context;
    if (!stillEditing) {
        // The windows already stand in the new layout: a workspace that kept the old one would lose
        // every moved member at its next prune.
        if (committed) commitWorkspaceChange(before, resized, live);
        co_return;
    }
    const auto current = committed ? commitWorkspaceChange(before, resized, live) : std::nullopt;
    if (!current) co_return reportWorkspaceEditorResizeFailure(*session_, before);

    auto updated = *session_;
    updated.selection = LayoutPlacementSelection::from(current->layout);
    updated.selection.selectSlot(regions);
    updated.rememberedPlacements.clear();
    for (const auto& placement : current->placementsInRegionOrder()) {
        if (const auto window = live.find(placement.id()); window != live.end()) {
            updated.rememberedPlacements.push_back({window->second, placement.regionIDs});
        }
    }
    updated.layoutCreatorPlacedWindowCount = static_cast<int>(current->placements.size());
    updated.hasStartedLayoutSelection = current->layout.root.regionIDs().size() > 1;
    updated.isWorkspaceEstablished = current->isEstablished;
    updated.previewMode = LayoutPlacementPreviewMode::layoutSelection;
    if (updated.mode == LayoutPlacementMode::layoutCreator && updated.isAwaitingAppSelection) {
        updated.focusedPreviewTarget = focusedPlacementTarget(updated.hasWorkspace());
    }
    storeSessionAndUpdateOverlay(std::move(updated));
    host_->setLastActionSummary(localized("Resized workspace"));
    services_.store.log.info(fmt::format("workspace-editor resize committed workspace={} axis={} memberCount={}",
                                         current->id.text(),
                                         plan->axis == LayoutPlacementAxis::vertical ? "vertical" : "horizontal",
                                         current->placements.size()));
}

}  // namespace torvane
