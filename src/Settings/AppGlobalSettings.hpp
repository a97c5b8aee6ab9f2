#pragma once

#include <nlohmann/json.hpp>

namespace torvane {

class SettingsValue;

// The settings that every profile shares.
struct AppGlobalSettings {
    bool hasCompletedOnboarding = false;
    bool showsDockIcon = true;
    bool isAnonymousTelemetryEnabled = true;

    bool operator==(const AppGlobalSettings&) const = default;

    // Taken from `AppSettings::defaults()`.
    static const AppGlobalSettings& defaults();

    // Each key optional (absent or null takes the default); a present value must be a Boolean.
    static AppGlobalSettings decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

}  // namespace torvane
