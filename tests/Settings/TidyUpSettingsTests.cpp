/*
 * Checks the tidy-up switches as they are read from and written to JSON, and the mapping from each
 * rule to its switch. The rule's raw value doubles as the JSON key, and settingsKeyPath gives a
 * pointer to the matching member.
 */
#include <gtest/gtest.h>

#include "Settings/SettingsTestSupport.hpp"
#include "Settings/TidyUpSettings.hpp"

namespace torvane::tidy_up_settings_tests {
namespace {

using testing::decodeJsonText;

TEST(TidyUpSettingsTests, MissingSwitchesTakeTheirDefaults) {
    EXPECT_EQ(decodeJsonText<TidyUpSettings>("{}"), TidyUpSettings::defaults());
    EXPECT_FALSE(TidyUpSettings::defaults().outerScreenGaps);
    // A null counts as missing, so splitGaps takes its default of true, while a value of the wrong
    // type raises an error naming the key.
    EXPECT_EQ(decodeJsonText<TidyUpSettings>(R"({"outerScreenGaps": true, "splitGaps": null})"),
              (TidyUpSettings{true, true, true, true, true, true, true}));
    EXPECT_STREQ(testing::decodingErrorOf<TidyUpSettings>(R"({"splitGaps": "yes"})").what(),
                 "Expected a Boolean but found a text. (at \"splitGaps\")");
    EXPECT_EQ(TidyUpSettings::defaults().encoded().dump(),
              R"({"commonLayouts":true,"offscreenWindows":true,"oversizedWindows":true,"tinyOverlaps":true,)"
              R"("splitGaps":true,"nearbyEdges":true,"outerScreenGaps":false})");
}

TEST(TidyUpSettingsTests, EachRuleAddressesItsOwnSwitch) {
    const TidyUpSettings allOff{false, false, false, false, false, false, false};
    EXPECT_FALSE(allOff.hasEnabledRule());
    std::string names;
    for (TidyUpRule rule : allCases<TidyUpRule>()) {
        TidyUpSettings one = allOff;
        // Starting again from allOff leaves one switch on, so a rule pointing at another rule's
        // member would show false under its own key.
        one.*TidyUpSettings::settingsKeyPath(rule) = true;
        EXPECT_TRUE(one.hasEnabledRule());
        EXPECT_EQ(one.encoded()[std::string(rawValue(rule))], true);
        names += std::string(telemetrySettingName(rule)) + " ";
    }
    // The joined names also fix the order in which allCases lists the rules.
    EXPECT_EQ(names,
              "tidyUpCommonLayouts tidyUpOffscreenWindows tidyUpOversizedWindows tidyUpTinyOverlaps tidyUpSplitGaps "
              "tidyUpNearbyEdges tidyUpOuterScreenGaps ");
    EXPECT_EQ(fromRawValue<TidyUpRule>("splitGaps"), TidyUpRule::splitGaps);
    EXPECT_EQ(fromRawValue<TidyUpRule>("SplitGaps"), std::nullopt);
}

}  // namespace
}  // namespace torvane::tidy_up_settings_tests
