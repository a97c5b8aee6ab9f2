// Reading and writing other apps' window frames, with the owning app's own window animations held
// off while frames are written (lease-counted per app, restored after the last lease).

#include <fmt/format.h>

#include "Platform/Accessibility/AccessibilityAttributes.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"

namespace torvane {

namespace {

// Moves, resizes and minimizes windows of other apps through the live element registered for a
// snapshot's id; without such a handle the reads come back empty and the writes report false.
// Frames pass through the same flip whether they are read or written, so callers stay in one
// coordinate system. Frame and position writes are bracketed by a lease in a table keyed by pid. A
// batch lease over several windows uses that table too, so a write inside a batch only raises and
// lowers the count, and the app's animation switch is touched at the first lease and the last.
constexpr int restoreAttemptsAtLastLease = 2;
constexpr int restoreAttemptsAfterFailedSuppression = 1;

// An app without the switch, or with no value for it, has nothing to hold off and says so.
bool isQuietReadFailure(os::AXError error) {
    return error == os::AXError::noValue || error == os::AXError::attributeUnsupported;
}

}  // namespace

Rect AccessibilityWindowProvider::accessibilityFlippedFrame(const Rect& rect) {
    // The screens are asked for on each call, so a changed display layout counts from the next
    // conversion on.
    return torvane::accessibilityFlippedFrame(rect, services_.screens.screens());
}

std::optional<Rect> AccessibilityWindowProvider::accessibilityWindowFrame(const os::AXElement& element) {
    return torvane::accessibilityWindowFrame(ax_, services_.screens, element);
}

std::optional<Rect> AccessibilityWindowProvider::currentFrame(const WindowSnapshot& window) {
    const auto* found = handle(window.id);
    if (!found) return std::nullopt;
    ax_.setMessagingTimeout(found->element, accessibilityMessagingTimeout);
    return accessibilityWindowFrame(found->element);
}

bool AccessibilityWindowProvider::applyFrame(const WindowSnapshot& window, const os::AXElement& element, const Rect& frame) {
    ax_.setMessagingTimeout(element, accessibilityMessagingTimeout);
    // Only the snapshot's word counts: a minimized window takes no frame until it is back.
    if (window.isMinimized) ax_.setAttributeValue(element, os::AXAttribute::minimized, false);
    // Converted once, so both size writes and the position write aim at the same rectangle.
    const Rect target = accessibilityFlippedFrame(frame);
    // Size, position, size again: an app that clamps the size to the screen it is on gets the
    // wanted size once it stands on the right screen.
    const auto firstSize = ax_.setAttributeValue(element, os::AXAttribute::size, target.size);
    const auto position = ax_.setAttributeValue(element, os::AXAttribute::position, target.origin);
    const auto secondSize = ax_.setAttributeValue(element, os::AXAttribute::size, target.size);
    // All three writes are issued whatever the earlier ones returned, so false does not mean the
    // window stayed put: one that refuses its size but accepts the position has moved. The result
    // of bringing it back from minimized is not counted.
    return firstSize == os::AXError::success && position == os::AXError::success && secondSize == os::AXError::success;
}

bool AccessibilityWindowProvider::setFrame(const Rect& frame, const WindowSnapshot& window) {
    const auto* found = handle(window.id);
    if (!found) return false;
    // A copy, so the pid that ends the lease is the one that began it, whatever happens to the
    // handle table during the writes.
    const WindowHandle windowHandle = *found;
    suppressWindowAnimations(windowHandle.ownerPID, windowHandle.cgWindowID);
    const bool written = applyFrame(window, windowHandle.element, frame);
    endWindowAnimationSuppression(windowHandle.ownerPID);
    return written;
}

// Leaves the size and the minimized state alone, unlike `setFrame`.
bool AccessibilityWindowProvider::setWindowPosition(const Rect& frame, const WindowSnapshot& window) {
    const auto* found = handle(window.id);
    if (!found) return false;
    const WindowHandle windowHandle = *found;
    suppressWindowAnimations(windowHandle.ownerPID, windowHandle.cgWindowID);
    ax_.setMessagingTimeout(windowHandle.element, accessibilityMessagingTimeout);
    // The whole frame is needed though only its origin is written: where the flipped origin lies
    // depends on the height as well.
    const Point origin = accessibilityFlippedFrame(frame).origin;
    const bool written =
        ax_.setAttributeValue(windowHandle.element, os::AXAttribute::position, origin) == os::AXError::success;
    endWindowAnimationSuppression(windowHandle.ownerPID);
    return written;
}

bool AccessibilityWindowProvider::setMinimized(bool minimized, const WindowSnapshot& window) {
    const auto* found = handle(window.id);
    if (!found) return false;
    ax_.setMessagingTimeout(found->element, accessibilityMessagingTimeout);
    return ax_.setAttributeValue(found->element, os::AXAttribute::minimized, minimized) == os::AXError::success;
}

// Empty means unknown, either because no handle is held or because the attribute could not be
// read; neither is reported as "not minimized".
std::optional<bool> AccessibilityWindowProvider::isMinimized(const WindowSnapshot& window) {
    const auto* found = handle(window.id);
    if (!found) return std::nullopt;
    ax_.setMessagingTimeout(found->element, accessibilityMessagingTimeout);
    return axBoolAttribute(ax_, found->element, os::AXAttribute::minimized);
}

bool AccessibilityWindowProvider::isResizable(const WindowSnapshot& window) {
    const auto* found = handle(window.id);
    if (!found) return false;
    ax_.setMessagingTimeout(found->element, accessibilityMessagingTimeout);
    const auto settable = ax_.isAttributeSettable(found->element, os::AXAttribute::size);
    // A failed query counts as not resizable, the same answer as for a window without a handle.
    return settable && *settable;
}

// Leases ------------------------------------------------------------------------------------------

void AccessibilityWindowProvider::suppressWindowAnimations(os::ProcessID pid, std::optional<os::WindowID> windowID) {
    if (const auto existing = windowAnimationSuppressionStatesByPID_.find(pid);
        existing != windowAnimationSuppressionStatesByPID_.end()) {
        // The switch must not be read again here: the first lease may have turned it off, and a
        // second reading would conclude there is nothing to restore.
        ++existing->second.leaseCount;
        return;
    }
    auto& client = services_.windowAnimationAttributeClient;
    // Stays false when the app already had its animations off, so the last lease does not turn on
    // what was off before.
    bool restorationRequired = false;
    const auto [value, readError] = client.read(pid);
    if (!value) {
        if (!isQuietReadFailure(readError)) {
            services_.accessibilityLog.error(
                "Failed to inspect AX window animation state ownerPID={} error={}", pid, os::rawValue(readError));
        }
    } else if (*value) {
        // The read that follows decides, not the write's own error, which is only logged.
        const auto writeError = client.write(false, pid);
        const auto [after, secondReadError] = client.read(pid);
        if (!after || *after) {
            // The switch is still on or its state is unknown, so it is put back on at once. Only
            // if that cannot be confirmed does the last lease have to try again.
            restorationRequired = !restoreWindowAnimations(pid, restoreAttemptsAfterFailedSuppression);
            services_.accessibilityLog.error(
                fmt::format("Failed to suppress AX window animations ownerPID={} writeError={} readError={}", pid,
                            os::rawValue(writeError), os::rawValue(secondReadError)));
        } else {
            restorationRequired = true;
            services_.accessibilityLog.info(
                fmt::format("Temporarily suppressed AX window animations ownerPID={} windowID={}", pid,
                            windowID ? fmt::format("{}", *windowID) : std::string("unavailable")));
        }
    }
    // Stored even when nothing was suppressed, so each begin has a count for its end to take down.
    // Two leases go 1, 2; the first end returns to 1 and the second restores if required and
    // removes the entry.
    windowAnimationSuppressionStatesByPID_[pid] = WindowAnimationSuppressionState{1, restorationRequired};
}

void AccessibilityWindowProvider::endWindowAnimationSuppression(os::ProcessID pid) {
    const auto found = windowAnimationSuppressionStatesByPID_.find(pid);
    // An end without a matching lease changes nothing.
    if (found == windowAnimationSuppressionStatesByPID_.end()) return;
    auto& state = found->second;
    if (state.leaseCount < 1) return;
    if (state.leaseCount > 1) {
        --state.leaseCount;
        return;
    }
    const bool restorationRequired = state.restorationRequired;
    if (restorationRequired) restoreWindowAnimations(pid, restoreAttemptsAtLastLease);
    // Removed even when the restore failed, so the next lease starts from a fresh read.
    windowAnimationSuppressionStatesByPID_.erase(pid);
}

void AccessibilityWindowProvider::endWindowAnimationSuppressions(const std::vector<os::ProcessID>& pids) {
    // Ended in the reverse of the order they were taken.
    for (auto pid = pids.rbegin(); pid != pids.rend(); ++pid) endWindowAnimationSuppression(*pid);
}

std::shared_ptr<WindowAnimationSuppression> AccessibilityWindowProvider::suppressWindowAnimations(
    const std::vector<SelectedWindow>& windows) {
    std::vector<os::ProcessID> pids;
    for (const auto& selected : windows) {
        const auto* found = handle(selected.window.id);
        // One lease per app, not per window: three selected windows of the same app add one pid.
        // Windows without a handle are passed over.
        if (!found || std::ranges::find(pids, found->ownerPID) != pids.end()) continue;
        suppressWindowAnimations(found->ownerPID, found->cgWindowID);
        pids.push_back(found->ownerPID);
    }
    // The closure owns its pid list and so ends exactly the leases taken above, even if handles
    // have changed since. It holds a plain pointer to the provider, which must still exist when it
    // runs.
    return std::make_shared<WindowAnimationSuppression>(
        [this, pids = std::move(pids)] { endWindowAnimationSuppressions(pids); });
}

bool AccessibilityWindowProvider::restoreWindowAnimations(os::ProcessID pid, int attempts) {
    auto& client = services_.windowAnimationAttributeClient;
    os::AXError writeError = os::AXError::success;
    os::AXError readError = os::AXError::success;
    // At least one attempt is made, even for a count of zero or less.
    for (int attempt = 0; attempt < std::max(1, attempts); ++attempt) {
        writeError = client.write(true, pid);
        const auto [value, error] = client.read(pid);
        readError = error;
        // Only reading the switch back as on counts as restored; otherwise the next attempt writes
        // again, and the log below carries the errors of the last one.
        if (value && *value) return true;
    }
    services_.accessibilityLog.error("Failed to restore AX window animations ownerPID={} writeError={} readError={}",
                                                 pid, os::rawValue(writeError), os::rawValue(readError));
    return false;
}

// A copy of the lease state; empty means no lease is held for this pid.
std::optional<AccessibilityWindowProvider::WindowAnimationSuppressionState>
AccessibilityWindowProvider::windowAnimationSuppressionState(os::ProcessID pid) const {
    const auto found = windowAnimationSuppressionStatesByPID_.find(pid);
    if (found == windowAnimationSuppressionStatesByPID_.end()) return std::nullopt;
    return found->second;
}

}  // namespace torvane
