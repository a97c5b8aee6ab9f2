// The window focus history: it records every focus change the focus
// observer reports, walks back and forward on the history shortcuts and commands, and commits a
// navigated visit once the user works in the window it reached.

#include "Features/Switching/WindowHistoryNavigation.hpp"

#include <fmt/format.h>

#include "Foundation/Localization.hpp"

namespace torvane {
namespace {

constexpr std::string_view historyNoticeSymbol = "clock.arrow.trianglehead.counterclockwise.rotate.90";

}  // namespace

WindowHistoryNavigation::WindowHistoryNavigation(WindowHistoryNavigationServices services)
    : services_(std::move(services)),
      windowHistoryInteractionMonitor_(services_.eventMonitors, services_.screens, services_.windowServer,
                                       services_.switchingLog) {}

Subscription WindowHistoryNavigation::observeWindowFocusHistory(std::function<void(const WindowFocusHistory&)> handler) {
    return windowFocusHistory_.subscribe(std::move(handler));
}

void WindowHistoryNavigation::enqueueWindowHistoryNavigation(WindowHistoryDirection direction) {
    windowHistoryNavigationQueue_.push_back(direction);
    if (windowHistoryNavigationTask_) return;
    // One task drains the queue, so presses that arrive while a step runs follow it in order,
    // each from the cursor the previous one left.
    windowHistoryNavigationTask_ = spawn(services_.context, [this, alive = std::weak_ptr<int>(alive_)]() -> Task<void> {
        while (!alive.expired() && !(co_await isCancelled()) && !windowHistoryNavigationQueue_.empty()) {
            const WindowHistoryDirection next = windowHistoryNavigationQueue_.front();
            windowHistoryNavigationQueue_.pop_front();
            co_await handleWindowHistoryCommand(next);
        }
        // A cancelled drain was let go of by whoever cancelled it, and a newer drain may hold the field.
        if (!alive.expired() && !(co_await isCancelled())) windowHistoryNavigationTask_ = {};
    });
}

Task<WindowHistoryNavigationResult> WindowHistoryNavigation::handleWindowHistoryCommand(WindowHistoryDirection direction) {
    services_.explicitFocus.begin();
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) {
        reportWindowHistoryMessage(localized("Window history needs Accessibility permission"));
        co_return WindowHistoryNavigationResult::accessibilityRequired;
    }
    const auto& applications = services_.appProvider.applicationProvider();
    const WindowFocusActivationMode mode = services_.focus.windowFocusActivationMode();
    for (const auto& entry : windowFocusHistory().candidates(direction)) {
        const auto app = applications.runningApplicationForPID(entry.fingerprint.ownerPID);
        // The app quit, or its process now belongs to another app: the window is gone for good.
        if (!app || app->bundleIdentifier != entry.fingerprint.bundleIdentifier) {
            windowFocusHistory_.update([&](WindowFocusHistory& history) { history.removeEntry(entry.id); });
            continue;
        }
        const auto resolution = services_.windowProvider.resolveFocusCandidate(entry.fingerprint, *app, true);
        if (!resolution.isResolved()) {
            windowFocusHistory_.update([&](WindowFocusHistory& history) { history.removeEntry(entry.id); });
            continue;
        }
        const WindowSnapshot window = *resolution.window();
        // A window that refuses focus now may take it later: its entry stays.
        if (!services_.focus.focusThroughProvider(window, *app, mode)) continue;

        const Duration now = services_.context.clock().systemUptime();
        windowFocusHistory_.update([&](WindowFocusHistory& history) { history.beginNavigation(entry.id, now); });
        startWindowHistoryInteractionMonitoring(entry.fingerprint);
        services_.focus.startCrossSpaceFocusVerification(window);
        services_.workspaces.refreshLayoutCreatorFocusedPreview(SelectedWindow{window, *app});
        services_.switchingLog.info(fmt::format("Window history navigation succeeded direction={}", rawValue(direction)));
        co_return WindowHistoryNavigationResult::focused;
    }
    reportWindowHistoryMessage(direction == WindowHistoryDirection::back ? localized("No previous window in history")
                                                                         : localized("No next window in history"));
    services_.switchingLog.info(fmt::format("Window history navigation unavailable direction={}", rawValue(direction)));
    co_return WindowHistoryNavigationResult::unavailable;
}

void WindowHistoryNavigation::reportWindowHistoryMessage(const std::string& message) {
    services_.transientNoticePresenter.present(
        TransientShortcutNoticeContent{message, {}, TransientShortcutNoticeHighlightLayout::trailing,
                                       TransientShortcutNoticeRole::warning(std::string(historyNoticeSymbol))},
        TransientNoticeDisplayDuration::standard, std::nullopt);
    services_.feed.setLastActionSummary(message);
}

