#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Features/CommandAPI/TorvaneCommandEnumerations.hpp"

namespace torvane {

class SettingsValue;

// The argument objects of the commands ("payloads") and the way a request names an app. Plain
// values: texts are kept exactly as received (no trimming or case folding here; an empty text is a
// present value), and the router judges what they mean.
//
// JSON: keys are the field names; an absent field is left out when writing, and a missing key or
// null reads as absent. Decoding fails as a whole on a missing required field, a wrong JSON type or
// a text that names no case of an enumeration; keys that are not fields are ignored.

struct TorvaneAppSelector {
    std::optional<std::string> name{};
    std::optional<std::string> bundleIdentifier{};
    std::optional<std::string> bindingID{};    // text form of an app binding's UUID
    std::optional<std::string> shortcutKey{};  // the key of a configured app shortcut

    bool operator==(const TorvaneAppSelector&) const = default;
    static TorvaneAppSelector decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct TorvaneAppsCommand {
    bool configuredOnly = false;

    bool operator==(const TorvaneAppsCommand&) const = default;
    static TorvaneAppsCommand decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct TorvaneFocusCommand {
    TorvaneAppSelector app{};

    bool operator==(const TorvaneFocusCommand&) const = default;
    static TorvaneFocusCommand decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct TorvaneFinderCommand {
    TorvaneFinderAction action = TorvaneFinderAction::list;
    std::optional<std::string> target{};  // name or identifier of a destination

    bool operator==(const TorvaneFinderCommand&) const = default;
    static TorvaneFinderCommand decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct TorvaneProfilesCommand {
    TorvaneProfilesAction action = TorvaneProfilesAction::list;
    std::optional<std::string> profile{};  // name or identifier of the profile to switch to

    bool operator==(const TorvaneProfilesCommand&) const = default;
    static TorvaneProfilesCommand decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

// Which fields each action allows, and their bounds, is the window handler's judgement: an
// absent `recipe` differs from an empty one, and an absent `steps` from 1.
struct TorvaneWindowCommand {
    TorvaneWindowAction action = TorvaneWindowAction::maximize;
    std::optional<TorvaneAppSelector> app{};
    std::optional<TorvaneWindowResizeDirection> resizeDirection{};
    std::optional<std::int64_t> steps{};
    std::optional<std::vector<TorvaneWindowPlacementStep>> recipe{};
    std::optional<TorvaneWindowHistoryDirection> historyDirection{};

    bool operator==(const TorvaneWindowCommand&) const = default;
    static TorvaneWindowCommand decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

// Without `action` the command cycles. `workspace` names the workspace to show by the id its
// list gives; otherwise the app's window (or the focused window) picks it.
struct TorvaneWorkspaceCommand {
    std::optional<TorvaneAppSelector> app{};
    std::optional<TorvaneWorkspaceAction> action{};
    std::optional<std::string> workspace{};

    bool operator==(const TorvaneWorkspaceCommand&) const = default;
    static TorvaneWorkspaceCommand decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct TorvaneShortcutCommand {
    std::optional<TorvaneAppSelector> app{};
    std::optional<TorvaneTemporaryShortcutTarget> target{};
    std::optional<std::string> key{};

    bool operator==(const TorvaneShortcutCommand&) const = default;
    static TorvaneShortcutCommand decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct TorvaneRegressionCommand {
    TorvaneRegressionAction action = TorvaneRegressionAction::list;
    std::optional<std::string> caseID{};
    std::optional<std::string> categoryID{};

    bool operator==(const TorvaneRegressionCommand&) const = default;
    static TorvaneRegressionCommand decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

// Plugs or unplugs a screen of the simulated desktop, or lists its screens.
struct TorvaneDesktopCommand {
    TorvaneDesktopAction action = TorvaneDesktopAction::displays;
    // The display to remove, by its number.
    std::optional<std::int64_t> display{};
    // The size of a display to add, in points; a common external monitor's when absent.
    std::optional<std::int64_t> width{};
    std::optional<std::int64_t> height{};

    bool operator==(const TorvaneDesktopCommand&) const = default;
    static TorvaneDesktopCommand decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

}  // namespace torvane
