#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Features/Layout/FocusedWindowFlashPresenting.hpp"
#include "Features/Layout/LayoutPlacementPanelPresenting.hpp"
#include "Features/Layout/QuickLayoutCoordinating.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"
#include "Features/Layout/WorkspaceCoordinating.hpp"
#include "Features/Switching/AppSwitchActivityFeed.hpp"
#include "Features/Switching/ExplicitFocusSequence.hpp"
#include "Settings/Telemetry/TelemetrySignalSink.hpp"
#include "Foundation/Task.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"
#include "Platform/Accessibility/PrivateSpaceDiagnostics.hpp"
#include "Platform/Accessibility/WindowFocusMode.hpp"
#include "Platform/Applications/ApplicationProvider.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// How a window is brought to the front for one focus; its raw values are the texts of telemetry.
using WindowFocusActivationMode = WindowFocusMode;

// Sends the signal "switching.result" with `result`, when telemetry is wired.
inline void recordSwitchingResult(const TelemetrySignalSink& telemetry, std::string_view result) {
    if (telemetry) telemetry(TelemetrySignal{"switching.result", {{"result", result}}});
}

// What the window focus primitive works with; everything must outlive it.
struct SwitchWindowFocusServices {
    SettingsStore& settingsStore;
    ApplicationProvider& appProvider;
    AccessibilityWindowProvider& windowProvider;
    PrivateSpaceDiagnostics& spaceDiagnostics;
    WorkspaceCoordinating& workspaces;
    FocusedWindowFlashPresenting& focusedWindowFlashPresenter;
    // Shows the unreachable-Space notice, near Quick Layout's notice frame.
    LayoutPlacementPanelPresenting& layoutPlacementPresenter;
    QuickLayoutCoordinating& quickLayout;
    TaskContext context;
    TelemetrySignalSink telemetry;
    ExplicitFocusSequence& explicitFocus;
    AppSwitchActivityFeed& feed;
};

// Window focus for every switch: the one primitive that focuses a window (an explicit focus, the
// focus through the window provider in the mode the settings ask for, then the flash, the Layout
// Creator's preview and the check that a focus across Spaces really switched the Space), and the
// unreachable-Space report with its count, by which a failed focus tells whether its own switch
// already said why. It keeps the window it showed last, which stays in front for the switching
// when it takes no keyboard focus.
//
// Main thread. The cross-Space check runs as a task that holds this object weakly; destroying it
// cancels the check.
class SwitchWindowFocus {
public:
    // How long after a focus that needed a Space switch the switch is checked.
    static constexpr Duration crossSpaceFocusVerificationDelay = std::chrono::milliseconds(900);
    // Shown and written as the summary when a window's Space cannot be reached.
    static constexpr std::string_view unreachableSpaceMessage = "Couldn\u2019t switch to that Space. Visit it once, then try again.";

    explicit SwitchWindowFocus(SwitchWindowFocusServices services) : services_(std::move(services)) {}
    ~SwitchWindowFocus() { crossSpaceFocusVerificationTask_.cancel(); }
    SwitchWindowFocus(const SwitchWindowFocus&) = delete;
    SwitchWindowFocus& operator=(const SwitchWindowFocus&) = delete;

    // True when the window provider reports the window focused.
    bool focusWindow(const WindowSnapshot& window, const RunningAppSnapshot& app);
    void completeWindowFocus(const SelectedWindow& selected, bool flashWanted);
    void reportWindowFocusFailure(const SelectedWindow& selected, WindowFocusActivationMode mode);
    // The focus mode the settings ask for, and a focus through the window provider in that mode.
    WindowFocusActivationMode windowFocusActivationMode() const;
    bool focusThroughProvider(const WindowSnapshot& window, const RunningAppSnapshot& app, WindowFocusActivationMode mode);
    std::optional<RunningAppSnapshot> activeApplication() {
        return services_.appProvider.applicationProvider().activeApplication();
    }
    void startCrossSpaceFocusVerification(const WindowSnapshot& window);
    // Whether the window lives only on Spaces other than the one its display shows.
    bool needsCrossSpaceVerification(const WindowSnapshot& window);
    // The check of the last focus that needed a Space switch; may hold a finished or cancelled task.
    const TaskHandle<void>& crossSpaceFocusVerificationTask() const { return crossSpaceFocusVerificationTask_; }

    // The notice and summary saying a window's Space could not be reached.
    void reportUnreachableSpace();
    // How many unreachable-Space reports were made: a failed focus keeps the report's summary when
    // one came during its own switch.
    std::uint64_t unreachableSpaceReports() const { return unreachableSpaceReports_; }
    // The summary of a focus that failed, unless the focus itself reported an unreachable Space.
    void reportFocusFailure(std::uint64_t unreachableSpaceReportsBefore, std::string_view name);

    std::optional<Rect> frameForFlash(const SelectedWindow& selected);
    // Whether a display shows one of the window's Spaces (or they are unknown).
    bool isOnAShownSpace(const WindowSnapshot& window);
    // The windows of the app (minimized ones included), inside one batch of Space-cache writes.
    std::vector<WindowSnapshot> windowsOf(const RunningAppSnapshot& app, bool includeOtherSpaces);

    // The window a focus showed last (whatever focused it: a switch, a workspace), the explicit
    // focus sequence just after, and how many focuses completed so far.
    const std::optional<SelectedWindow>& lastShownWindow() const { return lastShownWindow_; }
    std::uint64_t lastShownSequence() const { return lastShownSequence_; }
    std::uint64_t completedFocusCount() const { return completedFocusCount_; }
    // The id of the app's window shown last, when that window takes no keyboard focus: shown and
    // raised, it is in front of the user, yet the window manager hands the keyboard to another
    // window and names that one active. Nothing for any other app or window.
    std::optional<Uuid> shownWindowWithoutKeyboardFocus(const RunningAppSnapshot& app);

private:
    // The current Space of the screen under the frame, else the system's active Space.
    std::optional<os::SpaceID> activeSpaceForFrame(const std::optional<Rect>& frame);
    const AppSettings& settings() const { return services_.settingsStore.settings(); }

    SwitchWindowFocusServices services_;
    std::optional<SelectedWindow> lastShownWindow_;
    std::uint64_t lastShownSequence_ = 0;
    std::uint64_t completedFocusCount_ = 0;
    TaskHandle<void> crossSpaceFocusVerificationTask_;
    std::uint64_t unreachableSpaceReports_ = 0;
    // The verification task holds this object only through this.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace torvane
