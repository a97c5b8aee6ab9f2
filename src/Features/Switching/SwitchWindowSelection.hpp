#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Features/Layout/PointerDisplayWindowPolicy.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"
#include "Features/Switching/FocusedAppCycling.hpp"
#include "Features/Switching/SwitchWindowFocus.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/Observable.hpp"
#include "Foundation/Uuid.hpp"
#include "OS/Screens.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"
#include "Platform/Accessibility/PrivateSpaceDiagnostics.hpp"
#include "Platform/Applications/ApplicationCatalog.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// What window selection works with; everything must outlive it.
struct SwitchWindowSelectionServices {
    SettingsStore& settingsStore;
    AccessibilityWindowProvider& windowProvider;
    PrivateSpaceDiagnostics& spaceDiagnostics;
    // The screens and the pointer.
    os::Screens& screens;
    // The "SpaceDiagnostics" category: one line per decision.
    Logger spaceDiagnosticsLog;
    // Which apps still run, for pruning the pointer-display memory.
    const ApplicationCatalog& catalog;
    // Reports the unreachable Space when no candidate can be reached.
    SwitchWindowFocus& focus;
};

// Window selection and the pointer display policy: which of an app's windows a switch focuses,
// step by step preferring a window whose accessibility handle can be restored, with one diagnostic
// line per decision; the windows of an app on the display under the pointer and how the
// focused-app cycle moves among them, remembering per app its cycling order and per display the
// windows it last saw there.
//
// Main thread; it runs no task of its own.
class SwitchWindowSelection {
public:
    explicit SwitchWindowSelection(SwitchWindowSelectionServices services) : services_(std::move(services)) {}
    SwitchWindowSelection(const SwitchWindowSelection&) = delete;
    SwitchWindowSelection& operator=(const SwitchWindowSelection&) = delete;

    // Per app (`RunningAppSnapshot::id()`), its window ids in cycling order.
    const std::map<std::string, std::vector<Uuid>>& windowCycleOrderByAppID() const { return windowCycleOrderByAppID_.value(); }
    const PointerWindowCycleMemory& pointerWindowCycleMemoryByKey() const { return pointerWindowCycleMemoryByKey_.value(); }

    // Exactly one window of `windows` (never empty) to focus; may be one whose handle is gone.
    WindowSnapshot selectTargetWindow(const RunningAppSnapshot& app, const std::vector<WindowSnapshot>& windows,
                                      FocusedAppCycling cycling);
    // The windows in the app's remembered cycling order, which it then remembers.
    std::vector<WindowSnapshot> orderedCycleWindows(const RunningAppSnapshot& app, const std::vector<WindowSnapshot>& windows);
    void logSingleWindowSelection(const RunningAppSnapshot& app, const WindowSnapshot& window);
    // With the setting on, a window on another display than the pointer's is centred on the
    // pointer's display (kept inside its visible frame, in whole points).
    SelectedWindow moveReopenedWindowToPointerDisplay(SelectedWindow selected);

    // --- The pointer display policy (SwitchWindowSelectionPointerDisplay.cpp) ---

    std::optional<PointerDisplayContext> pointerDisplayContext();
    std::optional<os::Screen> screenContaining(Point location);
    // For an app in front that follows the pointer: its windows in cycling order and the position of
    // its focused window there.
    FocusedAppPointerContextResult focusedAppPointerContext(const RunningAppSnapshot& app,
                                                            const std::vector<WindowSnapshot>& windows,
                                                            std::size_t focusedPosition);
    // Drops the pointer-display memory of apps that no longer run.
    void prunePointerWindowCycleMemory();

private:
    WindowSnapshot lastFocusedWindow(const RunningAppSnapshot& app, const std::vector<WindowSnapshot>& candidates);
    std::optional<WindowSnapshot> currentSpaceWindow(const std::vector<WindowSnapshot>& candidates);
    std::optional<WindowSnapshot> firstReachableWindow(const RunningAppSnapshot& app,
                                                       const std::vector<WindowSnapshot>& candidates, std::string_view reason);
    void logDirectShortcutSelection(const RunningAppSnapshot& app, const std::vector<WindowSnapshot>& candidates,
                                    const WindowSnapshot& target, std::string_view reason);
    // The candidates in order, resolved one by one; the first that resolves is returned (logged with
    // `reason`, or its "-skipped-missing-ax-handle" form when earlier ones failed). None resolves:
    // the unreachable-Space report and a "-no-safe-target" line naming the first candidate.
    std::optional<WindowSnapshot> firstResolvable(const RunningAppSnapshot& app, const std::vector<WindowSnapshot>& candidates,
                                                  const std::vector<WindowSnapshot>& loggedCandidates, std::string_view reason);
    std::optional<WindowSnapshot> resolve(const WindowSnapshot& candidate, const RunningAppSnapshot& app);
    const AppSettings& settings() const { return services_.settingsStore.settings(); }

    SwitchWindowSelectionServices services_;
    Observable<std::map<std::string, std::vector<Uuid>>> windowCycleOrderByAppID_;
    Observable<PointerWindowCycleMemory> pointerWindowCycleMemoryByKey_;
};

}  // namespace torvane
