#pragma once

#include <array>
#include <string>
#include <string_view>

#include "Settings/RawValueEnum.hpp"

// The option enumerations of a profile. Each is stored as its case name; the lists of all cases
// are in the order shown, which is also the order of the settings menus.

namespace torvane {

// Which window an app shortcut focuses when it switches to a running app.
enum class DirectShortcutWindowSelectionMode { intelligent, lastFocused };

// What an app shortcut does when its app is already frontmost.
enum class FocusedAppWindowSwitchingMode { disabled, followPointer, cycleAllWindows };

// Whether a temporary shortcut is bound to the current app or to its focused window.
enum class TemporaryShortcutTargetMode { app, focusedWindow };

// Focus after the Layout Creator places a window.
enum class LayoutCreatorFocusBehavior { focusNextWindow, keepPlacedWindowFocused, assignNewlyFocusedWindows };

enum class QuickLayoutAppearance { overlay, compact };

// The physical key that the built-in Hyper key takes over.
enum class BuiltInHyperKeySource { capsLock, rightCommand };

// Whether taps of the Hyper key alone step through the window focus history.
enum class HyperHistoryNavigationMode { off, doubleTap, singleTap };

// `base` is the Hyper chord alone, `second` the Hyper chord with Left Shift.
enum class HyperShortcutLayer { base, second };

constexpr std::string_view rawValue(DirectShortcutWindowSelectionMode value) {
    return value == DirectShortcutWindowSelectionMode::intelligent ? "intelligent" : "lastFocused";
}
constexpr std::string_view rawValue(FocusedAppWindowSwitchingMode value) {
    switch (value) {
        case FocusedAppWindowSwitchingMode::disabled: return "disabled";
        case FocusedAppWindowSwitchingMode::followPointer: return "followPointer";
        case FocusedAppWindowSwitchingMode::cycleAllWindows: return "cycleAllWindows";
    }
    return "";
}
constexpr std::string_view rawValue(TemporaryShortcutTargetMode value) {
    return value == TemporaryShortcutTargetMode::app ? "app" : "focusedWindow";
}
constexpr std::string_view rawValue(LayoutCreatorFocusBehavior value) {
    switch (value) {
        case LayoutCreatorFocusBehavior::focusNextWindow: return "focusNextWindow";
        case LayoutCreatorFocusBehavior::keepPlacedWindowFocused: return "keepPlacedWindowFocused";
        case LayoutCreatorFocusBehavior::assignNewlyFocusedWindows: return "assignNewlyFocusedWindows";
    }
    return "";
}
constexpr std::string_view rawValue(QuickLayoutAppearance value) {
    return value == QuickLayoutAppearance::overlay ? "overlay" : "compact";
}
constexpr std::string_view rawValue(BuiltInHyperKeySource value) {
    return value == BuiltInHyperKeySource::capsLock ? "capsLock" : "rightCommand";
}
constexpr std::string_view rawValue(HyperHistoryNavigationMode value) {
    switch (value) {
        case HyperHistoryNavigationMode::off: return "off";
        case HyperHistoryNavigationMode::doubleTap: return "doubleTap";
        case HyperHistoryNavigationMode::singleTap: return "singleTap";
    }
    return "";
}
constexpr std::string_view rawValue(HyperShortcutLayer value) { return value == HyperShortcutLayer::base ? "base" : "second"; }

template <>
struct EnumCases<DirectShortcutWindowSelectionMode> {
    static constexpr std::array all{DirectShortcutWindowSelectionMode::intelligent, DirectShortcutWindowSelectionMode::lastFocused};
};
template <>
struct EnumCases<FocusedAppWindowSwitchingMode> {
    static constexpr std::array all{FocusedAppWindowSwitchingMode::disabled, FocusedAppWindowSwitchingMode::followPointer,
                                    FocusedAppWindowSwitchingMode::cycleAllWindows};
};
template <>
struct EnumCases<TemporaryShortcutTargetMode> {
    static constexpr std::array all{TemporaryShortcutTargetMode::app, TemporaryShortcutTargetMode::focusedWindow};
};
template <>
struct EnumCases<LayoutCreatorFocusBehavior> {
    static constexpr std::array all{LayoutCreatorFocusBehavior::focusNextWindow, LayoutCreatorFocusBehavior::keepPlacedWindowFocused,
                                    LayoutCreatorFocusBehavior::assignNewlyFocusedWindows};
};
template <>
struct EnumCases<QuickLayoutAppearance> {
    static constexpr std::array all{QuickLayoutAppearance::overlay, QuickLayoutAppearance::compact};
};
template <>
struct EnumCases<BuiltInHyperKeySource> {
    static constexpr std::array all{BuiltInHyperKeySource::capsLock, BuiltInHyperKeySource::rightCommand};
};
template <>
struct EnumCases<HyperHistoryNavigationMode> {
    static constexpr std::array all{HyperHistoryNavigationMode::off, HyperHistoryNavigationMode::doubleTap,
                                    HyperHistoryNavigationMode::singleTap};
};
template <>
struct EnumCases<HyperShortcutLayer> {
    static constexpr std::array all{HyperShortcutLayer::base, HyperShortcutLayer::second};
};

// The user-facing name of the key: "Caps Lock" or "Right Super" (the settings' right Command key is
// the keyboard's right Super key), localized.
std::string displayName(BuiltInHyperKeySource source);

}  // namespace torvane
