/*
 * Builds, repairs, reads and writes the settings document: a schema version, global options and a
 * list of profiles. Whether a document comes from the defaults, from legacy settings or from
 * decoding, it passes through `normalize` last, which leaves at least one profile and gives each a
 * distinct id and a name. Profile lookup relies on that list not being empty.
 */
#include "Settings/SettingsDocument.hpp"

#include <set>

#include <fmt/format.h>

#include "Foundation/Text.hpp"
#include "Foundation/Uuid.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {
namespace {

SettingsProfile defaultProfile(const AppSettings& settings) {
    SettingsProfile profile;
    profile.id = "default";
    profile.name = "Default";
    profile.icon = SettingsProfileIcon::spark;
    profile.settings = ProfileSettings(settings);
    return profile;
}

// The list must not be empty, since `front` on an empty vector is undefined. An unknown id gives
// the first profile, so reading and replacing settings under that id act on the same profile.
SettingsProfile& profileWithID(std::vector<SettingsProfile>& profiles, std::string_view profileID) {
    for (SettingsProfile& profile : profiles) {
        if (profile.id == profileID) return profile;
    }
    return profiles.front();
}

}  // namespace

const SettingsDocument& SettingsDocument::defaults() {
    static const SettingsDocument value = [] {
        SettingsDocument document;
        document.global = AppGlobalSettings::defaults();
        document.profiles.push_back(defaultProfile(AppSettings::defaults()));
        document.normalize();
        return document;
    }();
    return value;
}

SettingsDocument SettingsDocument::fromLegacySettings(const AppSettings& legacySettings) {
    SettingsDocument document;
    document.schemaVersion = currentSchemaVersion;
    document.global = AppGlobalSettings{
        .hasCompletedOnboarding = legacySettings.hasCompletedOnboarding,
        .showsDockIcon = legacySettings.showsDockIcon,
        .isAnonymousTelemetryEnabled = legacySettings.isAnonymousTelemetryEnabled,
    };
    document.profiles.push_back(defaultProfile(legacySettings));
    document.normalize();
    return document;
}

void SettingsDocument::normalize() {
    schemaVersion = currentSchemaVersion;
    if (profiles.empty()) profiles.push_back(defaultProfile(AppSettings::defaults()));
    std::set<std::string, std::less<>> seenIDs;
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        SettingsProfile& profile = profiles[i];
        // The first of two profiles with one id keeps it; generated ids need no check.
        if (!trimmedNonEmpty(profile.id) || !seenIDs.insert(profile.id).second) profile.id = Uuid::random().text();
        // The number is the position counted from 1, so a nameless third profile becomes "Profile
        // 3".
        if (!trimmedNonEmpty(profile.name)) profile.name = fmt::format("Profile {}", i + 1);
    }
}

const SettingsProfile& SettingsDocument::resolvedProfile(std::string_view profileID) const {
    // The cast only lets this const method share the lookup; the result is const again, so nothing
    // is written through it.
    return profileWithID(const_cast<std::vector<SettingsProfile>&>(profiles), profileID);
}

void SettingsDocument::replaceProfileSettings(const ProfileSettings& settings, std::string_view profileID) {
    profileWithID(profiles, profileID).settings = settings;
}

SettingsDocument SettingsDocument::decode(const SettingsValue& value) {
    SettingsDocument document;
    // The version read here is only checked for its type; `normalize` then sets the current one.
    document.schemaVersion = decodeOr(value, "schemaVersion", currentSchemaVersion);
    document.global = decodeOr(value, "global", AppGlobalSettings::defaults());
    // The key must be present and one bad profile fails the whole document, but an empty list is
    // accepted and `normalize` adds the default profile.
    document.profiles = decodeRequired<std::vector<SettingsProfile>>(value, "profiles");
    document.normalize();
    return document;
}

nlohmann::ordered_json SettingsDocument::encoded() const {
    nlohmann::ordered_json object = encodedRecord(3);
    object["schemaVersion"] = schemaVersion;
    object["global"] = global.encoded();
    object["profiles"] = encodeSettingsValue(profiles);
    return object;
}

}  // namespace torvane
