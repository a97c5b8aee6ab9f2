#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "Settings/AppGlobalSettings.hpp"
#include "Settings/ProfileSettings.hpp"

namespace torvane {

class SettingsValue;

// The effective settings every feature reads: the global part merged with the active profile.
// Coded as one flat object it is also the legacy shape of the whole settings file. The member
// initializers here are the one source of every setting's default.
struct AppSettings {
    std::vector<AppBinding> bindings;
    std::vector<DestinationBinding> destinationBindings;
    std::vector<AppShortcutGroup> shortcutGroups;
    bool hasCompletedOnboarding = false;
    DirectShortcutWindowSelectionMode directShortcutWindowSelectionMode = DirectShortcutWindowSelectionMode::intelligent;
    FocusedAppWindowSwitchingMode focusedAppWindowSwitchingMode = FocusedAppWindowSwitchingMode::cycleAllWindows;
    TemporaryShortcutTargetMode temporaryShortcutTargetMode = TemporaryShortcutTargetMode::focusedWindow;
    std::optional<KeyBinding> cycleAppWindowsShortcut;
    HyperShortcutLayer cycleAppWindowsShortcutLayer = HyperShortcutLayer::base;
    std::optional<KeyBinding> cycleWorkspaceWindowsShortcut;
    HyperShortcutLayer cycleWorkspaceWindowsShortcutLayer = HyperShortcutLayer::base;
    HyperHistoryNavigationMode hyperHistoryNavigationMode = HyperHistoryNavigationMode::doubleTap;
    std::optional<KeyBinding> windowHistoryBackShortcut;
    HyperShortcutLayer windowHistoryBackShortcutLayer = HyperShortcutLayer::base;
    std::optional<KeyBinding> windowHistoryForwardShortcut;
    HyperShortcutLayer windowHistoryForwardShortcutLayer = HyperShortcutLayer::base;
    WindowLayoutGap windowLayoutGap = WindowLayoutGap::standard;
    TidyUpSettings tidyUp;
    bool usesInternalHyperKey = true;
    BuiltInHyperKeySource builtInHyperKeySource = BuiltInHyperKeySource::capsLock;
    ShortcutModifierSet appShortcutModifiers{.command = true, .control = true, .option = true, .shift = false};
    bool isSecondHyperLayerEnabled = false;
    LayoutActionKeySelection layoutActionKey = LayoutActionKeySelection::shift();
    bool isLayoutEnabled = true;
    bool isLayoutCreatorEnabled = true;
    LayoutCreatorFocusBehavior layoutCreatorFocusBehavior = LayoutCreatorFocusBehavior::focusNextWindow;
    bool usesVimNavigationKeys = false;
    // Seconds, within 0.15 and 1.5.
    double quickLayoutHoldDuration = 0.5;
    QuickLayoutAppearance quickLayoutAppearance = QuickLayoutAppearance::compact;
    WindowResizeGridDensity windowResizeGridDensity = WindowResizeGridDensity::standard;
    WindowResizeEdgeBehavior windowResizeEdgeBehavior = WindowResizeEdgeBehavior::ignoreEdges;
    bool animatesQuickLayoutPlacement = true;
    // Seconds, within 0.1 and 0.5.
    double quickLayoutAnimationDuration = 0.2;
    bool showsDockIcon = true;
    bool showsFocusedWindowFlash = false;
    bool movesReopenedWindowsToPointerDisplay = false;
    bool usesPreciseWindowFocus = true;
    bool isShortcutReplayEnabled = false;
    bool isAnonymousTelemetryEnabled = true;

    AppSettings() = default;
    // Every profile field, the three global fields, and the two durations clamped.
    AppSettings(const ProfileSettings& profile, const AppGlobalSettings& global);

    bool operator==(const AppSettings&) const = default;

    static const AppSettings& defaults();

    // The durations kept within their ranges; a value that is no number takes the default and an
    // infinite one the nearest bound.
    static double clampedQuickLayoutHoldDuration(double seconds);
    static double clampedQuickLayoutAnimationDuration(double seconds);

    // The legacy flat object: profile keys and global keys side by side.
    static AppSettings decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

}  // namespace torvane
