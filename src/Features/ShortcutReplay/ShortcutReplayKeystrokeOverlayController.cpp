/*
 * Each key report changes the display state first, and `refresh` then draws the state's parts on
 * the panel and sets or clears the deadline until which a short press must stay. A release before
 * that deadline leaves the screen alone; one pending reconcile task redraws when the time is up.
 * The panel exists only while at least one presentation reason is held, and key reports that
 * arrive without a panel are dropped before they reach the state. A refresh that has parts also
 * looks up the target screen again, so the panel follows the focused window from key to key.
 */
#include "Features/ShortcutReplay/ShortcutReplayKeystrokeOverlayController.hpp"

#include <cmath>

#include "OS/AccessibilityNames.hpp"

namespace torvane {
namespace {

using Reason = ShortcutReplayKeystrokeOverlayPresentationReason;

// Two frames count as the same screen when x, y, width and height each differ by less than 0.5: an
// x of 0 matches 0.4 but not 0.5.
bool isNear(const Rect& a, const Rect& b) {
    return std::abs(a.origin.x - b.origin.x) < 0.5 && std::abs(a.origin.y - b.origin.y) < 0.5 &&
           std::abs(a.size.width - b.size.width) < 0.5 && std::abs(a.size.height - b.size.height) < 0.5;
}

// The far edges are excluded, so neighbouring screens never both claim a point: with frames from 0
// to 1440 and from 1440 to 2880, x = 1440 belongs to the second alone.
bool contains(const Rect& frame, const Point& point) {
    return point.x >= frame.origin.x && point.x < frame.origin.x + frame.size.width && point.y >= frame.origin.y &&
           point.y < frame.origin.y + frame.size.height;
}

}  // namespace

ShortcutReplayKeystrokeOverlayController::ShortcutReplayKeystrokeOverlayController(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

ShortcutReplayKeystrokeOverlayController::~ShortcutReplayKeystrokeOverlayController() {
    // The task's body uses `this`, so it has to be dealt with before the panel and the other
    // members go.
    reconcileTask_.cancelAndFinish();
    if (panel_) panel_->close();
}

// The deadline goes together with the keys; left behind, it would make a later release wait for a
// press that has been forgotten.
void ShortcutReplayKeystrokeOverlayController::resetKeys() {
    displayState_.reset();
    minimumDisplayDeadline_.reset();
    reconcileTask_.cancel();
    reconcileTask_ = {};
}

void ShortcutReplayKeystrokeOverlayController::ensurePanel() {
    if (panel_) return;
    const auto screen = targetScreenFrame();
    // With no screen at all there is nowhere to show the keys.
    if (!screen) return;
    panel_ = dependencies_.panels.makePanel(*screen, anchor_);
    currentPanelScreenFrame_ = screen;
}

void ShortcutReplayKeystrokeOverlayController::hidePanelIfUnused() {
    // The two reasons can overlap: a replay that ends while the persistent presentation is on
    // leaves the panel open.
    if (!presentationReasons_.empty()) return;
    if (panel_) panel_->close();
    panel_.reset();
    currentPanelScreenFrame_.reset();
    resetKeys();
}

void ShortcutReplayKeystrokeOverlayController::beginReplayPresentation() {
    presentationReasons_.insert(Reason::replay);
    // The panel may already be up for the persistent presentation, so both the state and the
    // keycaps on it are cleared before the replay's first key.
    resetKeys();
    ensurePanel();
    if (panel_) panel_->reset();
}

void ShortcutReplayKeystrokeOverlayController::endReplayPresentation() {
    presentationReasons_.erase(Reason::replay);
    resetKeys();
    if (panel_) panel_->reset();
    hidePanelIfUnused();
}

// Unlike the start of a replay, this resets nothing, so keys that a running replay shows stay on
// screen.
void ShortcutReplayKeystrokeOverlayController::beginPersistentPresentation() {
    presentationReasons_.insert(Reason::persistent);
    ensurePanel();
}

void ShortcutReplayKeystrokeOverlayController::endPersistentPresentation() {
    presentationReasons_.erase(Reason::persistent);
    hidePanelIfUnused();
}

void ShortcutReplayKeystrokeOverlayController::keyDown(const std::vector<ShortcutReplayPhysicalKey>& keys,
                                                       ShortcutReplayKeystrokeKind kind) {
    if (!panel_) return;
    // The state's answer decides whether this press starts a new minimum display time.
    refresh(displayState_.keyDown(keys, kind));
}

void ShortcutReplayKeystrokeOverlayController::keyUp(const std::vector<ShortcutReplayPhysicalKey>& keys) {
    if (!panel_) return;
    displayState_.keyUp(keys);
    // While a short press must stay, the screen waits for its deadline.
    if (minimumDisplayDeadline_) {
        // The press keeps its first deadline: shown at 0 s and released at 0.3 s, it is reconciled
        // 0.7 s later, not a full second later.
        scheduleReconcile(*minimumDisplayDeadline_);
    } else {
        refresh(false);
    }
}

void ShortcutReplayKeystrokeOverlayController::clearKeys() {
    if (!panel_) return;
    displayState_.clearKeys();
    if (minimumDisplayDeadline_) {
        scheduleReconcile(*minimumDisplayDeadline_);
    } else {
        refresh(false);
    }
}

void ShortcutReplayKeystrokeOverlayController::setHyperKeyLabel(ShortcutReplayHyperKeyLabel label) {
    // The label is stored even without a panel. Showing the parts directly, not through `refresh`,
    // leaves the deadline and the pending task as they are.
    displayState_.hyperKeyLabel = label;
    const auto parts = displayState_.parts();
    if (panel_ && !parts.empty()) panel_->show(parts);
}

void ShortcutReplayKeystrokeOverlayController::setAnchor(ShortcutReplayKeystrokeOverlayAnchor anchor) {
    anchor_ = anchor;
    if (panel_) panel_->setAnchor(anchor);
}

// Needs a panel, which the callers check for. Any pending reconcile is dropped first, as this call
// settles what is shown from here on.
void ShortcutReplayKeystrokeOverlayController::refresh(bool startsMinimumDisplay) {
    reconcileTask_.cancel();
    reconcileTask_ = {};
    const auto parts = displayState_.parts();
    if (parts.empty()) {
        minimumDisplayDeadline_.reset();
        panel_->dismissAll();
        return;
    }
    repositionPanelIfNeeded();
    panel_->show(parts);
    if (startsMinimumDisplay) {
        // Each such press starts the time afresh: presses at 0 s and 0.6 s move the deadline from
        // 1 s to 1.6 s.
        minimumDisplayDeadline_ = dependencies_.context.clock().now() + minimumDisplayTime;
        scheduleReconcile(*minimumDisplayDeadline_);
    } else {
        minimumDisplayDeadline_.reset();
    }
}

// A deadline already reached is handled at once. The calls between this method and `refresh` end
// there, because `refresh(false)` schedules nothing.
void ShortcutReplayKeystrokeOverlayController::scheduleReconcile(MonotonicTime deadline) {
    const Duration remaining = deadline - dependencies_.context.clock().now();
    if (remaining <= Duration::zero()) {
        displayState_.expireTransientKeys();
        refresh(false);
        return;
    }
    reconcileTask_.cancel();
    reconcileTask_ = spawn(dependencies_.context, [this, remaining]() -> Task<void> {
        co_await sleepFor(remaining);
        displayState_.expireTransientKeys();
        if (panel_) refresh(false);
    });
}

void ShortcutReplayKeystrokeOverlayController::repositionPanelIfNeeded() {
    if (!panel_) return;
    const auto screen = targetScreenFrame();
    // When no screen is found the panel stays where it is.
    if (!screen || (currentPanelScreenFrame_ && isNear(*currentPanelScreenFrame_, *screen))) return;
    panel_->setScreenFrame(*screen);
    currentPanelScreenFrame_ = screen;
}

std::optional<Rect> ShortcutReplayKeystrokeOverlayController::focusedWindowScreenFrame() {
    // An unset callback counts as no permission, and the pointer's screen is used instead.
    if (!dependencies_.isAccessibilityTrusted || !dependencies_.isAccessibilityTrusted()) return std::nullopt;
    const auto front = dependencies_.frontmostProcessIdentifier ? dependencies_.frontmostProcessIdentifier() : std::nullopt;
    if (!front) return std::nullopt;
    // Only one app is remembered. Once another app is seen in front the mark is cleared, so the
    // first app is asked again when it returns.
    if (unresponsiveFrontApp_ == front) return std::nullopt;
    unresponsiveFrontApp_.reset();
    auto& accessibility = dependencies_.accessibility;
    const auto app = accessibility.applicationElement(*front);
    // Must precede the query, which otherwise would not be held to the short limit.
    accessibility.setMessagingTimeout(app, focusedWindowQueryTimeoutSeconds);
    const auto value = accessibility.copyAttributeValue(app, os::AXAttribute::focusedWindow);
    if (!value) {
        // Other errors leave the app unmarked, so the next lookup asks it again.
        if (value.error() == os::AXError::cannotComplete) unresponsiveFrontApp_ = front;
        return std::nullopt;
    }
    const auto* window = std::get_if<os::AXElement>(&*value);
    if (!window) return std::nullopt;
    const auto frame = dependencies_.focusedWindowScreenResolver.focusedWindowFrame(*window);
    if (!frame) return std::nullopt;
    const auto screen = dependencies_.focusedWindowScreenResolver.screen(*frame);
    if (!screen) return std::nullopt;
    return screen->frame;
}

std::optional<Rect> ShortcutReplayKeystrokeOverlayController::targetScreenFrame() {
    if (const auto frame = focusedWindowScreenFrame()) return frame;
    const auto screens = dependencies_.screens.screens();
    if (screens.empty()) return std::nullopt;
    const Point pointer = dependencies_.screens.pointerLocation();
    for (const auto& screen : screens) {
        if (contains(screen.frame, pointer)) return screen.frame;
    }
    // The first screen is the main one.
    return screens.front().frame;
}

}  // namespace torvane
