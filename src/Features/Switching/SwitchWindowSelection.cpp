// Window selection: which of an app's windows a switch focuses, step by step preferring a window
// whose accessibility handle can be restored, with one diagnostic line per decision.

#include "Features/Switching/SwitchWindowSelection.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "Features/Layout/LayoutRectGeometry.hpp"
#include "Features/Switching/WindowCycleOrder.hpp"

namespace torvane {
namespace {

// These endings are added to a base reason, so a log line shows both the preference being tried
// and how it failed: "pointer-screen" becomes "pointer-screen-missing-ax-handle", "fallback"
// becomes "fallback-unreachable".
const std::string missingHandleSuffix = "-missing-ax-handle";
const std::string skippedSuffix = "-skipped-missing-ax-handle";
const std::string noSafeTargetSuffix = "-no-safe-target";
const std::string unreachableSuffix = "-unreachable";

std::string withSuffix(std::string_view reason, const std::string& suffix) { return std::string(reason) + suffix; }

// Gives a position rather than a window, because callers rotate the cycle from it or fall back to
// 0. If several windows are flagged as focused, the first in order counts.
std::optional<std::size_t> firstFocused(const std::vector<WindowSnapshot>& windows) {
    const auto found = std::ranges::find_if(windows, [](const WindowSnapshot& w) { return w.isFocused; });
    if (found == windows.end()) return std::nullopt;
    return static_cast<std::size_t>(found - windows.begin());
}

}  // namespace

// Callers go on with the window returned here, not with the candidate they passed in: it is the
// one the provider's restore produced. An empty result means this candidate failed, and the caller
// moves on to its next choice.
std::optional<WindowSnapshot> SwitchWindowSelection::resolve(const WindowSnapshot& candidate, const RunningAppSnapshot& app) {
    const auto resolution = services_.windowProvider.restoreFocusCandidate(candidate, app, true);
    if (const auto* window = resolution.window()) return *window;
    return std::nullopt;
}

// Candidates are tried apart from the logged list because a caller may try only part of the cycle.
// With A, B, C in order and A focused, suppose B and C are tried: if B fails and C resolves at
// index 1, the reason gets the skipped suffix, while the line still lists all three.
std::optional<WindowSnapshot> SwitchWindowSelection::firstResolvable(const RunningAppSnapshot& app,
                                                                    const std::vector<WindowSnapshot>& candidates,
                                                                    const std::vector<WindowSnapshot>& loggedCandidates,
                                                                    std::string_view reason) {
    // Nothing to try is not a failure, so it is neither reported nor logged. The check also keeps
    // front() below valid.
    if (candidates.empty()) return std::nullopt;
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        if (const auto resolved = resolve(candidates[index], app)) {
            logDirectShortcutSelection(app, loggedCandidates, *resolved, index == 0 ? std::string(reason) : withSuffix(reason, skippedSuffix));
            return resolved;
        }
    }
    services_.focus.reportUnreachableSpace();
    logDirectShortcutSelection(app, loggedCandidates, candidates.front(), withSuffix(reason, noSafeTargetSuffix));
    return std::nullopt;
}

