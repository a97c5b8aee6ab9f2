// Following the focus while the Layout Creator is open: its focused preview tracks the window that
// really has the focus, and with the assign-newly-focused behaviour a window that stays the
// preview for 0.12 s is placed into the selected region as the Return key would place it.
#include <algorithm>

#include "Features/Layout/WorkspaceCoordinator.hpp"

namespace torvane {

namespace {

// Long enough for a burst of mouse-up, key-up and activation events to end in one refresh.
constexpr Duration focusSettleDelay = std::chrono::milliseconds(120);

}  // namespace

void WorkspaceCoordinator::removeLayoutCreatorFocusMonitor() {
    previewRefreshTask_.cancel();
    previewRefreshTask_ = {};
    clearLayoutCreatorFocusState();
}

void WorkspaceCoordinator::scheduleLayoutCreatorFocusedPreviewRefresh() {
    if (!session_) return;
    previewRefreshTask_.cancel();
    previewRefreshTask_ = spawn(services_.context, [this]() -> Task<void> {
        try {
            co_await sleepFor(focusSettleDelay);
        } catch (const CancellationError&) {
            co_return;
        }
        if (co_await isCancelled()) co_return;
        refreshLayoutCreatorFocusedPreview(std::nullopt);
    });
}

void WorkspaceCoordinator::refreshLayoutCreatorFocusedPreview(const std::optional<SelectedWindow>& focused) {
    if (!session_ || !session_->isAwaitingAppSelection) return;
    const auto candidate = focused ? focused : focusedPlacementTarget(session_->hasWorkspace());
    const auto& shown = session_->focusedPreviewTarget;
    if (candidate.has_value() == shown.has_value() && (!candidate || candidate->id() == shown->id())) return;
    session_->focusedPreviewTarget = candidate;
    if (isLayoutCreatorVisible()) services_.overlay.update(session_->overlayState());
    scheduleWorkspaceAutoFill(candidate);
}

void WorkspaceCoordinator::scheduleWorkspaceAutoFill(const std::optional<SelectedWindow>& window) {
    if (services_.store.settingsStore.settings().layoutCreatorFocusBehavior !=
        LayoutCreatorFocusBehavior::assignNewlyFocusedWindows) {
        return;
    }
    if (!window) return clearLayoutCreatorFocusState();
    const auto fingerprint = windowFingerprint(*window);
    if (autoFillBaseline_ && autoFillBaseline_->matches(fingerprint)) return;
    autoFillBaseline_ = fingerprint;
    autoFillTask_.cancel();
    autoFillTask_ = spawn(services_.context, [this, copy = *window]() -> Task<void> {
        try {
            co_await sleepFor(focusSettleDelay);
        } catch (const CancellationError&) {
            co_return;
        }
        if (co_await isCancelled()) co_return;
        autoFillWorkspace(copy);
    });
}

void WorkspaceCoordinator::autoFillWorkspace(const SelectedWindow& window) {
    autoFillTask_ = {};
    if (services_.store.settingsStore.settings().layoutCreatorFocusBehavior !=
        LayoutCreatorFocusBehavior::assignNewlyFocusedWindows) {
        return;
    }
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) return;
    const auto pending = [](const TaskHandle<void>& task) { return task.isValid() && !task.isDone(); };
    if (pending(editorControlTask_) || pending(showTask_)) return;
    if (!isLayoutCreatorVisible() || !session_->hasWorkspace() || !session_->isAwaitingAppSelection) return;
    const auto& preview = session_->focusedPreviewTarget;
    if (!preview || preview->owner.processIdentifier != window.owner.processIdentifier ||
        !windowFingerprint(*preview).matches(windowFingerprint(window))) {
        return;
    }
    const auto workspace = store_.workspace(*session_->workspaceContext);
    if (!workspace || workspace->id != *session_->workspaceID) return;
    const auto& space = workspace->context.spaceID;
    const auto& spaces = window.window.spaceIDs;
    if (space && !spaces.empty() && std::ranges::find(spaces, *space) == spaces.end()) return;
    const auto occupied = workspace->occupiedRegionIDs();
    const auto leaves = workspace->layout.root.regionIDs();
    if (std::ranges::all_of(leaves, [&](LayoutRegionID id) { return occupied.contains(id); })) return;
    if (workspace->placement(window)) return;
    if (!workspace->placementsOverlapping(session_->selection.selectedSet()).empty()) return;
    // The copy was taken when the window became the preview; it may have been minimized since,
    // and placing it would bring it back.
    auto& provider = services_.store.windowProvider;
    if (provider.isMinimized(window.window).value_or(window.window.isMinimized)) return;
    if (!window.window.bounds && !provider.currentFrame(window.window)) return;
    placeWindowInLayoutCreatorSlot(window);
}

}  // namespace torvane
