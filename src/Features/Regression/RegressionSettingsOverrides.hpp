#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Features/Regression/FixtureIPCAppIdentity.hpp"
#include "Settings/AppBinding.hpp"
#include "Settings/KeyBinding.hpp"
#include "Settings/Layout/WindowResizeEdgeBehavior.hpp"
#include "Settings/SettingsEnumerations.hpp"

namespace torvane {

class SettingsValue;

// The settings a case changes in the managed regression profile for its own run (the "settings"
// block of its frontmatter). An absent value leaves the profile's own setting in force. The block
// and each of its application entries refuse keys they do not know, so a misspelt setting fails
// the case instead of silently testing the default.

struct RegressionShortcutGroupOverride {
    std::string name;
    KeyBinding keyBinding{};
    std::vector<FixtureIPCAppIdentity> members{};  // in cycling order

    bool operator==(const RegressionShortcutGroupOverride&) const = default;
    static RegressionShortcutGroupOverride decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

// A Finder folder shortcut, opened by the fixture app `application`.
struct RegressionDestinationShortcutOverride {
    FixtureIPCAppIdentity application = FixtureIPCAppIdentity::safari;
    std::string name;
    std::string folderURL;  // the URL's text
    KeyBinding keyBinding{};

    bool operator==(const RegressionDestinationShortcutOverride&) const = default;
    static RegressionDestinationShortcutOverride decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

// The app shortcut settings of one fixture app.
struct RegressionApplicationSettingsOverride {
    FixtureIPCAppIdentity application = FixtureIPCAppIdentity::safari;
    std::optional<MinimizedWindowPolicy> minimizedWindowPolicy{};
    std::optional<KeyBinding> keyBinding{};
    std::optional<HyperShortcutLayer> shortcutLayer{};

    bool operator==(const RegressionApplicationSettingsOverride&) const = default;
    static RegressionApplicationSettingsOverride decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct RegressionSettingsOverrides {
    std::optional<DirectShortcutWindowSelectionMode> directShortcutWindowSelectionMode{};
    std::optional<FocusedAppWindowSwitchingMode> focusedAppWindowSwitchingMode{};
    std::optional<TemporaryShortcutTargetMode> temporaryShortcutTargetMode{};
    std::optional<KeyBinding> cycleAppWindowsShortcut{};
    std::optional<KeyBinding> cycleWorkspaceWindowsShortcut{};
    std::vector<RegressionShortcutGroupOverride> shortcutGroups{};
    std::vector<RegressionDestinationShortcutOverride> destinationShortcuts{};
    std::optional<KeyBinding> layoutActionKey{};
    std::optional<bool> isLayoutEnabled{};
    std::optional<bool> usesInternalHyperKey{};
    std::optional<bool> isSecondHyperLayerEnabled{};
    std::optional<bool> usesVimNavigationKeys{};
    std::optional<LayoutCreatorFocusBehavior> layoutCreatorFocusBehavior{};
    std::optional<WindowResizeEdgeBehavior> windowResizeEdgeBehavior{};
    std::vector<RegressionApplicationSettingsOverride> applications{};

    bool operator==(const RegressionSettingsOverrides&) const = default;

    // Nothing overridden: what a case without "settings" carries.
    static RegressionSettingsOverrides none() { return {}; }

    static RegressionSettingsOverrides decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

}  // namespace torvane