// Needs a non-empty list. An active app with a focused window is settled entirely in the first
// branch; otherwise the settings choose between the last focused window and the chain of pointer
// display, current Space and then any reachable window. Each failed step only logs and falls
// through, so a window comes back even when none resolves.
WindowSnapshot SwitchWindowSelection::selectTargetWindow(const RunningAppSnapshot& app,
                                                        const std::vector<WindowSnapshot>& windows,
                                                        FocusedAppCycling cycling) {
    const auto ordered = orderedCycleWindows(app, windows);
    if (ordered.empty()) return windows.front();
    const auto mode = settings().focusedAppWindowSwitchingMode;

    if (const auto focusedPosition = firstFocused(ordered); app.isActive && focusedPosition) {
        const WindowSnapshot& focused = ordered[*focusedPosition];
        // The never case is decided before the mode is looked at. A disabled mode stops only
        // whenEnabled; any other cycling value goes on to the plain cycle below.
        if (cycling == FocusedAppCycling::never) return focused;
        if (cycling == FocusedAppCycling::whenEnabled && mode == FocusedAppWindowSwitchingMode::disabled) return focused;
        // When the pointer result holds no window, control drops to the plain cycle instead of
        // ending here.
        if (mode == FocusedAppWindowSwitchingMode::followPointer) {
            const auto pointer = focusedAppPointerContext(app, ordered, *focusedPosition);
            if (pointer.window()) return *pointer.window();
        }
        const auto rest = rotatedWindows(*focusedPosition, ordered);
        if (!rest.empty()) {
            if (auto next = firstResolvable(app, rest, ordered, "focused-app-cycle")) return *next;
        }
        services_.focus.reportUnreachableSpace();
        // Reached when there is no other window to try or none of them resolves. The focused
        // window is then the answer, so the cycle stays where it is.
        logDirectShortcutSelection(app, ordered, focused, "focused-app-cycle-no-reachable-window");
        return focused;
    }

    // This mode bypasses the pointer display and current Space preferences altogether.
    if (settings().directShortcutWindowSelectionMode == DirectShortcutWindowSelectionMode::lastFocused) {
        return lastFocusedWindow(app, ordered);
    }

    if (const auto context = pointerDisplayContext()) {
        if (const auto onPointerDisplay = preferredPointerDisplayWindow(ordered, *context)) {
            if (const auto resolved = resolve(*onPointerDisplay, app)) {
                logDirectShortcutSelection(app, ordered, *resolved, "pointer-screen");
                return *resolved;
            }
            logDirectShortcutSelection(app, ordered, *onPointerDisplay, withSuffix("pointer-screen", missingHandleSuffix));
        }
    }
    // This may pick the same window that just failed for the pointer display, since
    // currentSpaceWindow also prefers that display.
    if (const auto onCurrentSpace = currentSpaceWindow(ordered)) {
        if (const auto resolved = resolve(*onCurrentSpace, app)) {
            logDirectShortcutSelection(app, ordered, *resolved, "current-space");
            return *resolved;
        }
        logDirectShortcutSelection(app, ordered, *onCurrentSpace, withSuffix("current-space", missingHandleSuffix));
    }
    // Walks the whole cycle from its first window, including those already tried above. On failure
    // it has already reported the unreachable Space.
    if (auto reachable = firstReachableWindow(app, ordered, "fallback")) return *reachable;
    // No handle could be restored, so a window on the active Space is preferred as the answer over
    // one elsewhere.
    if (auto onCurrentSpace = currentSpaceWindow(ordered)) {
        services_.focus.reportUnreachableSpace();
        logDirectShortcutSelection(app, ordered, *onCurrentSpace, "current-space-unreachable");
        return *onCurrentSpace;
    }
    // A second try: restoring a handle may have succeeded meanwhile for a window of another Space.
    if (auto reachable = firstReachableWindow(app, ordered, "fallback")) return *reachable;
    // Position 0 exists because an empty order returned early above.
    const WindowSnapshot& last = ordered[firstFocused(ordered).value_or(0)];
    logDirectShortcutSelection(app, ordered, last, withSuffix("fallback", unreachableSuffix));
    return last;
}

std::vector<WindowSnapshot> SwitchWindowSelection::orderedCycleWindows(const RunningAppSnapshot& app,
                                                                      const std::vector<WindowSnapshot>& windows) {
    const std::string appID = app.id();
    const auto& remembered = windowCycleOrderByAppID_.value();
    const auto entry = remembered.find(appID);
    // The qualifier is needed because this method hides the free function of the same name. An app
    // seen for the first time starts from an empty order.
    auto cycle = torvane::orderedCycleWindows(entry == remembered.end() ? std::vector<Uuid>{} : entry->second, windows);
    windowCycleOrderByAppID_.update([&](auto& orders) { orders[appID] = cycle.order; });
    // The order is stored before the windows are moved out of the result; the move is explicit
    // because returning a member would copy it.
    return std::move(cycle.windows);
}

// Needs at least one candidate, as the last step indexes the list. Without a focused window it
// goes straight to the first one that resolves, and position 0 is the final answer.
WindowSnapshot SwitchWindowSelection::lastFocusedWindow(const RunningAppSnapshot& app,
                                                       const std::vector<WindowSnapshot>& candidates) {
    const auto focusedPosition = firstFocused(candidates);
    if (focusedPosition) {
        const WindowSnapshot& focused = candidates[*focusedPosition];
        if (const auto resolved = resolve(focused, app)) {
            logDirectShortcutSelection(app, candidates, *resolved, "last-focused");
            return *resolved;
        }
        logDirectShortcutSelection(app, candidates, focused, withSuffix("last-focused", missingHandleSuffix));
    }
    if (auto reachable = firstReachableWindow(app, candidates, "last-focused")) return *reachable;
    services_.focus.reportUnreachableSpace();
    const WindowSnapshot& last = candidates[focusedPosition.value_or(0)];
    logDirectShortcutSelection(app, candidates, last, withSuffix("last-focused", unreachableSuffix));
    return last;
}

