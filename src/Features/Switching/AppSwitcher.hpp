#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/Diagnostics/DiagnosticStateReporter.hpp"
#include "Features/Layout/FocusedWindowFlashPresenting.hpp"
#include "Platform/Notices/TransientNoticePresenting.hpp"
#include "Features/Layout/WorkspaceCoordinating.hpp"
#include "Features/Switching/AppSwitchActivityFeed.hpp"
#include "Features/Switching/AppSwitchRequest.hpp"
#include "Features/Switching/AppSwitchResult.hpp"
#include "Features/Switching/ExplicitFocusSequence.hpp"
#include "Features/Switching/FocusedAppCycling.hpp"
#include "Features/Switching/SwitchWindowFocus.hpp"
#include "Features/Switching/SwitchWindowSelection.hpp"
#include "Settings/Telemetry/TelemetrySignalSink.hpp"
#include "Foundation/Task.hpp"
#include "Platform/Accessibility/AccessibilityPermissionClient.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"
#include "Platform/Applications/ApplicationProvider.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// What app switching works with; everything must outlive it.
struct AppSwitcherServices {
    SettingsStore& settingsStore;
    ApplicationProvider& appProvider;
    AccessibilityPermissionClient& permissionClient;
    AccessibilityWindowProvider& windowProvider;
    WorkspaceCoordinating& workspaces;
    FocusedWindowFlashPresenting& focusedWindowFlashPresenter;
    TransientNoticePresenting& transientNoticePresenter;
    DiagnosticStateReporter& diagnosticStateReporter;
    TelemetrySignalSink telemetry;
    ExplicitFocusSequence& explicitFocus;
    AppSwitchActivityFeed& feed;
    SwitchWindowFocus& focus;
    SwitchWindowSelection& selection;
    // A switch that no group started ends a group's pending selection.
    std::function<void()> endShortcutGroupSelection;
};

// App switching: launch an app that does not run, else activate it and focus one of its windows;
// an app already in front, an app without windows (reopened, then its window looked for), and the
// focused-app window cycle. Every source of a switch goes through `switchToApp`.
//
// Main thread. Its tasks hold it weakly and give up when a newer explicit focus raised the
// sequence meanwhile.
class AppSwitcher {
public:
    // The waits before each look for the window of a reopened app.
    static constexpr std::array<Duration, 4> reopenPollDelays{std::chrono::milliseconds(0), std::chrono::milliseconds(150),
                                                              std::chrono::milliseconds(250), std::chrono::milliseconds(400)};

    explicit AppSwitcher(AppSwitcherServices services) : services_(std::move(services)) {}
    AppSwitcher(const AppSwitcher&) = delete;
    AppSwitcher& operator=(const AppSwitcher&) = delete;

    // Launches the app when it does not run (after the shortcut's modifiers are released), else
    // activates it and focuses one of its windows.
    Task<AppSwitchResult> switchToApp(AppSwitchRequest request);
    // The switch of a running app, without the diagnostic state and the explicit focus that
    // `switchToApp` takes around it.
    Task<AppSwitchResult> switchToRunningApp(RunningAppSnapshot app, AppSwitchRequest request);
    // The windows the switch may focus, in the window provider's order, read at most twice (the
    // shown Space first for an app in the background) inside one batch of Space-cache writes.
    std::vector<WindowSnapshot> candidateWindows(const RunningAppSnapshot& app, MinimizedWindowPolicy policy,
                                                 FocusedAppCycling cycling);
    // Moves the focus to the next window of the app in front.
    Task<void> cycleFocusedAppWindows();

private:
    AppSwitchResult handleAlreadyFocusedWindow(const WindowSnapshot& window, const RunningAppSnapshot& app,
                                               AppSwitchSource source);
    // Reopens a running app without windows and focuses the window it shows, or activates it:
    // `handledWindowlessApp`, `focusFailed` when the window it shows refuses the focus, or
    // `cancelled` when a newer switch or focus overtook it (then nothing of it lands).
    Task<AppSwitchResult> handleWindowlessApp(RunningAppSnapshot app, AppSwitchRequest request);
    // The first window of the app after a reopen, looked for after each of the poll delays; none
    // when none appears, or the wait was cancelled or superseded (`sequence` changed).
    Task<std::optional<WindowSnapshot>> waitForReopenedWindow(RunningAppSnapshot app, std::uint64_t sequence);
    const AppSettings& settings() const { return services_.settingsStore.settings(); }

    AppSwitcherServices services_;
    // Tasks hold this object only through this.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace torvane
