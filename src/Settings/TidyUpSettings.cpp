/*
 * Reaches each Tidy Up switch by its rule and turns the set of switches into JSON and back.
 * Decoding, encoding and the test for an enabled rule all loop over allCases and go through
 * settingsKeyPath, which maps a rule to a pointer to its bool member. A new rule therefore needs a
 * member, an entry in EnumCases and a case in each switch; without the entry, the loops pass it
 * by.
 */
#include "Settings/TidyUpSettings.hpp"

#include "Settings/SettingsDecoding.hpp"

namespace torvane {

std::string_view telemetrySettingName(TidyUpRule rule) {
    switch (rule) {
        case TidyUpRule::commonLayouts: return "tidyUpCommonLayouts";
        case TidyUpRule::offscreenWindows: return "tidyUpOffscreenWindows";
        case TidyUpRule::oversizedWindows: return "tidyUpOversizedWindows";
        case TidyUpRule::tinyOverlaps: return "tidyUpTinyOverlaps";
        case TidyUpRule::splitGaps: return "tidyUpSplitGaps";
        case TidyUpRule::nearbyEdges: return "tidyUpNearbyEdges";
        case TidyUpRule::outerScreenGaps: return "tidyUpOuterScreenGaps";
    }
    return "";
}

const TidyUpSettings& TidyUpSettings::defaults() {
    static const TidyUpSettings value{};
    return value;
}

bool TidyUpSettings::*TidyUpSettings::settingsKeyPath(TidyUpRule rule) {
    switch (rule) {
        case TidyUpRule::commonLayouts: return &TidyUpSettings::commonLayouts;
        case TidyUpRule::offscreenWindows: return &TidyUpSettings::offscreenWindows;
        case TidyUpRule::oversizedWindows: return &TidyUpSettings::oversizedWindows;
        case TidyUpRule::tinyOverlaps: return &TidyUpSettings::tinyOverlaps;
        case TidyUpRule::splitGaps: return &TidyUpSettings::splitGaps;
        case TidyUpRule::nearbyEdges: return &TidyUpSettings::nearbyEdges;
        case TidyUpRule::outerScreenGaps: return &TidyUpSettings::outerScreenGaps;
    }
    // Reached only when no case matches. A rule without its own case would read and write
    // commonLayouts instead.
    return &TidyUpSettings::commonLayouts;
}

bool TidyUpSettings::hasEnabledRule() const {
    for (TidyUpRule rule : allCases<TidyUpRule>()) {
        if (this->*settingsKeyPath(rule)) return true;
    }
    return false;
}

TidyUpSettings TidyUpSettings::decode(const SettingsValue& value) {
    value.requireObject();
    // Starting from the defaults lets missing keys keep them: an empty object gives six switches
    // on and outerScreenGaps off.
    TidyUpSettings settings = defaults();
    for (TidyUpRule rule : allCases<TidyUpRule>()) {
        // The condition tests whether a value is present, not the flag itself, so a stored false
        // still replaces a default of true.
        if (auto flag = decodeOptional<bool>(value, rawValue(rule))) settings.*settingsKeyPath(rule) = *flag;
    }
    return settings;
}

nlohmann::ordered_json TidyUpSettings::encoded() const {
    nlohmann::ordered_json object = encodedRecord(allCases<TidyUpRule>().size());
    for (TidyUpRule rule : allCases<TidyUpRule>()) object[std::string(rawValue(rule))] = this->*settingsKeyPath(rule);
    return object;
}

}  // namespace torvane