// A window on several Spaces qualifies if one of them is active; one with no known Spaces does
// not. Among those that qualify, the pointer's display decides, then candidate order. An unknown
// active Space gives no window.
std::optional<WindowSnapshot> SwitchWindowSelection::currentSpaceWindow(const std::vector<WindowSnapshot>& candidates) {
    const auto space = services_.spaceDiagnostics.activeSpaceID();
    if (!space) return std::nullopt;
    std::vector<WindowSnapshot> onSpace;
    for (const auto& window : candidates) {
        if (std::ranges::find(window.spaceIDs, *space) != window.spaceIDs.end()) onSpace.push_back(window);
    }
    if (onSpace.empty()) return std::nullopt;
    if (const auto context = pointerDisplayContext()) {
        if (auto preferred = preferredPointerDisplayWindow(onSpace, *context)) return preferred;
    }
    return onSpace.front();
}

std::optional<WindowSnapshot> SwitchWindowSelection::firstReachableWindow(const RunningAppSnapshot& app,
                                                                         const std::vector<WindowSnapshot>& candidates,
                                                                         std::string_view reason) {
    return firstResolvable(app, candidates, candidates, reason);
}

void SwitchWindowSelection::logDirectShortcutSelection(const RunningAppSnapshot& app,
                                                      const std::vector<WindowSnapshot>& candidates,
                                                      const WindowSnapshot& target, std::string_view reason) {
    // Describing every candidate is most of a press's formatting: only for a line that is kept.
    if (!services_.spaceDiagnosticsLog.records(LogLevel::info)) return;
    std::string listed;
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        if (index > 0) listed += " | ";
        listed += fmt::format("#{}:{}", index, candidates[index].diagnosticDescription());
    }
    services_.spaceDiagnosticsLog.info(fmt::format(
        "SpaceCycleDiagnostics direct-shortcut app={} active={} reason={} count={} target={} candidates={}",
        app.localizedName, app.isActive, reason, candidates.size(), target.diagnosticDescription(), listed));
}

void SwitchWindowSelection::logSingleWindowSelection(const RunningAppSnapshot& app, const WindowSnapshot& window) {
    if (!services_.spaceDiagnosticsLog.records(LogLevel::info)) return;
    services_.spaceDiagnosticsLog.info(fmt::format("SpaceCycleDiagnostics single-ax-window app={} active={} window={}",
                                                   app.localizedName, app.isActive, window.diagnosticDescription()));
}

SelectedWindow SwitchWindowSelection::moveReopenedWindowToPointerDisplay(SelectedWindow selected) {
    if (!settings().movesReopenedWindowsToPointerDisplay) return selected;
    const auto screen = screenContaining(services_.screens.pointerLocation());
    if (!screen) return selected;
    // Bounds already in the snapshot are used first; the provider is asked only when they are
    // missing.
    const auto frame = selected.window.bounds ? selected.window.bounds : services_.windowProvider.currentFrame(selected.window);
    if (!frame) return selected;
    // The window's midpoint decides which display it is on, so one straddling two displays stays
    // put if its middle is already on the pointer's.
    if (screen->frame.contains(Point{frame->midX(), frame->midY()})) return selected;

    const Rect& visible = screen->visibleFrame;
    // Keeps the window's size. In a visible frame 1440 wide and 875 high starting at (0, 25), an
    // 800 by 600 window gets its origin at (320, 162.5), which is why rounding follows.
    const Rect centred(visible.midX() - frame->width() * 0.5, visible.midY() - frame->height() * 0.5, frame->width(),
                       frame->height());
    const Rect target = roundedToWholePoints(keptInside(centred, visible));
    if (!services_.windowProvider.setWindowPosition(target, selected.window)) return selected;
    // The frame is read back because the window may not end up exactly at the target; the target
    // stands in if it cannot be read.
    selected.window.bounds = services_.windowProvider.currentFrame(selected.window).value_or(target);
    return selected;
}

}  // namespace torvane
