#pragma once

#include <string_view>
#include <vector>

#include "Features/Switching/AppSwitchRequest.hpp"
#include "Platform/Accessibility/WindowSnapshot.hpp"
#include "Settings/AppBinding.hpp"
#include "Settings/SettingsEnumerations.hpp"

namespace torvane {

// How a window choice treats an app whose focused window is already in front: keep that window,
// move on unless the focused-app switching setting is `disabled`, or always move on.
enum class FocusedAppCycling { never, whenEnabled, always };

constexpr std::string_view rawValue(FocusedAppCycling cycling) {
    switch (cycling) {
        case FocusedAppCycling::never: return "never";
        case FocusedAppCycling::whenEnabled: return "whenEnabled";
        case FocusedAppCycling::always: return "always";
    }
    return "";
}

// The cycling a switch from `source` uses for an app that is (or is not) active: a group never
// moves on, the focused-app cycle always does, any other source only when the app is in front.
FocusedAppCycling focusedAppCycling(AppSwitchSource source, bool isAppActive);

// Whether a focused window of the app in front counts as already focused however many windows the
// app has: always for a group, never for the focused-app cycle, otherwise only while the
// focused-app switching setting is `disabled`.
bool isFocusedWindowFinal(AppSwitchSource source, FocusedAppWindowSwitchingMode mode);

// The windows a switch may focus, in the given order: minimized windows take part only when the
// binding includes them and the switch cycles, or when they are all the app has.
std::vector<WindowSnapshot> filterCandidateWindows(const std::vector<WindowSnapshot>& windows,
                                                   MinimizedWindowPolicy policy, FocusedAppCycling cycling);

}  // namespace torvane
