// App switching: launch an app that does not run, else activate it and focus one of its windows;
// an app already in front, an app without windows, and the focused-app window cycle.

#include "Features/Switching/AppSwitcher.hpp"

#include <algorithm>

#include "Features/Switching/AppBindingMatching.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {
Task<AppSwitchResult> AppSwitcher::switchToApp(AppSwitchRequest request) {
    const std::weak_ptr<int> alive = alive_;
    if (request.source != AppSwitchSource::shortcutGroup) services_.endShortcutGroupSelection();
    DiagnosticStateScope diagnosticState(services_.diagnosticStateReporter, DiagnosticStateDomain::switching);
    services_.explicitFocus.begin();
    const auto& applications = services_.appProvider.applicationProvider();
    if (auto app = applications.runningApplicationMatching(request.identity)) {
        co_return co_await switchToRunningApp(std::move(*app), std::move(request));
    }

    // A cold launch waits until the shortcut's modifiers are up, so the new app does not start
    // with them held.
    const std::uint64_t sequence = services_.explicitFocus.value();
    try {
        co_await applications.waitForLaunchModifiersRelease();
    } catch (const CancellationError&) {
        co_return AppSwitchResult::cancelled();
    }
    if (co_await isCancelled() || alive.expired() || services_.explicitFocus.value() != sequence) {
        co_return AppSwitchResult::cancelled();
    }
    // The app may have been started meanwhile.
    if (auto app = applications.runningApplicationMatching(request.identity)) {
        co_return co_await switchToRunningApp(std::move(*app), std::move(request));
    }

    const std::string name = request.identity.fallbackName;
    services_.feed.setLastActionSummary(localizedFormatOf("Launching %@", name));
    bool launched = false;
    try {
        // Launched behind the app in front: a newer press may overtake this one while the app
        // starts, and the app must then not come forward over that press's window.
        launched = co_await applications.launchOrActivate(request.identity, AppOpenActivation::staysBehind);
    } catch (const CancellationError&) {
        co_return AppSwitchResult::cancelled();
    }
    if (co_await isCancelled() || alive.expired() || services_.explicitFocus.value() != sequence) {
        co_return AppSwitchResult::cancelled();
    }
    if (launched) {
        if (auto app = applications.runningApplicationMatching(request.identity)) (void)applications.activate(*app, false);
        recordSwitchingResult(services_.telemetry, "launched");
        co_return AppSwitchResult::launched();
    }
    const std::string summary = localizedFormatOf("Could not open %@", name);
    services_.feed.setLastActionSummary(summary);
    services_.transientNoticePresenter.present(
        TransientShortcutNoticeContent{summary, {}, TransientShortcutNoticeHighlightLayout::trailing,
                                       TransientShortcutNoticeRole::warning("exclamationmark.triangle.fill")},
        TransientNoticeDisplayDuration::untilReplaced, std::nullopt);
    co_return AppSwitchResult::launchFailed();
}

