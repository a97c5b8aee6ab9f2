/*
 * Checks the gate that settings pass on their way into telemetry. A map of keys and values goes
 * through filteredProperties, which keeps a boolean under an allowed boolean key or a string
 * listed for its key, and drops the rest. The bucket helpers turn counts and seconds into coarse
 * strings, and some of their results are fed back through the filter so that helper and allow-list
 * stay in step. A snapshot wraps such a map for JSON, and reading one back applies no filter.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Settings/Telemetry/TelemetrySettingsSnapshot.hpp"

namespace torvane::telemetry_settings_snapshot_tests {
namespace {

TEST(TelemetrySettingsSnapshot, FilterKeepsOnlyAllowListedEntries) {
    struct Case {
        const char* key;
        TelemetryValue value;
        bool passes;
    };
    // The type of a value counts as much as its key. For dock_icon_visible, false passes while the
    // string "false" and the integer 0 are dropped. For profile_count_bucket, "2-5" passes, but
    // the exact count 3 is dropped both as a number and as text.
    const Case cases[] = {
        {"window_layout_gap", "compact", true},
        {"window_layout_gap", "huge", false},
        {"window_layout_gap", true, false},
        {"dock_icon_visible", false, true},
        {"dock_icon_visible", "false", false},
        {"dock_icon_visible", 0, false},
        {"profile_count_bucket", 3, false},
        {"profile_count_bucket", "2-5", true},
        {"profile_count_bucket", "3", false},
        {"quick_layout_hold_duration_bucket", "700ms+", true},
        {"workspace_focus_behavior", "assignNewlyFocusedWindows", true},
        {"launch_at_login_enabled", true, true},
        {"automatic_profile_switching_enabled", false, true},
        {"onboardingCompleted", true, false},
        {"assignedShortcutCount", 4, false},
        {"accessibilityStatus", "granted", false},
    };
    for (const auto& c : cases) {
        // Several rows share a key, so a failure also needs the printed maps to tell which row it
        // was.
        SCOPED_TRACE(c.key);
        const TelemetryParameters input{{c.key, c.value}};
        // With a single entry going in, the result is either the whole input or an empty map.
        EXPECT_EQ(TelemetrySettingsSnapshot::filteredProperties(input), c.passes ? input : TelemetryParameters{});
    }
    EXPECT_TRUE(TelemetrySettingsSnapshot::filteredProperties({}).empty());
}

TEST(TelemetrySettingsSnapshot, AllowListHasEveryKeyOfTheContext) {
    // The sizes are fixed on purpose: adding or removing an allowed key fails here until the
    // number is changed too.
    EXPECT_EQ(TelemetrySettingsSnapshot::allowedBooleanKeys().size(), 24u);
    EXPECT_EQ(TelemetrySettingsSnapshot::allowedStringValues().size(), 17u);
    for (const auto& [key, values] : TelemetrySettingsSnapshot::allowedStringValues()) {
        // A key in both lists would accept two types of value, and a string key without values
        // could let nothing through.
        EXPECT_FALSE(TelemetrySettingsSnapshot::allowedBooleanKeys().contains(key)) << key;
        EXPECT_FALSE(values.empty()) << key;
    }
}

TEST(TelemetrySettingsSnapshot, FilteringAMixedMapKeepsThePassingEntriesUnchanged) {
    const TelemetryParameters launch{{"layout_enabled", true},
                                     {"configured_shortcuts_bucket", "6-10"},
                                     {"onboardingCompleted", true},
                                     {"assignedShortcutCount", 7},
                                     {"inputMonitoringStatus", "granted"}};
    EXPECT_EQ(TelemetrySettingsSnapshot::filteredProperties(launch),
              (TelemetryParameters{{"layout_enabled", true}, {"configured_shortcuts_bucket", "6-10"}}));
}

TEST(TelemetrySettingsSnapshot, CountAndDurationBuckets) {
    // Both ends of a range belong to it: 2 and 5 give "2-5", 6 and 10 give "6-10", and 11 starts
    // the open range. A negative count falls into "0".
    const std::pair<std::int64_t, const char*> counts[] = {{-3, "0"}, {0, "0"},   {1, "1"},    {2, "2-5"},
                                                           {5, "2-5"}, {6, "6-10"}, {7, "6-10"}, {10, "6-10"},
                                                           {11, "11+"}, {400, "11+"}};
    for (const auto& [count, bucket] : counts) EXPECT_EQ(telemetryCountBucket(count), bucket) << count;

    const std::pair<double, const char*> holds[] = {
        {0.15, "150-350ms"}, {0.35, "150-350ms"}, {0.5, "400-650ms"}, {0.65, "400-650ms"}, {0.7, "700ms+"}};
    for (const auto& [seconds, bucket] : holds) EXPECT_EQ(telemetryHoldDurationBucket(seconds), bucket) << seconds;

    // The input is in seconds and the labels are in milliseconds. The labels leave gaps, and a
    // value just past an upper end moves to the next label: 0.3 is still "200-300ms", while 0.31
    // is already "350ms+".
    const std::pair<double, const char*> animations[] = {
        {0.1, "100-150ms"}, {0.15, "100-150ms"}, {0.2, "200-300ms"}, {0.3, "200-300ms"}, {0.31, "350ms+"}};
    for (const auto& [seconds, bucket] : animations) {
        EXPECT_EQ(telemetryAnimationDurationBucket(seconds), bucket) << seconds;
    }

    // Every bucket a helper produces must pass the allow-list of its key.
    for (const auto& [seconds, bucket] : holds) {
        EXPECT_FALSE(TelemetrySettingsSnapshot::filteredProperties({{"quick_layout_hold_duration_bucket", bucket}}).empty());
    }
    for (const auto& [count, bucket] : counts) {
        EXPECT_FALSE(TelemetrySettingsSnapshot::filteredProperties({{"profile_count_bucket", bucket}}).empty());
    }
}

TEST(TelemetrySettingsSnapshot, EncodesUnderPropertiesAndDecodesWithoutFiltering) {
    const TelemetrySettingsSnapshot snapshot{{{"dock_icon_visible", true}, {"window_layout_gap", "compact"}}};
    // The exact text is compared, so the "properties" wrapper, the bare values and the sorted
    // order of the keys are all part of the format.
    EXPECT_EQ(nlohmann::json(snapshot).dump(), R"({"properties":{"dock_icon_visible":true,"window_layout_gap":"compact"}})");
    EXPECT_EQ(nlohmann::json::parse(nlohmann::json(snapshot).dump()).get<TelemetrySettingsSnapshot>(), snapshot);

    // A key outside the allow-list and a plain integer both survive decoding, so code that needs
    // filtered entries has to call filteredProperties itself.
    const auto decoded = nlohmann::json::parse(R"({"properties":{"anything":3}})").get<TelemetrySettingsSnapshot>();
    EXPECT_EQ(decoded, (TelemetrySettingsSnapshot{{{"anything", 3}}}));
    // The "properties" member is required: an object without it raises instead of decoding to an
    // empty snapshot.
    EXPECT_ANY_THROW((void)nlohmann::json::parse(R"({"props":{}})").get<TelemetrySettingsSnapshot>());
}

}  // namespace
}  // namespace torvane::telemetry_settings_snapshot_tests
