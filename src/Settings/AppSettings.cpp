/*
 * Merges a profile with the global settings into one effective record and codes that record as one
 * flat object. Decoding reads both parts from the same value and passes them through the merging
 * constructor, so loaded durations are clamped as well. Encoding extracts the profile part again
 * and places the three global keys among its keys.
 */
#include "Settings/AppSettings.hpp"

#include <cmath>

#include "Settings/ProfileSettingsFields.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {
namespace {

double clamped(double seconds, double lowest, double highest, double fallback) {
    // A JSON5 or YAML file can spell NaN; it must not reach the timers.
    if (std::isnan(seconds)) return fallback;
    // NaN fails both comparisons, so without the test above it would be returned unchanged.
    if (seconds <= lowest) return lowest;
    if (seconds > highest) return highest;
    return seconds;
}

}  // namespace

AppSettings::AppSettings(const ProfileSettings& profile, const AppGlobalSettings& global) {
#define TORVANE_COPY_FIELD(name) name = profile.name;
    // A profile field left out of this list would silently keep its default from the member
    // initializers.
    TORVANE_PROFILE_SETTINGS_FIELDS(TORVANE_COPY_FIELD)
#undef TORVANE_COPY_FIELD
    hasCompletedOnboarding = global.hasCompletedOnboarding;
    showsDockIcon = global.showsDockIcon;
    isAnonymousTelemetryEnabled = global.isAnonymousTelemetryEnabled;
    // Clamping has to follow the copy above, which brings in the profile's raw values.
    quickLayoutHoldDuration = clampedQuickLayoutHoldDuration(quickLayoutHoldDuration);
    quickLayoutAnimationDuration = clampedQuickLayoutAnimationDuration(quickLayoutAnimationDuration);
}

const AppSettings& AppSettings::defaults() {
    // The defaulted constructor does not clamp; if it did, it would call back into this function
    // during the static's initialization.
    static const AppSettings value{};
    return value;
}

double AppSettings::clampedQuickLayoutHoldDuration(double seconds) {
    return clamped(seconds, 0.15, 1.5, defaults().quickLayoutHoldDuration);
}

double AppSettings::clampedQuickLayoutAnimationDuration(double seconds) {
    return clamped(seconds, 0.1, 0.5, defaults().quickLayoutAnimationDuration);
}

AppSettings AppSettings::decode(const SettingsValue& value) {
    ProfileSettings profile = ProfileSettings::decode(value);
    AppGlobalSettings global = AppGlobalSettings::decode(value);
    return AppSettings(profile, global);
}

nlohmann::ordered_json AppSettings::encoded() const {
    const nlohmann::ordered_json profile = ProfileSettings(*this).encoded();
    nlohmann::ordered_json object = encodedRecord(profile.size() + 3);
    for (const auto& [key, item] : profile.items()) {
        object[key] = item;
        // Keys keep their insertion order, so each global key lands right after its profile key.
        // Should the profile stop writing that key, the global one would vanish from the output
        // too.
        if (key == "shortcutGroups") object["hasCompletedOnboarding"] = hasCompletedOnboarding;
        if (key == "quickLayoutAnimationDuration") object["showsDockIcon"] = showsDockIcon;
    }
    object["isAnonymousTelemetryEnabled"] = isAnonymousTelemetryEnabled;
    return object;
}

}  // namespace torvane