void WindowHistoryNavigation::startWindowHistoryInteractionMonitoring(const WindowFingerprint& fingerprint) {
    windowHistoryInteractionMonitor_.stop();
    // On the newest entry there is no visit left to commit.
    if (!windowFocusHistory().isCursorBeforeNewest()) return;
    const WindowHistoryInteractionWatch watch{fingerprint.cgWindowID, settings().appShortcutModifiers,
                                              services_.context.clock().systemUptime()};
    windowHistoryInteractionMonitor_.start(watch, [this, alive = std::weak_ptr<int>(alive_), fingerprint] {
        if (alive.expired()) return true;
        return commitWindowHistoryVisitAfterInteraction(fingerprint);
    });
}

bool WindowHistoryNavigation::commitWindowHistoryVisitAfterInteraction(const WindowFingerprint& fingerprint) {
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) return true;
    const WindowFocusHistory& history = windowFocusHistory();
    if (!history.isCursorBeforeNewest()) return true;
    if (!history.entryAtCursor()->fingerprint.matches(fingerprint)) return true;

    // The input may have gone to another app or window; keep watching until the target has focus.
    const auto& applications = services_.appProvider.applicationProvider();
    const auto frontmost = applications.activeApplication();
    if (!frontmost || frontmost->processIdentifier != fingerprint.ownerPID) return false;
    const auto app = applications.runningApplicationForPID(fingerprint.ownerPID);
    if (!app) return false;
    const auto focused = services_.windowProvider.focusedWindow(*app, true);
    if (!focused) return false;
    const WindowFingerprint focusedFingerprint = windowFingerprint(*focused, *app);
    if (!focusedFingerprint.matches(fingerprint)) return false;

    const WallTime now = services_.context.clock().wallNow();
    windowFocusHistory_.update([&](WindowFocusHistory& changed) { changed.commitVisit(focusedFingerprint, now); });
    services_.switchingLog.info("Window history visit committed after interaction");
    return true;
}

void WindowHistoryNavigation::recordFocusedWindowObservation(const WindowFocusObservation& observation) {
    // This program's own windows (its settings window) are never a place to go back to, nor what
    // a command without an app acts on.
    if (observation.processIdentifier == services_.currentApplication.processIdentifier()) return;
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) return;
    const auto app = services_.appProvider.applicationProvider().runningApplicationForPID(observation.processIdentifier);
    if (!app) return;
    // Each focus change is reported twice (focused and main window), and a later check often
    // finds the focus where it was. While the window at the cursor is still the focused one,
    // recording changes nothing: its number and the rules a snapshot applies tell so, read afresh,
    // without the whole snapshot. Any other answer reads the whole snapshot, as before.
    const auto atCursor = windowFocusHistory().windowNumberAtCursor(app->processIdentifier, app->bundleIdentifier);
    if (!atCursor || services_.windowProvider.isFocusedWindow(*app, true, *atCursor) != true) {
        auto focused = services_.windowProvider.focusedWindow(*app, true);
        if (!focused) return;
        // Taking the texts of the window read for it alone.
        WindowFingerprint fingerprint = windowFingerprint(std::move(*focused), *app);
        const WallTime recordedAt = services_.context.clock().wallNow();
        const Duration now = services_.context.clock().systemUptime();
        // Like a kind of window never kept, a window already at the cursor costs no change of the
        // history; any other is recorded in place, with no copy of the history to compare.
        if (!windowFocusHistory().ignores(fingerprint)) {
            windowFocusHistory_.modify([&](WindowFocusHistory& history) {
                return history.recordChangingHistory(std::move(fingerprint), observation.source, recordedAt, now);
            });
        }
    }
    // A focus change recorded normally ends the navigated visit; one the expectation swallowed
    // (or that was dropped) leaves the watch running.
    if (!windowFocusHistory().isCursorBeforeNewest()) windowHistoryInteractionMonitor_.stop();
    services_.switchingLog.debug("Recorded focused window observation source={}", rawValue(observation.source));
}

void WindowHistoryNavigation::handleObservedAppTermination(os::ProcessID processIdentifier) {
    // The watched window belongs to the app that quit: stop before its entries go.
    if (const auto* entry = windowFocusHistory().entryAtCursor(); entry && entry->fingerprint.ownerPID == processIdentifier) {
        windowHistoryInteractionMonitor_.stop();
    }
    windowFocusHistory_.update([&](WindowFocusHistory& history) { history.prune(processIdentifier); });
    if (!windowFocusHistory().isCursorBeforeNewest()) windowHistoryInteractionMonitor_.stop();
}

void WindowHistoryNavigation::stopWindowHistoryNavigation() {
    if (windowHistoryNavigationTask_) {
        windowHistoryNavigationTask_.cancel();
        windowHistoryNavigationTask_ = {};
    }
    windowHistoryNavigationQueue_.clear();
    windowHistoryInteractionMonitor_.stop();
}

}  // namespace torvane
