/*
 * Supplies the defaults of the shared settings and converts them from and to their record.
 * Decoding falls back key by key, so a record with only "showsDockIcon" still gives a complete
 * value.
 */
#include "Settings/AppGlobalSettings.hpp"

#include "Settings/AppSettings.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {

const AppGlobalSettings& AppGlobalSettings::defaults() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const AppGlobalSettings value{
        .hasCompletedOnboarding = AppSettings::defaults().hasCompletedOnboarding,
        .showsDockIcon = AppSettings::defaults().showsDockIcon,
        .isAnonymousTelemetryEnabled = AppSettings::defaults().isAnonymousTelemetryEnabled,
    };
    return value;
}

AppGlobalSettings AppGlobalSettings::decode(const SettingsValue& value) {
    const AppGlobalSettings& fallback = defaults();
    return AppGlobalSettings{
        .hasCompletedOnboarding = decodeOr(value, "hasCompletedOnboarding", fallback.hasCompletedOnboarding),
        .showsDockIcon = decodeOr(value, "showsDockIcon", fallback.showsDockIcon),
        .isAnonymousTelemetryEnabled = decodeOr(value, "isAnonymousTelemetryEnabled", fallback.isAnonymousTelemetryEnabled),
    };
}

// Writes the keys even when they equal the defaults, so a later change of a default does not alter
// a record already saved.
nlohmann::ordered_json AppGlobalSettings::encoded() const {
    nlohmann::ordered_json object = encodedRecord(3);
    object["hasCompletedOnboarding"] = hasCompletedOnboarding;
    object["showsDockIcon"] = showsDockIcon;
    object["isAnonymousTelemetryEnabled"] = isAnonymousTelemetryEnabled;
    return object;
}

}  // namespace torvane
