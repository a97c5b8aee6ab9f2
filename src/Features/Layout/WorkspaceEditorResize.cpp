/*
 * Turns a size key into a new layout for the edited workspace and carries its member windows
 * there. The resize plans on a copy of the session, runs the window transaction, commits the
 * workspace and only then updates the overlay and the live session. The editor may close or change
 * while the transaction runs, so the live session is checked again afterwards.
 */
#include "Features/Layout/WorkspaceEditorResize.hpp"

#include <fmt/format.h>

#include "Features/Layout/LayoutRegionResizePlan.hpp"
#include "Features/Layout/WorkspaceLiveMembers.hpp"
#include "Features/Layout/WorkspaceNotices.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

// The session passed in still holds the layout from before the resize, so the update draws that
// one again before the notice appears.
void WorkspaceEditorResize::reportFailure(const LayoutPlacementCreator& session, const WindowWorkspace& workspace) {
    services_.overlay.update(session.overlayState());
    const std::string message = localized("Workspace could not be resized");
    services_.overlay.showNotice(message, "exclamationmark.triangle.fill", false, session.context.availableFrame());
    services_.host->setLastActionSummary(message);
    services_.storeServices.log.error(fmt::format("workspace-editor resize failed workspace={}", workspace.id.text()));
}

Task<void> WorkspaceEditorResize::resize(LayoutCreatorControl control) {
    using Kind = LayoutCreatorControl::Kind;
    auto& editing = services_.session;
    const auto isShown = [this] { return isLayoutCreatorShown(services_.session, services_.quickLayout); };
    if (!isShown() || !editing->hasWorkspace()) co_return;
    // A copy keeps the selection and context fixed across the transaction, during which the live
    // session may change or be emptied.
    const auto session = *editing;
    const auto stored = services_.store.workspace(*session.workspaceContext);
    // The context alone is not enough: another workspace may be stored under it by now.
    if (!stored || stored->id != *session.workspaceID) co_return;
    const WindowWorkspace before = *stored;

    // Kept from before the change so that the same regions can be selected again in the new
    // layout.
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
    // A step that leaves the tree as it was ends here without a notice and without moving a
    // window. Controls other than the size keys end here too, since they leave the plan empty.
    if (!plan || plan->snapshot.root == selection.root) co_return;

    // Resolved before anything moves, so a failure here needs no undoing. The same map then serves
    // the transaction, the commit and the editor's remembered placements.
    const auto resolved = liveWorkspaceMembers(services_.store, before);
    if (!resolved) co_return reportFailure(session, before);
    const std::map<Uuid, SelectedWindow> live = *resolved;
    WindowWorkspace resized = before;
    resized.layout = plan->snapshot;
    const auto& settings = services_.storeServices.settingsStore.settings();
    const auto duration = settings.animatesQuickLayoutPlacement ? std::optional(settings.quickLayoutAnimationDuration)
                                                                : std::nullopt;
    const bool committed = co_await services_.restore.run(resized, session.context, live, duration,
                                                          WorkspaceTransactionOperation::editorResize);
    const bool cancelled = co_await isCancelled();
    // The shown check comes first because it guards the reads through the session. ID and context
    // are both compared, as the editor may meanwhile have opened on another workspace.
    const bool stillEditing = !cancelled && isShown() && editing->workspaceID == before.id &&
                              editing->workspaceContext == before.context;
    if (!stillEditing) {
        // The windows already stand in the new layout: a workspace that kept the old one would lose
        // every moved member at its next prune.
        if (committed) services_.commit.commit(before, resized, live);
        co_return;
    }
    // A transaction that did not commit skips the store and takes the same failure path as a
    // refused commit.
    const auto current = committed ? services_.commit.commit(before, resized, live) : std::nullopt;
    if (!current) co_return reportFailure(*editing, before);

    // Starts from the live session rather than the earlier copy, so changes made to it during the
    // transaction are kept.
    auto updated = *editing;
    updated.selection = LayoutPlacementSelection::from(current->layout);
    updated.selection.selectSlot(regions);
    updated.rememberedPlacements.clear();
    // Members without a live window are left out here but still counted below: with three
    // placements and two live windows, two are remembered and the count is 3.
    for (const auto& placement : current->placementsInRegionOrder()) {
        if (const auto window = live.find(placement.id()); window != live.end()) {
            updated.rememberedPlacements.push_back({window->second, placement.regionIDs});
        }
    }
    updated.layoutCreatorPlacedWindowCount = static_cast<int>(current->placements.size());
    // A layout of a single region is undivided and does not count as a started selection.
    updated.hasStartedLayoutSelection = current->layout.root.regionIDs().size() > 1;
    updated.isWorkspaceEstablished = current->isEstablished;
    updated.previewMode = LayoutPlacementPreviewMode::layoutSelection;
    if (updated.mode == LayoutPlacementMode::layoutCreator && updated.isAwaitingAppSelection) {
        updated.focusedPreviewTarget = frontAppPlacementTarget(*services_.host, services_.storeServices.windowProvider,
                                                               updated.hasWorkspace());
    }
    // Must come before the move below, which empties the updated session.
    services_.overlay.update(updated.overlayState());
    editing = std::move(updated);
    services_.host->setLastActionSummary(localized("Resized workspace"));
    services_.storeServices.log.info(fmt::format("workspace-editor resize committed workspace={} axis={} memberCount={}",
                                         current->id.text(),
                                         plan->axis == LayoutPlacementAxis::vertical ? "vertical" : "horizontal",
                                         current->placements.size()));
}

}  // namespace torvane
