#pragma once

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Settings/RawValueEnum.hpp"

namespace torvane {

class SettingsValue;

// One Tidy Up rule, named like its switch.
enum class TidyUpRule { commonLayouts, offscreenWindows, oversizedWindows, tinyOverlaps, splitGaps, nearbyEdges, outerScreenGaps };

constexpr std::string_view rawValue(TidyUpRule rule) {
    switch (rule) {
        case TidyUpRule::commonLayouts: return "commonLayouts";
        case TidyUpRule::offscreenWindows: return "offscreenWindows";
        case TidyUpRule::oversizedWindows: return "oversizedWindows";
        case TidyUpRule::tinyOverlaps: return "tinyOverlaps";
        case TidyUpRule::splitGaps: return "splitGaps";
        case TidyUpRule::nearbyEdges: return "nearbyEdges";
        case TidyUpRule::outerScreenGaps: return "outerScreenGaps";
    }
    return "";
}
template <>
struct EnumCases<TidyUpRule> {
    static constexpr std::array all{TidyUpRule::commonLayouts, TidyUpRule::offscreenWindows, TidyUpRule::oversizedWindows,
                                    TidyUpRule::tinyOverlaps,  TidyUpRule::splitGaps,        TidyUpRule::nearbyEdges,
                                    TidyUpRule::outerScreenGaps};
};

// The "setting" that the settings-changed signal names for a rule, e.g. "tidyUpSplitGaps".
std::string_view telemetrySettingName(TidyUpRule rule);

// Which Tidy Up rules run, per profile.
struct TidyUpSettings {
    bool commonLayouts = true;
    bool offscreenWindows = true;
    bool oversizedWindows = true;
    bool tinyOverlaps = true;
    bool splitGaps = true;
    bool nearbyEdges = true;
    bool outerScreenGaps = false;

    bool operator==(const TidyUpSettings&) const = default;

    static const TidyUpSettings& defaults();
    // The switch of a rule, to read or write one by rule.
    static bool TidyUpSettings::*settingsKeyPath(TidyUpRule rule);

    bool hasEnabledRule() const;

    // Every key optional (absent or null takes the default); a present value must be a Boolean.
    static TidyUpSettings decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

}  // namespace torvane
