#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/Uuid.hpp"
#include "Settings/AppIdentity.hpp"
#include "Settings/KeyBinding.hpp"
#include "Settings/RawValueEnum.hpp"
#include "Settings/SettingsEnumerations.hpp"

namespace torvane {

class SettingsValue;

// Which members a press of a group's shortcut cycles through.
enum class AppShortcutGroupCycleMode { runningApps, allApps };

constexpr std::string_view rawValue(AppShortcutGroupCycleMode value) {
    return value == AppShortcutGroupCycleMode::runningApps ? "runningApps" : "allApps";
}
template <>
struct EnumCases<AppShortcutGroupCycleMode> {
    static constexpr std::array all{AppShortcutGroupCycleMode::runningApps, AppShortcutGroupCycleMode::allApps};
};

// What a press does when no member app is running: open one app, or nothing.
class AppShortcutGroupEmptyAction {
public:
    static AppShortcutGroupEmptyAction open(AppIdentity app) { return AppShortcutGroupEmptyAction(std::move(app)); }
    static AppShortcutGroupEmptyAction doNothing() { return AppShortcutGroupEmptyAction(std::nullopt); }

    bool isDoNothing() const { return !app_.has_value(); }
    // The app to open; nothing for `doNothing`.
    const std::optional<AppIdentity>& appToOpen() const { return app_; }

    bool operator==(const AppShortcutGroupEmptyAction&) const = default;

    // {"open": {"_0": <app>}} or {"doNothing": {}}: exactly one of the two keys.
    static AppShortcutGroupEmptyAction decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;

private:
    explicit AppShortcutGroupEmptyAction(std::optional<AppIdentity> app) : app_(std::move(app)) {}

    std::optional<AppIdentity> app_;
};

// One shortcut that cycles through several apps in a set order.
struct AppShortcutGroup {
    Uuid id;
    // As typed; see `displayName`.
    std::string name;
    // Absent while the group has no shortcut.
    std::optional<KeyBinding> keyBinding;
    HyperShortcutLayer shortcutLayer = HyperShortcutLayer::base;
    AppShortcutGroupCycleMode cycleMode = AppShortcutGroupCycleMode::runningApps;
    AppShortcutGroupEmptyAction whenNoAppsAreOpen = AppShortcutGroupEmptyAction::doNothing();
    // In switching order.
    std::vector<AppIdentity> members;
    std::int64_t displayOrder = 0;

    bool operator==(const AppShortcutGroup&) const = default;

    // The name as stored when it holds more than blanks, else the localized "Shortcut Group".
    std::string displayName() const;

    static AppShortcutGroup decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

}  // namespace torvane
