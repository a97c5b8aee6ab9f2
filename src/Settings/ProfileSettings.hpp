#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "Settings/AppBinding.hpp"
#include "Settings/AppShortcutGroup.hpp"
#include "Settings/DestinationBinding.hpp"
#include "Settings/KeyBinding.hpp"
#include "Settings/Layout/LayoutActionKeySelection.hpp"
#include "Settings/Layout/WindowLayoutGap.hpp"
#include "Settings/Layout/WindowResizeEdgeBehavior.hpp"
#include "Settings/Layout/WindowResizeGridDensity.hpp"
#include "Settings/SettingsEnumerations.hpp"
#include "Settings/ShortcutModifierSet.hpp"
#include "Settings/TidyUpSettings.hpp"

namespace torvane {

struct AppSettings;
class SettingsValue;

// One profile's complete set of shortcuts and options: the `settings` object of a profile. The
// fields are in their stored order. Their defaults are those of `AppSettings::defaults()`, which
// the constructors copy in; the member initializers below only keep the fields from being
// indeterminate.
struct ProfileSettings {
    std::vector<AppBinding> bindings;
    std::vector<DestinationBinding> destinationBindings;
    std::vector<AppShortcutGroup> shortcutGroups;
    DirectShortcutWindowSelectionMode directShortcutWindowSelectionMode{};
    FocusedAppWindowSwitchingMode focusedAppWindowSwitchingMode{};
    TemporaryShortcutTargetMode temporaryShortcutTargetMode{};
    std::optional<KeyBinding> cycleAppWindowsShortcut;
    HyperShortcutLayer cycleAppWindowsShortcutLayer{};
    std::optional<KeyBinding> cycleWorkspaceWindowsShortcut;
    HyperShortcutLayer cycleWorkspaceWindowsShortcutLayer{};
    HyperHistoryNavigationMode hyperHistoryNavigationMode{};
    std::optional<KeyBinding> windowHistoryBackShortcut;
    HyperShortcutLayer windowHistoryBackShortcutLayer{};
    std::optional<KeyBinding> windowHistoryForwardShortcut;
    HyperShortcutLayer windowHistoryForwardShortcutLayer{};
    WindowLayoutGap windowLayoutGap{};
    TidyUpSettings tidyUp;
    bool usesInternalHyperKey = false;
    BuiltInHyperKeySource builtInHyperKeySource{};
    ShortcutModifierSet appShortcutModifiers;
    bool isSecondHyperLayerEnabled = false;
    LayoutActionKeySelection layoutActionKey = LayoutActionKeySelection::shift();
    bool isLayoutEnabled = false;
    bool isLayoutCreatorEnabled = false;
    LayoutCreatorFocusBehavior layoutCreatorFocusBehavior{};
    bool usesVimNavigationKeys = false;
    double quickLayoutHoldDuration = 0;
    QuickLayoutAppearance quickLayoutAppearance{};
    WindowResizeGridDensity windowResizeGridDensity{};
    WindowResizeEdgeBehavior windowResizeEdgeBehavior{};
    bool animatesQuickLayoutPlacement = false;
    double quickLayoutAnimationDuration = 0;
    bool showsFocusedWindowFlash = false;
    bool movesReopenedWindowsToPointerDisplay = false;
    bool usesPreciseWindowFocus = false;
    bool isShortcutReplayEnabled = false;

    // The defaults.
    ProfileSettings();
    // The profile part of effective settings, copied unchanged (no clamping).
    explicit ProfileSettings(const AppSettings& settings);

    bool operator==(const ProfileSettings&) const = default;

    static const ProfileSettings& defaults();

    // Missing keys take their defaults; the option enumerations and the layout action key fall
    // back to their defaults on bad values; every other bad value fails the whole.
    static ProfileSettings decode(const SettingsValue& value);
    // Every key, except absent optional shortcuts.
    nlohmann::ordered_json encoded() const;
};

}  // namespace torvane
