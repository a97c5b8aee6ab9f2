// Window focus: the one primitive every switch focuses through, the check that a focus across
// Spaces really switched the Space, and the unreachable-Space report.

#include <set>

#include "Features/Switching/AppSwitchCoordinator.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

// Runs a whole focus in one call: beginExplicitFocus ends older pending work, focusThroughProvider
// asks for the focus, and then exactly one of completeWindowFocus or reportWindowFocusFailure
// follows. The result is the provider's immediate answer; the cross-Space check started on success
// runs later and cannot change it.
bool AppSwitchCoordinator::focusWindow(const WindowSnapshot& window, const RunningAppSnapshot& app) {
    beginExplicitFocus();
    // The focused window of the app in front had the focus already: nothing to point out.
    const bool flashWanted = !(app.isActive && window.isFocused);
    const SelectedWindow selected{window, app};
    // Read once, so that a failure is reported with the same mode the focus was tried with.
    const WindowFocusActivationMode mode = windowFocusActivationMode();
    const bool ok = focusThroughProvider(window, app, mode);
    if (ok) {
        completeWindowFocus(selected, flashWanted);
    } else {
        reportWindowFocusFailure(selected, mode);
    }
    return ok;
}

WindowFocusActivationMode AppSwitchCoordinator::windowFocusActivationMode() const {
    return settings().usesPreciseWindowFocus ? WindowFocusActivationMode::precisePreferred
                                             : WindowFocusActivationMode::standardActivationOnly;
}

bool AppSwitchCoordinator::focusThroughProvider(const WindowSnapshot& window, const RunningAppSnapshot& app,
                                                WindowFocusActivationMode mode) {
    return services_.windowProvider.focus(
        window, app,
        [&provider = services_.appProvider](const RunningAppSnapshot& target, bool allWindows) {
            return provider.applicationProvider().activate(target, allWindows);
        },
        mode);
}

void AppSwitchCoordinator::beginExplicitFocus() {
    if (workspaceFocusTask_) {
        workspaceFocusTask_.cancel();
        // Emptied as well as cancelled, so that a validity test on the handle no longer finds the
        // old task.
        workspaceFocusTask_ = {};
    }
    // Unsigned arithmetic wraps at the top of the range.
    explicitFocusSequence_.set(explicitFocusSequence_.value() + 1);
}

void AppSwitchCoordinator::completeWindowFocus(const SelectedWindow& selected, bool flashWanted) {
    // Comes before the flash test, whose early return would otherwise skip the check.
    startCrossSpaceFocusVerification(selected.window);
    services_.workspaces.refreshLayoutCreatorFocusedPreview(selected);
    if (!settings().showsFocusedWindowFlash || !flashWanted) return;
    if (const auto frame = frameForFlash(selected)) {
        services_.focusedWindowFlashPresenter.flash(*frame, FocusedWindowFlashStyle::focused);
    }
}

void AppSwitchCoordinator::reportWindowFocusFailure(const SelectedWindow& selected, WindowFocusActivationMode mode) {
    if (services_.telemetry) {
        services_.telemetry(TelemetrySignal{"windowFocus.failed", {{"mode", rawValue(mode)}}});
    }
    // An earlier focus may still have its check pending; left running, it could show a late notice
    // about that older window.
    crossSpaceFocusVerificationTask_.cancel();
    // Reported at once, without the delay used after a success, since the focus is already known
    // to have failed.
    if (needsCrossSpaceVerification(selected.window)) reportUnreachableSpace();
}

// Prefers the Space current on the screen that holds the frame, as displays can show different
// Spaces. Without such a screen, or without a Space for it, the general active Space is the
// answer, which may also be empty.
std::optional<os::SpaceID> AppSwitchCoordinator::activeSpaceForFrame(const std::optional<Rect>& frame) {
    auto& spaces = services_.spaceDiagnostics;
    if (const auto screen = spaces.screenContainingFrame(frame)) {
        if (const auto current = spaces.currentSpaceIDForScreen(*screen)) return current;
    }
    return spaces.activeSpaceID();
}

// True only when both sides are known and differ: with Space 5 active, a window on {3} needs the
// check, one on {3, 5} does not. An unknown active Space or an empty list counts as no.
bool AppSwitchCoordinator::needsCrossSpaceVerification(const WindowSnapshot& window) {
    const auto active = activeSpaceForFrame(window.bounds);
    if (!active || window.spaceIDs.empty()) return false;
    return std::ranges::find(window.spaceIDs, *active) == window.spaceIDs.end();
}

void AppSwitchCoordinator::startCrossSpaceFocusVerification(const WindowSnapshot& window) {
    // Cancelled before the test below, so that a focus within the shown Space also ends the check
    // of the previous one.
    crossSpaceFocusVerificationTask_.cancel();
    if (!needsCrossSpaceVerification(window)) return;
    const std::set<os::SpaceID> capturedSpaces(window.spaceIDs.begin(), window.spaceIDs.end());
    crossSpaceFocusVerificationTask_ = spawn(
        services_.context,
        [this, alive = std::weak_ptr<int>(alive_), capturedSpaces, cgWindowID = window.cgWindowID,
         bounds = window.bounds]() -> Task<void> {
            try {
                co_await sleepFor(crossSpaceFocusVerificationDelay);
            } catch (const CancellationError&) {
                co_return;
            }
            // Must stay ahead of every use of a member: `this` may be gone after the sleep.
            if (co_await isCancelled() || alive.expired()) co_return;
            std::set<os::SpaceID> spaces = capturedSpaces;
            if (cgWindowID) {
                // The window may have moved to another Space during the delay, so its live Spaces
                // replace the captured ones; those stay in use when it has no ID or the lookup
                // gives nothing.
                if (const auto live = services_.spaceDiagnostics.spaceIDs(*cgWindowID)) spaces = {live->begin(), live->end()};
            }
            // Read after the delay: for a window on {3}, an active Space of 3 ends quietly, while
            // 5 leads to the report.
            const auto active = activeSpaceForFrame(bounds);
            if (!active) co_return;
            // The display does not show the window's Space: the switch did not happen.
            if (!spaces.contains(*active)) reportUnreachableSpace();
        });
}

void AppSwitchCoordinator::reportUnreachableSpace() {
    // Comparing the count from before and after a focus tells a caller whether this message was
    // shown, so that it does not overwrite the summary.
    ++unreachableSpaceReports_;
    const std::string message = localized(unreachableSpaceMessage);
    services_.layoutPlacementPresenter.showNotice(message, "exclamationmark.triangle.fill", false,
                                                  services_.quickLayout.noticeReferenceFrame());
    setLastActionSummary(message);
}

std::optional<Rect> AppSwitchCoordinator::frameForFlash(const SelectedWindow& selected) {
    // The snapshot's bounds win even if the window has moved since; the provider is asked only
    // when there are none.
    if (selected.window.bounds) return selected.window.bounds;
    return services_.windowProvider.currentFrame(selected.window);
}

}  // namespace torvane