Task<AppSwitchResult> AppSwitcher::switchToRunningApp(RunningAppSnapshot app, AppSwitchRequest request) {
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) {
        (void)services_.appProvider.applicationProvider().activate(app, true);
        services_.feed.setLastActionSummary(
            localizedFormatOf("Activated %@; window switching needs Accessibility permission", request.identity.fallbackName));
        recordSwitchingResult(services_.telemetry, "activatedWithoutAccessibility");
        co_return AppSwitchResult::activatedWithoutAccessibility();
    }
    // The app's window shown last that takes no keyboard focus keeps the app in front, though the
    // window manager named another window active right after showing it: the app's next press
    // moves on from that window rather than showing it again.
    const auto shownWithoutFocus = app.isActive ? std::nullopt : services_.focus.shownWindowWithoutKeyboardFocus(app);
    if (shownWithoutFocus) app.isActive = true;
    FocusedAppCycling cycling = focusedAppCycling(request.source, app.isActive);
    const bool isFinal = isFocusedWindowFinal(request.source, settings().focusedAppWindowSwitchingMode);
    auto windows = candidateWindows(app, request.minimizedWindowPolicy, cycling);
    if (shownWithoutFocus) {
        const auto shown = std::ranges::find(windows, *shownWithoutFocus, &WindowSnapshot::id);
        if (shown != windows.end() && !shown->isMinimized && services_.focus.isOnAShownSpace(*shown)) {
            for (auto& window : windows) window.isFocused = window.id == *shownWithoutFocus;
        } else {
            // No longer shown: the app is as the desktop says.
            app.isActive = false;
            cycling = focusedAppCycling(request.source, false);
            windows = candidateWindows(app, request.minimizedWindowPolicy, cycling);
        }
    }
    const bool isCycle = request.source == AppSwitchSource::cycleFocusedApp;

    // An app whose focused window is on a Space no display shows is not in front of the user,
    // whatever the desktop says: some X11 window managers name a window mapped onto another desktop
    // active. Nor is a minimized window ever in front, though a manager may name one active.
    const bool inFront = app.isActive && std::ranges::none_of(windows, [&](const WindowSnapshot& w) {
        return w.isFocused && (w.isMinimized || !services_.focus.isOnAShownSpace(w));
    });
    if (inFront) {
        const auto focused = std::ranges::find_if(windows, [](const WindowSnapshot& w) { return w.isFocused; });
        if (focused != windows.end() && (windows.size() == 1 || isFinal)) {
            if (windows.size() == 1) services_.selection.logSingleWindowSelection(app, *focused);
            co_return handleAlreadyFocusedWindow(*focused, app, request.source);
        }
        const bool showsAWindow = std::ranges::any_of(windows, [](const WindowSnapshot& w) { return !w.isMinimized; });
        if (focused == windows.end() && isFinal && showsAWindow) {
            services_.feed.setLastActionSummary(localizedFormatOf("Already focused %@", app.localizedName));
            co_return AppSwitchResult::noSelectableWindows();
        }
    }

    if (windows.empty()) {
        if (isCycle) {
            services_.feed.setLastActionSummary(localizedFormatOf("No windows available for %@", app.localizedName));
            recordSwitchingResult(services_.telemetry, "cycleFocusedAppNoNextWindow");
            co_return AppSwitchResult::noSelectableWindows();
        }
        co_return co_await handleWindowlessApp(app, request);
    }

    const std::uint64_t reportsBefore = services_.focus.unreachableSpaceReports();
    const bool single = windows.size() == 1;
    // The chosen window and its app go into the result as they are: nothing reads them elsewhere.
    SelectedWindow selected{single ? std::move(windows.front()) : services_.selection.selectTargetWindow(app, windows, cycling),
                            std::move(app)};
    const WindowSnapshot& target = selected.window;
    const bool ok = services_.focus.focusWindow(target, selected.owner);
    if (ok) {
        services_.feed.setLastActionSummary(localizedFormatOf("Focused %@", target.title));
        recordSwitchingResult(services_.telemetry, isCycle ? "cycleFocusedAppFocusedWindow"
                                      : (single ? "focusedSingleWindow" : "focusedDirectShortcut"));
        co_return AppSwitchResult::focused(std::move(selected));
    }
    // A failed focus is not reported as a success: the unreachable-Space message stays when this
    // switch showed it; otherwise the summary says what failed.
    if (services_.focus.unreachableSpaceReports() == reportsBefore) {
        services_.feed.setLastActionSummary(localizedFormatOf("Could not focus %@", target.title));
    }
    recordSwitchingResult(services_.telemetry, isCycle ? "cycleFocusedAppFocusFailed"
                                  : (single ? "focusFailedSingleWindow" : "focusFailedDirectShortcut"));
    co_return AppSwitchResult::focusFailed(std::move(selected));
}

std::vector<WindowSnapshot> AppSwitcher::candidateWindows(const RunningAppSnapshot& app, MinimizedWindowPolicy policy,
                                                                   FocusedAppCycling cycling) {
    return services_.windowProvider.spaceWindowCacheStore().performBatchedWrites([&] {
        if (!app.isActive && settings().directShortcutWindowSelectionMode == DirectShortcutWindowSelectionMode::intelligent) {
            // The shown Space first: reading other Spaces costs more, and a shown window will do.
            auto quick = filterCandidateWindows(services_.windowProvider.windows(app, true, false), policy, cycling);
            if (std::ranges::any_of(quick, [](const WindowSnapshot& w) { return !w.isMinimized; })) return quick;
        }
        return filterCandidateWindows(services_.windowProvider.windows(app, true, true), policy, cycling);
    });
}

AppSwitchResult AppSwitcher::handleAlreadyFocusedWindow(const WindowSnapshot& window, const RunningAppSnapshot& app,
                                                                 AppSwitchSource source) {
    const SelectedWindow selected{window, app};
    if (services_.workspaces.workspaceMembership(selected)) {
        // Focused again so that its workspace reacts to it.
        (void)services_.focus.focusWindow(window, app);
    } else {
        services_.workspaces.refreshLayoutCreatorFocusedPreview(selected);
    }
    if (settings().showsFocusedWindowFlash) {
        if (const auto frame = services_.focus.frameForFlash(selected)) {
            services_.focusedWindowFlashPresenter.flash(*frame, FocusedWindowFlashStyle::alreadyFocused);
        }
    }
    services_.feed.setLastActionSummary(localizedFormatOf("Already focused %@", window.title));
    recordSwitchingResult(services_.telemetry,
                          source == AppSwitchSource::cycleFocusedApp ? "cycleFocusedAppNoNextWindow" : "alreadyFocused");
    return AppSwitchResult::focused(selected);
}

