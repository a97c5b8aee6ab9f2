/*
 * These tests cover how telemetry state is turned into coarse values and kept in user defaults.
 * Launch parameters become a session context with bucketed counts, daily usage makes a round trip
 * through stored JSON, and milestones are kept as a list. Stored values of the wrong shape are
 * read as absent. Preparing an installation works out earlier milestones from old keys and current
 * settings, then sets a flag that keeps it from running again.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Features/Telemetry/PostHogTelemetryStore.hpp"
#include "OS/InMemoryUserDefaults.hpp"

namespace torvane::post_hog_telemetry_store_tests {
namespace {

TEST(PostHogTelemetryStoreTests, TheLaunchContextBucketsShortcutCounts) {
    // The cases sit on both edges of each bucket: 5 is still "2-5" while 6 starts "6-10", and 10
    // is still "6-10" while 11 starts "11+". A negative count falls into "0".
    const std::vector<std::pair<std::int64_t, std::string>> cases{{0, "0"},    {1, "1"},     {2, "2-5"},  {5, "2-5"},
                                                                  {6, "6-10"}, {10, "6-10"}, {11, "11+"}, {-3, "0"}};
    for (const auto& [count, bucket] : cases) {
        EXPECT_EQ(TelemetrySessionContext::fromLaunch({{"assignedShortcutCount", count}}, {}).configuredShortcutsBucket, bucket)
            << count;
    }
    // Values of the wrong type are not converted: the string "yes" does not count as true, and the
    // number 3 gives the version "unknown". The shortcut count and onboarding flag feed the
    // context but stay out of the settings snapshot.
    const auto context = TelemetrySessionContext::fromLaunch(
        {{"onboardingCompleted", "yes"}, {"layout_enabled", true}, {"assignedShortcutCount", 2}}, {{"app_version", 3}});
    EXPECT_FALSE(context.onboardingCompleted);
    EXPECT_EQ(context.appVersion, "unknown");
    EXPECT_EQ(context.settingsSnapshot.properties, (TelemetryParameters{{"layout_enabled", true}}));
}

TEST(PostHogTelemetryStoreTests, TheDailyUsageIsStoredWithAReferenceDateNumber) {
    os::InMemoryUserDefaults defaults;
    PostHogTelemetryStore store(defaults);
    // 2001-01-02 00:00:00 UTC is 86400 seconds after the reference date.
    const PostHogDailyUsage usage{WallTime(std::chrono::seconds(978307200 + 86400)), TelemetrySessionContext{}, 2,
                                  {{"app_switches", 1}, {"not_a_metric", 9}}};
    // The unknown metric survives saving and loading unchanged. It is left out only when the
    // summary is built, where a metric without a count, such as "window_cycles", appears as 0.
    store.saveDailyUsage(usage);
    EXPECT_EQ(defaults.value(PostHogTelemetryStore::dailyUsageKey)->at("dayStart"), 86400.0);
    EXPECT_EQ(store.loadDailyUsage(), usage);
    const auto summary = usage.summaryProperties("2001-01-02");
    EXPECT_FALSE(summary.contains("not_a_metric"));
    EXPECT_EQ(summary.at("window_cycles"), TelemetryValue(0));
    EXPECT_EQ(summary.at("summary_schema_version"), TelemetryValue(1));

    defaults.setValue(PostHogTelemetryStore::dailyUsageKey, nlohmann::json{{"dayStart", "yesterday"}});
    EXPECT_EQ(store.loadDailyUsage(), std::nullopt);
    // One entry that is not a string spoils the whole list: the valid "a" is not kept either.
    defaults.setValue(PostHogTelemetryStore::milestonesKey, nlohmann::json{"a", 1});
    EXPECT_TRUE(store.loadMilestones().empty());
    store.saveMilestones({"first_switch_completed", "app_first_opened"});
    // The milestones are written in sorted order, so the stored list does not depend on the order
    // they were given in.
    EXPECT_EQ(defaults.value(PostHogTelemetryStore::milestonesKey), (nlohmann::json{"app_first_opened", "first_switch_completed"}));
}

TEST(PostHogTelemetryStoreTests, PreparingAnInstallationMarksWhatItAlreadyPassedOnce) {
    struct Case {
        os::InMemoryUserDefaults::Values stored;
        bool onboardingCompleted;
        std::int64_t shortcuts;
        std::set<std::string> milestones;
    };
    // A non-empty old install id or completed onboarding marks an installation that was already in
    // use, so its first-time milestones count as passed. An empty id does not, and the last case
    // gets "app_first_opened" from the sent flag alone. A shortcut count above zero adds
    // "first_shortcut_configured" in any case.
    const std::vector<Case> cases{
        {{}, false, 0, {}},
        {{}, false, 2, {"first_shortcut_configured"}},
        {{{"telemetry.anonymousInstallID", "A1"}}, false, 0, {"app_first_opened", "first_quick_layout_applied", "first_switch_completed"}},
        {{}, true, 0, {"app_first_opened", "first_quick_layout_applied", "first_switch_completed", "onboarding_completed"}},
        {{{"telemetry.anonymousInstallID", ""}, {"telemetry.firstAppOpenedEventSent", true}}, false, 1,
         {"app_first_opened", "first_shortcut_configured"}},
    };
    for (const auto& c : cases) {
        os::InMemoryUserDefaults defaults(c.stored);
        PostHogTelemetryStore store(defaults);
        store.prepareInstallation(c.onboardingCompleted, c.shortcuts);
        EXPECT_EQ(store.loadMilestones(), c.milestones);
        // The old keys are removed once they have been read, including the empty id.
        EXPECT_FALSE(defaults.value("telemetry.anonymousInstallID"));
        EXPECT_FALSE(defaults.value("telemetry.firstAppOpenedEventSent"));
        EXPECT_TRUE(defaults.boolean(PostHogTelemetryStore::installationPreparedKey));
        // These arguments would add onboarding and shortcut milestones if the work ran again; the
        // unchanged set shows that the prepared flag stops it.
        store.prepareInstallation(true, 5);
        EXPECT_EQ(store.loadMilestones(), c.milestones);
    }
}

}  // namespace
}  // namespace torvane::post_hog_telemetry_store_tests
