/*
 * Keeps the editor's preview on the focused window and, if the setting asks for it, places that
 * window after a delay. A focus event restarts the refresh timer, the refresh passes a changed
 * window on to scheduleFill, and that timer ends in fill. Conditions are checked again after each
 * wait, and the shared baseline keeps a window from being scheduled twice in a row.
 */
#include "Features/Layout/WorkspaceFocusFollowing.hpp"

#include <algorithm>

#include "Features/Layout/WorkspaceLiveMembers.hpp"
#include "Features/Layout/WorkspaceNotices.hpp"

namespace torvane {

namespace {

// Long enough for a burst of mouse-up, key-up and activation events to end in one refresh.
constexpr Duration focusSettleDelay = std::chrono::milliseconds(120);

}  // namespace

// Both tasks use this object, so they have to end before its members go.
WorkspaceFocusFollowing::~WorkspaceFocusFollowing() {
    fillTask_.cancelAndFinish();
    previewRefreshTask_.cancelAndFinish();
}

// A pending preview refresh keeps running; stop ends both timers.
void WorkspaceFocusFollowing::clear() {
    fillTask_.cancel();
    fillTask_ = {};
    baseline_.reset();
}

void WorkspaceFocusFollowing::reset(const std::optional<SelectedWindow>& window) {
    fillTask_.cancel();
    fillTask_ = {};
    baseline_ = window ? std::optional(windowFingerprint(*window)) : std::nullopt;
}

void WorkspaceFocusFollowing::rememberPlaced(const SelectedWindow& window) { baseline_ = windowFingerprint(window); }

void WorkspaceFocusFollowing::stop() {
    previewRefreshTask_.cancel();
    previewRefreshTask_ = {};
    clear();
}

void WorkspaceFocusFollowing::schedulePreviewRefresh() {
    if (!services_.session) return;
    // Restarting the timer merges a burst: events at 0, 50 and 100 ms give one refresh, at about
    // 220 ms.
    previewRefreshTask_.cancel();
    previewRefreshTask_ = spawn(services_.context, [this]() -> Task<void> {
        try {
            co_await sleepFor(focusSettleDelay);
        } catch (const CancellationError&) {
            co_return;
        }
        if (co_await isCancelled()) co_return;
        refreshPreview(std::nullopt);
    });
}

void WorkspaceFocusFollowing::refreshPreview(const std::optional<SelectedWindow>& focused) {
    auto& session = services_.session;
    if (!session || !session->isAwaitingAppSelection) return;
    const auto candidate =
        focused ? focused
                : frontAppPlacementTarget(*services_.host, services_.storeServices.windowProvider, session->hasWorkspace());
    const auto& shown = session->focusedPreviewTarget;
    // Two empty previews or two equal IDs mean no change, so the overlay is not redrawn and a
    // waiting fill is not disturbed.
    if (candidate.has_value() == shown.has_value() && (!candidate || candidate->id() == shown->id())) return;
    session->focusedPreviewTarget = candidate;
    if (isLayoutCreatorShown(services_.session, services_.quickLayout)) services_.overlay.update(session->overlayState());
    scheduleFill(candidate);
}

void WorkspaceFocusFollowing::scheduleFill(const std::optional<SelectedWindow>& window) {
    if (services_.storeServices.settingsStore.settings().layoutCreatorFocusBehavior !=
        LayoutCreatorFocusBehavior::assignNewlyFocusedWindows) {
        return;
    }
    // Losing the preview also forgets the baseline, so the same window can fill again when it
    // comes back.
    if (!window) return clear();
    const auto fingerprint = windowFingerprint(*window);
    // Returns before the cancel below, so a fill already waiting for this window keeps its
    // original due time.
    if (baseline_ && baseline_->matches(fingerprint)) return;
    // Set when the fill is scheduled, not when it succeeds: a fill that is dropped later is not
    // retried while this window stays the baseline.
    baseline_ = fingerprint;
    fillTask_.cancel();
    fillTask_ = spawn(services_.context, [this, copy = *window]() -> Task<void> {
        try {
            co_await sleepFor(focusSettleDelay);
        } catch (const CancellationError&) {
            co_return;
        }
        if (co_await isCancelled()) co_return;
        fill(copy);
    });
}

void WorkspaceFocusFollowing::fill(const SelectedWindow& window) {
    // Emptied first, so that a clear or reset reached from the placement below does not cancel the
    // task that is running this.
    fillTask_ = {};
    if (services_.storeServices.settingsStore.settings().layoutCreatorFocusBehavior !=
        LayoutCreatorFocusBehavior::assignNewlyFocusedWindows) {
        return;
    }
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) return;
    if (services_.isEditorBusy()) return;
    const auto& session = services_.session;
    if (!isLayoutCreatorShown(services_.session, services_.quickLayout) || !session->hasWorkspace() || !session->isAwaitingAppSelection) return;
    const auto& preview = session->focusedPreviewTarget;
    // The focus may have moved on during the delay; only the window still shown as the preview is
    // placed.
    if (!preview || preview->owner.processIdentifier != window.owner.processIdentifier ||
        !windowFingerprint(*preview).matches(windowFingerprint(window))) {
        return;
    }
    const auto workspace = services_.store.workspace(*session->workspaceContext);
    if (!workspace || workspace->id != *session->workspaceID) return;
    const auto& space = workspace->context.spaceID;
    const auto& spaces = window.window.spaceIDs;
    // Refuses only a known mismatch: for a workspace on Space A, a window on B is dropped, while
    // one on A and B, or one with no listed Spaces, passes.
    if (space && !spaces.empty() && std::ranges::find(spaces, *space) == spaces.end()) return;
    const auto occupied = workspace->occupiedRegionIDs();
    const auto leaves = workspace->layout.root.regionIDs();
    if (std::ranges::all_of(leaves, [&](LayoutRegionID id) { return occupied.contains(id); })) return;
    // A window that is already a member keeps its region, even when another one is selected.
    if (workspace->placement(window)) return;
    // Focus alone never displaces a member: one placement overlapping the selection is enough to
    // stop the fill.
    if (!workspace->placementsOverlapping(session->selection.selectedSet()).empty()) return;
    // The copy was taken when the window became the preview; it may have been minimized since,
    // and placing it would bring it back.
    auto& provider = services_.storeServices.windowProvider;
    // The window's state now decides; the copy's own flag counts only when the provider has no
    // answer.
    if (provider.isMinimized(window.window).value_or(window.window.isMinimized)) return;
    // The provider is asked for a frame only when the copy has none; without either, the window is
    // not placed.
    if (!window.window.bounds && !provider.currentFrame(window.window)) return;
    services_.placeInSelectedSlot(window);
}

}  // namespace torvane