Task<AppSwitchResult> AppSwitcher::handleWindowlessApp(RunningAppSnapshot app, AppSwitchRequest request) {
    const std::weak_ptr<int> alive = alive_;
    const std::uint64_t sequence = services_.explicitFocus.value();
    const auto& applications = services_.appProvider.applicationProvider();
    bool reopened = false;
    try {
        // Reopened behind the app in front: a newer press may overtake this one meanwhile, and
        // nothing of this press may land after it.
        reopened = co_await applications.reopen(app, request.identity, AppOpenActivation::staysBehind);
    } catch (const CancellationError&) {
        co_return AppSwitchResult::cancelled();
    }
    if (co_await isCancelled() || alive.expired() || services_.explicitFocus.value() != sequence) {
        co_return AppSwitchResult::cancelled();
    }
    if (!reopened) {
        (void)applications.activate(app, true);
        services_.feed.setLastActionSummary(localizedFormatOf("Activated %@", app.localizedName));
        recordSwitchingResult(services_.telemetry, "activatedWindowless");
        co_return AppSwitchResult::handledWindowlessApp();
    }
    const auto window = co_await waitForReopenedWindow(app, sequence);
    if (co_await isCancelled() || alive.expired() || services_.explicitFocus.value() != sequence) {
        co_return AppSwitchResult::cancelled();
    }
    if (!window) {
        // The reopen no longer brings the app forward by itself, so the summary's word holds only
        // once this switch has done it.
        (void)applications.activate(app, true);
        services_.feed.setLastActionSummary(localizedFormatOf("Activated %@", app.localizedName));
        recordSwitchingResult(services_.telemetry, "reopenWindowlessNoWindow");
        co_return AppSwitchResult::handledWindowlessApp();
    }
    const SelectedWindow moved = services_.selection.moveReopenedWindowToPointerDisplay(SelectedWindow{*window, app});
    const std::uint64_t reportsBefore = services_.focus.unreachableSpaceReports();
    if (services_.focus.focusWindow(moved.window, app)) {
        services_.feed.setLastActionSummary(localizedFormatOf("Opened %@", moved.window.title));
        recordSwitchingResult(services_.telemetry, "reopenedWindowless");
        co_return AppSwitchResult::handledWindowlessApp();
    }
    // The reopened window did not take the focus: a failure, as for any other window.
    services_.focus.reportFocusFailure(reportsBefore, moved.window.title);
    recordSwitchingResult(services_.telemetry, "reopenedWindowlessFocusFailed");
    co_return AppSwitchResult::focusFailed(moved);
}

Task<std::optional<WindowSnapshot>> AppSwitcher::waitForReopenedWindow(RunningAppSnapshot app, std::uint64_t sequence) {
    const std::weak_ptr<int> alive = alive_;
    for (const Duration delay : reopenPollDelays) {
        if (delay > Duration::zero()) {
            try {
                co_await sleepFor(delay);
            } catch (const CancellationError&) {
                co_return std::nullopt;
            }
        }
        if (co_await isCancelled() || alive.expired() || services_.explicitFocus.value() != sequence) co_return std::nullopt;
        auto windows = services_.focus.windowsOf(app, true);
        if (!windows.empty()) co_return std::move(windows.front());
    }
    co_return std::nullopt;
}

Task<void> AppSwitcher::cycleFocusedAppWindows() {
    DiagnosticStateScope diagnosticState(services_.diagnosticStateReporter, DiagnosticStateDomain::switching);
    services_.explicitFocus.begin();
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) {
        const std::string summary = localized("Window cycling needs Accessibility permission");
        services_.feed.setLastActionSummary(summary);
        services_.transientNoticePresenter.present(
            TransientShortcutNoticeContent{summary, {}, TransientShortcutNoticeHighlightLayout::trailing,
                                           TransientShortcutNoticeRole::warning("hand.raised")},
            TransientNoticeDisplayDuration::extended, std::nullopt);
        recordSwitchingResult(services_.telemetry, "cycleFocusedAppMissingAccessibility");
        co_return;
    }
    auto app = services_.appProvider.applicationProvider().activeApplication();
    if (!app) {
        services_.feed.setLastActionSummary(localized("No focused app available"));
        recordSwitchingResult(services_.telemetry, "cycleFocusedAppNoActiveApp");
        co_return;
    }
    auto request = appSwitchRequest(app->identity(), settings().bindings, AppSwitchSource::cycleFocusedApp);
    (void)co_await switchToRunningApp(std::move(*app), std::move(request));
}

}  // namespace torvane
