// Window focus: the one primitive every switch focuses through, the check that a focus across
// Spaces really switched the Space, and the unreachable-Space report.

#include "Features/Switching/SwitchWindowFocus.hpp"

#include <algorithm>
#include <set>

#include "Foundation/Localization.hpp"

namespace torvane {

// Runs the whole focus in one go: marks it as explicit, asks the provider, then either records and
// shows the result or reports the failure. The return value tells only whether the provider
// accepted the focus; a Space that did not switch is found later by the delayed check.
bool SwitchWindowFocus::focusWindow(const WindowSnapshot& window, const RunningAppSnapshot& app) {
    // Comes before the attempt, so a focus that fails still counts as a newer explicit focus, and
    // completion reads the sequence value that belongs to this one.
    services_.explicitFocus.begin();
    // The focused window of the app in front had the focus already: nothing to point out (unless
    // it was minimized, which a window manager may leave the active window).
    const bool flashWanted = !(app.isActive && window.isFocused && !window.isMinimized);
    const SelectedWindow selected{window, app};
    // Read once, so the failure report names the mode that was really used.
    const WindowFocusActivationMode mode = windowFocusActivationMode();
    const bool ok = focusThroughProvider(window, app, mode);
    if (ok) {
        completeWindowFocus(selected, flashWanted);
    } else {
        reportWindowFocusFailure(selected, mode);
    }
    return ok;
}

WindowFocusActivationMode SwitchWindowFocus::windowFocusActivationMode() const {
    return settings().usesPreciseWindowFocus ? WindowFocusActivationMode::precisePreferred
                                             : WindowFocusActivationMode::standardActivationOnly;
}

bool SwitchWindowFocus::focusThroughProvider(const WindowSnapshot& window, const RunningAppSnapshot& app,
                                             WindowFocusActivationMode mode) {
    // The provider gets activation as a callback and decides itself when to bring the app forward.
    // The application provider is looked up when the callback runs, not when it is made.
    return services_.windowProvider.focus(
        window, app,
        [&provider = services_.appProvider](const RunningAppSnapshot& target, bool allWindows) {
            return provider.applicationProvider().activate(target, allWindows);
        },
        mode);
}

void SwitchWindowFocus::completeWindowFocus(const SelectedWindow& selected, bool flashWanted) {
    lastShownWindow_ = selected;
    lastShownSequence_ = services_.explicitFocus.value();
    ++completedFocusCount_;
    // Runs on each success, because it also cancels the check of the window focused before, whose
    // Space no longer matters.
    startCrossSpaceFocusVerification(selected.window);
    services_.workspaces.refreshLayoutCreatorFocusedPreview(selected);
    if (!settings().showsFocusedWindowFlash || !flashWanted) return;
    if (const auto frame = frameForFlash(selected)) {
        services_.focusedWindowFlashPresenter.flash(*frame, FocusedWindowFlashStyle::focused);
    }
}

void SwitchWindowFocus::reportWindowFocusFailure(const SelectedWindow& selected, WindowFocusActivationMode mode) {
    if (services_.telemetry) {
        services_.telemetry(TelemetrySignal{"windowFocus.failed", {{"mode", rawValue(mode)}}});
    }
    // A check left from an earlier focus could otherwise report an unreachable Space for a window
    // nobody is waiting for any more.
    crossSpaceFocusVerificationTask_.cancel();
    // The focus has already failed, so a window on another Space is reported at once, without the
    // delay.
    if (needsCrossSpaceVerification(selected.window)) reportUnreachableSpace();
}

// Displays may each show a Space of their own, so the display holding the frame is asked first.
// The global active Space is the fallback when no display matches or it names no Space.
std::optional<os::SpaceID> SwitchWindowFocus::activeSpaceForFrame(const std::optional<Rect>& frame) {
    auto& spaces = services_.spaceDiagnostics;
    if (const auto screen = spaces.screenContainingFrame(frame)) {
        if (const auto current = spaces.currentSpaceIDForScreen(*screen)) return current;
    }
    return spaces.activeSpaceID();
}

bool SwitchWindowFocus::needsCrossSpaceVerification(const WindowSnapshot& window) {
    const auto active = activeSpaceForFrame(window.bounds);
    // Without an active Space or the window's Spaces there is nothing to compare, so no check is
    // made and no failure is claimed.
    if (!active || window.spaceIDs.empty()) return false;
    // A window on Spaces 2 and 4 needs the check while 1 is active, but not while 4 is.
    return std::ranges::find(window.spaceIDs, *active) == window.spaceIDs.end();
}

void SwitchWindowFocus::startCrossSpaceFocusVerification(const WindowSnapshot& window) {
    crossSpaceFocusVerificationTask_.cancel();
    if (!needsCrossSpaceVerification(window)) return;
    const std::set<os::SpaceID> capturedSpaces(window.spaceIDs.begin(), window.spaceIDs.end());
    // Waits before looking, to give the Space time to switch. The window's data is copied into the
    // task, because the snapshot passed in may be gone by then.
    crossSpaceFocusVerificationTask_ = spawn(
        services_.context,
        [this, alive = std::weak_ptr<int>(alive_), capturedSpaces, cgWindowID = window.cgWindowID,
         bounds = window.bounds]() -> Task<void> {
            try {
                co_await sleepFor(crossSpaceFocusVerificationDelay);
            } catch (const CancellationError&) {
                co_return;
            }
            // The weak pointer must be tested before anything reached through this object, which
            // may have been destroyed during the wait.
            if (co_await isCancelled() || alive.expired()) co_return;
            std::set<os::SpaceID> spaces = capturedSpaces;
            if (cgWindowID) {
                // The window may have changed Space during the wait. If 3 was captured but the
                // window is now on 5 and 5 is active, nothing is reported. When the lookup gives
                // no answer, the captured Spaces stand.
                if (const auto live = services_.spaceDiagnostics.spaceIDs(*cgWindowID)) spaces = {live->begin(), live->end()};
            }
            const auto active = activeSpaceForFrame(bounds);
            if (!active) co_return;
            // The display does not show the window's Space: the switch did not happen.
            if (!spaces.contains(*active)) reportUnreachableSpace();
        });
}

void SwitchWindowFocus::reportUnreachableSpace() {
    // The count lets a caller see whether a report came during its own focus attempt.
    ++unreachableSpaceReports_;
    const std::string message = localized(unreachableSpaceMessage);
    services_.layoutPlacementPresenter.showNotice(message, "exclamationmark.triangle.fill", false,
                                                  services_.quickLayout.noticeReferenceFrame());
    services_.feed.setLastActionSummary(message);
}

// The caller reads the report count before focusing and passes it here. If it was 4 and is now 5,
// the Space report has already set the summary; if it is still 4, the plain failure is written.
void SwitchWindowFocus::reportFocusFailure(std::uint64_t unreachableSpaceReportsBefore, std::string_view name) {
    // The unreachable-Space message says more than a plain failure, so it stays.
    if (unreachableSpaceReports_ == unreachableSpaceReportsBefore) {
        services_.feed.setLastActionSummary(localizedFormat("Could not focus %@", {name}));
    }
}

// The frame in the snapshot wins; the provider is asked only when there is none, and the result
// may still be empty, in which case callers skip the flash.
std::optional<Rect> SwitchWindowFocus::frameForFlash(const SelectedWindow& selected) {
    if (selected.window.bounds) return selected.window.bounds;
    return services_.windowProvider.currentFrame(selected.window);
}

bool SwitchWindowFocus::isOnAShownSpace(const WindowSnapshot& window) {
    // Without its Spaces (a minimized window, a desktop that does not tell) it is taken as shown.
    if (window.spaceIDs.empty()) return true;
    const auto shown = services_.spaceDiagnostics.currentSpaceIDs();
    if (shown.empty()) return true;
    // One shared Space is enough, so a window that sits on several counts as shown when any of
    // them is visible.
    return std::ranges::any_of(window.spaceIDs, [&](os::SpaceID space) { return shown.contains(space); });
}

std::vector<WindowSnapshot> SwitchWindowFocus::windowsOf(const RunningAppSnapshot& app, bool includeOtherSpaces) {
    // The windows are read inside one batch, so what the read writes to the Space cache is grouped
    // together.
    return services_.windowProvider.spaceWindowCacheStore().performBatchedWrites(
        [&] { return services_.windowProvider.windows(app, true, includeOtherSpaces); });
}

// Gives the window last focused here when it belongs to this app and is known to take no keyboard
// focus, since such a window cannot be recognised by looking at which one is focused.
std::optional<Uuid> SwitchWindowFocus::shownWindowWithoutKeyboardFocus(const RunningAppSnapshot& app) {
    if (!lastShownWindow_ || lastShownWindow_->owner.processIdentifier != app.processIdentifier) return std::nullopt;
    // Only a definite false goes on to return the window; true or an unknown answer gives nothing.
    if (services_.windowProvider.takesKeyboardFocus(lastShownWindow_->window) != false) return std::nullopt;
    return lastShownWindow_->window.id;
}

}  // namespace torvane
