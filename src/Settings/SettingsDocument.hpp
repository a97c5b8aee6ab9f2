#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Settings/AppGlobalSettings.hpp"
#include "Settings/AppSettings.hpp"
#include "Settings/SettingsProfile.hpp"

namespace torvane {

class SettingsValue;

// The one value the settings file holds: a schema version, the global part and the profiles.
// Every document held or written has been normalized: schema 2, at least one profile, unique
// non-blank ids and non-blank names.
struct SettingsDocument {
    static constexpr std::int64_t currentSchemaVersion = 2;

    std::int64_t schemaVersion = currentSchemaVersion;
    AppGlobalSettings global;
    std::vector<SettingsProfile> profiles;

    bool operator==(const SettingsDocument&) const = default;

    // One profile "default" named "Default" with the default settings.
    static const SettingsDocument& defaults();
    // The document for an older file that holds one flat settings object.
    static SettingsDocument fromLegacySettings(const AppSettings& legacySettings);

    // Repairs the invariants in place; see the type's comment.
    void normalize();

    // The first profile with exactly this id, else the first profile.
    const SettingsProfile& resolvedProfile(std::string_view profileID) const;
    // Replaces the settings of the first profile with this id, else of the first profile.
    void replaceProfileSettings(const ProfileSettings& settings, std::string_view profileID);

    // "profiles" is required; the result is normalized.
    static SettingsDocument decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

}  // namespace torvane
