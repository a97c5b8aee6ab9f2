/*
 * Turns a switch's source and the app's active state into a cycling choice, which the window
 * filter takes along with the minimized-window policy to narrow the candidates; nothing here keeps
 * state.
 */
#include "Features/Switching/FocusedAppCycling.hpp"

namespace torvane {

FocusedAppCycling focusedAppCycling(AppSwitchSource source, bool isAppActive) {
    switch (source) {
        case AppSwitchSource::shortcutGroup: return FocusedAppCycling::never;
        case AppSwitchSource::cycleFocusedApp: return FocusedAppCycling::always;
        default: return isAppActive ? FocusedAppCycling::whenEnabled : FocusedAppCycling::never;
    }
}

bool isFocusedWindowFinal(AppSwitchSource source, FocusedAppWindowSwitchingMode mode) {
    switch (source) {
        case AppSwitchSource::shortcutGroup: return true;
        case AppSwitchSource::cycleFocusedApp: return false;
        default: return mode == FocusedAppWindowSwitchingMode::disabled;
    }
}

std::vector<WindowSnapshot> filterCandidateWindows(const std::vector<WindowSnapshot>& windows,
                                                   MinimizedWindowPolicy policy, FocusedAppCycling cycling) {
    // `whenEnabled` passes too: the focused-app switching setting is not consulted here.
    if (policy == MinimizedWindowPolicy::includeWhenCycling && cycling != FocusedAppCycling::never) return windows;
    std::vector<WindowSnapshot> visible;
    for (const auto& window : windows) {
        if (!window.isMinimized) visible.push_back(window);
    }
    // The result is empty only for empty input: two minimized windows both come back, while one
    // minimized and one visible give just the visible one.
    return visible.empty() ? windows : visible;
}

}  // namespace torvane
