/*
 * Converts the switching configuration to and from the JSON kept in the user defaults. Loading
 * passes the stored value through decoded, which rejects malformed input as a whole; saving writes
 * the object from encoded. The id keys are spelled out when writing but built from rawValue when
 * reading, so both places must change together.
 */
#include "Features/Settings/AutomaticProfileSwitchingConfiguration.hpp"

#include "OS/UserDefaults.hpp"

namespace torvane {

std::string_view rawValue(AutomaticProfileDisplaySetup setup) {
    switch (setup) {
    case AutomaticProfileDisplaySetup::externalDisplay: return "externalDisplay";
    case AutomaticProfileDisplaySetup::builtInDisplayOnly: return "builtInDisplayOnly";
    }
    return "externalDisplay";
}

std::optional<AutomaticProfileDisplaySetup> automaticProfileDisplaySetup(std::string_view raw) {
    for (const auto setup : {AutomaticProfileDisplaySetup::externalDisplay, AutomaticProfileDisplaySetup::builtInDisplayOnly}) {
        // The match is exact, including upper and lower case.
        if (rawValue(setup) == raw) return setup;
    }
    return std::nullopt;
}

nlohmann::json AutomaticProfileSwitchingConfiguration::encoded() const {
    nlohmann::json json = nlohmann::json::object();
    json["isEnabled"] = isEnabled;
    // An id that is not set leaves its key out, which decoded reads back as not set.
    if (externalDisplayProfileID) json["externalDisplayProfileID"] = *externalDisplayProfileID;
    if (builtInDisplayOnlyProfileID) json["builtInDisplayOnlyProfileID"] = *builtInDisplayOnlyProfileID;
    return json;
}

AutomaticProfileSwitchingConfiguration AutomaticProfileSwitchingConfiguration::decoded(const nlohmann::json& stored) {
    if (stored.is_string()) {
        // The false argument makes a syntax error yield a discarded value instead of an exception.
        // Text that parses to yet another string is refused, so the recursion goes only one level
        // deep.
        const auto parsed = nlohmann::json::parse(stored.get_ref<const std::string&>(), nullptr, false);
        return parsed.is_discarded() || parsed.is_string() ? AutomaticProfileSwitchingConfiguration{} : decoded(parsed);
    }
    if (!stored.is_object()) return {};
    const auto enabled = stored.find("isEnabled");
    if (enabled == stored.end() || !enabled->is_boolean()) return {};
    AutomaticProfileSwitchingConfiguration configuration;
    configuration.isEnabled = enabled->get<bool>();
    for (const auto setup : {AutomaticProfileDisplaySetup::externalDisplay, AutomaticProfileDisplaySetup::builtInDisplayOnly}) {
        // For example, "externalDisplay" gives the key "externalDisplayProfileID".
        const auto key = std::string(rawValue(setup)) + "ProfileID";
        const auto id = stored.find(key);
        if (id == stored.end() || id->is_null()) continue;
        // One id of the wrong type drops everything, including isEnabled and an id already read in
        // this loop.
        if (!id->is_string()) return {};
        configuration.profileID(setup) = id->get<std::string>();
    }
    return configuration;
}

AutomaticProfileSwitchingConfiguration AutomaticProfileSwitchingConfiguration::load(const os::UserDefaults& userDefaults) {
    const auto stored = userDefaults.value(userDefaultsKey);
    return stored ? decoded(*stored) : AutomaticProfileSwitchingConfiguration{};
}

void AutomaticProfileSwitchingConfiguration::save(os::UserDefaults& userDefaults) const {
    userDefaults.setValue(userDefaultsKey, encoded());
}

}  // namespace torvane
