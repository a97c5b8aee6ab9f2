#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Features/Telemetry/PostHogTelemetryClient.hpp"
#include "Features/Telemetry/TelemetryDailyMetric.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "OS/InMemoryUserDefaults.hpp"

namespace torvane::post_hog_telemetry_client_tests {
namespace {

using namespace std::chrono_literals;

// What the client hands the sink, kept in order.
struct RecordingSink {
    bool canSetUp = true;
    std::vector<bool> setups;
    std::vector<PostHogTelemetryEvent> events;
    int optIns = 0;
    int optOuts = 0;

    PostHogTelemetrySink operations() {
        return {[this](const PostHogTelemetryEnvironment&, bool enabled) {
                    setups.push_back(enabled);
                    return canSetUp;
                },
                [this](const PostHogTelemetryEvent& event, const PostHogTelemetryEnvironment&) { events.push_back(event); },
                [this] { ++optIns; }, [this] { ++optOuts; }, [] {}};
    }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& event : events) result.push_back(event.name);
        return result;
    }
};

// 2026-03-10 at the given UTC hour.
WallTime utc(int day, int hour, int minute = 0, int second = 0) {
    return std::chrono::sys_days{std::chrono::year{2026} / 3 / day} + std::chrono::hours(hour) +
           std::chrono::minutes(minute) + std::chrono::seconds(second);
}

class PostHogTelemetryClientTests : public ::testing::Test {
protected:
    void SetUp() override {
        // Oslo is one hour ahead of UTC in March before the change to summer time.
        clock.setWallNow(utc(10, 8));  // 09:00 in Oslo
        client = makeClient();
    }

    std::shared_ptr<PostHogTelemetryClient> makeClient() {
        return PostHogTelemetryClient::make({
            .environment = PostHogTelemetryEnvironment{"key", "http://127.0.0.1", {{"app_version", "1.0"}, {"source", "linux_app"}}},
            .store = PostHogTelemetryStore(defaults),
            .sink = sink.operations(),
            .calendar = TelemetryCalendar([this] { return zone; }),
            .clock = clock,
            .mainExecutor = executor,
            .queue = queue,
            .isTelemetryEnabled = [this] { return enabledAnswers.empty() ? enabled : popAnswer(); },
            .logger = Logger("Telemetry", logs, clock),
        });
    }

    bool popAnswer() {
        const bool answer = enabledAnswers.front();
        enabledAnswers.erase(enabledAnswers.begin());
        return answer;
    }

    // Lets the posted timer set-up and any rollover that came due run.
    void settle() {
        executor.runUntilIdle();
        queue.runAll();
        executor.runUntilIdle();
    }
    void advance(Duration delta) {
        settle();
        clock.advance(delta);
        settle();
    }

    std::optional<PostHogDailyUsage> storedUsage() { return PostHogTelemetryStore(defaults).loadDailyUsage(); }
    std::int64_t counter(std::string_view metric) {
        const auto usage = storedUsage();
        if (!usage) return -1;
        const auto found = usage->counters.find(std::string(metric));
        return found == usage->counters.end() ? 0 : found->second;
    }

    ManualExecutor executor;
    ManualClock clock{executor};
    ManualWorkQueue queue;
    os::InMemoryUserDefaults defaults;
    RecordingSink sink;
    std::shared_ptr<MemoryLogStore> logs = std::make_shared<MemoryLogStore>();
    std::string zone = "Europe/Oslo";
    bool enabled = true;
    std::vector<bool> enabledAnswers;  // answered first, one per read, before `enabled`
    std::shared_ptr<PostHogTelemetryClient> client;
};

const TelemetryParameters appSwitch{{"shortcut", "appShortcut"}};

TEST_F(PostHogTelemetryClientTests, CountsTheDayAndSummarizesItFiveSecondsAfterMidnight) {
    client->appLaunched({{"assignedShortcutCount", 3}, {"onboardingCompleted", true}});
    client->record("shortcut.used", appSwitch);
    client->record("shortcut.used", appSwitch);
    client->record("layout.tidyUp", {{"result", "tidied"}, {"changedWindowCount", 0}});
    ASSERT_TRUE(storedUsage());
    EXPECT_EQ(storedUsage()->activeSessions, 1);
    EXPECT_EQ(counter("app_switches"), 2);
    EXPECT_EQ(storedUsage()->context.configuredShortcutsBucket, "2-5");

    // Local midnight is 23:00 UTC; nothing goes out until five seconds after it.
    advance(utc(10, 23, 0, 4) - clock.wallNow());
    EXPECT_EQ(sink.names(), std::vector<std::string>{});
    advance(1s);
    ASSERT_EQ(sink.names(), std::vector<std::string>{"usage_daily"});
    const auto& summary = sink.events[0];
    EXPECT_EQ(summary.timestamp, utc(10, 11));  // noon of the summarized day, Oslo time
    EXPECT_EQ(summary.properties.at("summary_date"), TelemetryValue("2026-03-10"));
    EXPECT_EQ(summary.properties.at("active_sessions"), TelemetryValue(1));
    EXPECT_EQ(summary.properties.at("app_switches"), TelemetryValue(2));
    EXPECT_EQ(summary.properties.at("onboarding_completed"), TelemetryValue(true));
    for (const auto metric : allTelemetryDailyMetrics) EXPECT_TRUE(summary.properties.contains(std::string(rawValue(metric))));
    EXPECT_FALSE(storedUsage());
    // The next day's rollover is armed at once.
    EXPECT_TRUE(client->hasPendingRollover());

    // A new day counts the running launch once more.
    client->record("shortcut.used", appSwitch);
    EXPECT_EQ(storedUsage()->activeSessions, 1);
    EXPECT_EQ(storedUsage()->dayStart, utc(10, 23));
}

TEST_F(PostHogTelemetryClientTests, ASignalWithoutEffectsChangesNothing) {
    client->record("shortcut.used", {{"shortcut", "unknown"}});
    EXPECT_FALSE(storedUsage());
    EXPECT_TRUE(sink.setups.empty());
}

TEST_F(PostHogTelemetryClientTests, ARelaunchOnTheSameDayCountsOneMoreSession) {
    client->appLaunched({});
    client->record("shortcut.used", appSwitch);
    client->appLaunched({});
    client->record("shortcut.used", appSwitch);
    EXPECT_EQ(storedUsage()->activeSessions, 2);
}

TEST_F(PostHogTelemetryClientTests, MilestonesAreSentOncePerInstallation) {
    client->appLaunched({});
    client->record("switching.result", {{"result", "focused"}});
    client->record("switching.result", {{"result", "focused"}});
    EXPECT_EQ(sink.names(), (std::vector<std::string>{"app_first_opened", "first_switch_completed"}));

    // A later launch of the same installation sends neither again.
    client = makeClient();
    client->appLaunched({});
    client->record("switching.result", {{"result", "focused"}});
    EXPECT_EQ(sink.events.size(), 2u);
    EXPECT_EQ(defaults.value(PostHogTelemetryStore::milestonesKey),
              (nlohmann::json{"app_first_opened", "first_switch_completed"}));

    defaults.removeValue(PostHogTelemetryStore::milestonesKey);
    client->record("switching.result", {{"result", "focused"}});
    EXPECT_EQ(sink.names().back(), "first_switch_completed");
}

TEST_F(PostHogTelemetryClientTests, OptingOutStopsEverythingAndDeletesTheDay) {
    client->appLaunched({});
    client->record("shortcut.used", appSwitch);
    settle();
    ASSERT_TRUE(storedUsage());
    ASSERT_TRUE(client->hasPendingRollover());

    enabled = false;
    client->setTelemetryEnabled(false);
    EXPECT_FALSE(storedUsage());
    EXPECT_EQ(sink.optOuts, 1);
    EXPECT_FALSE(client->hasPendingRollover());
    EXPECT_TRUE(defaults.value(PostHogTelemetryStore::milestonesKey));
    client->record("shortcut.used", appSwitch);
    client->record("switching.result", {{"result", "focused"}});
    advance(48h);
    EXPECT_FALSE(storedUsage());
    EXPECT_EQ(sink.names(), std::vector<std::string>{"app_first_opened"});

    // On again: opted in, and nothing already sent goes out twice.
    enabled = true;
    client->setTelemetryEnabled(true);
    client->appLaunched({});
    EXPECT_EQ(sink.optIns, 1);
    EXPECT_EQ(sink.names(), std::vector<std::string>{"app_first_opened"});
}

TEST_F(PostHogTelemetryClientTests, OptingOutWhileARecordRunsStoresNothing) {
    client->appLaunched({});
    client->record("shortcut.used", appSwitch);
    ASSERT_TRUE(storedUsage());
    // The record's gate and its rollover check find the switch on; it is off when the milestone
    // is reached: the day the switch deleted must not be stored again with this record's counts.
    enabledAnswers = {true, true, false};
    client->record("layout.quick.applied", {{"result", "applied"}});
    EXPECT_FALSE(storedUsage());
    EXPECT_FALSE(client->isCapturing());
    EXPECT_FALSE(client->hasPendingRollover());
    EXPECT_EQ(sink.names(), std::vector<std::string>{"app_first_opened"});
}

TEST_F(PostHogTelemetryClientTests, WithoutAConfigurationNothingIsCountedAndOneLineIsLogged) {
    sink.canSetUp = false;
    client = makeClient();
    client->appLaunched({});
    client->record("shortcut.used", appSwitch);
    client->record("shortcut.used", appSwitch);
    EXPECT_FALSE(storedUsage());
    EXPECT_TRUE(sink.events.empty());
    // Once, and at info level: a build without an analytics service is the usual case, not an error.
    std::vector<LogEntry> lines;
    for (const auto& entry : logs->allEntries()) {
        if (entry.message == "PostHog telemetry is missing its runtime configuration") lines.push_back(entry);
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::info);
    EXPECT_EQ(sink.setups.size(), 3u);  // tried again on every call
}

TEST_F(PostHogTelemetryClientTests, AChangeOfTimeZoneNeitherSplitsNorMisnamesTheDay) {
    client->appLaunched({});
    advance(13h);  // 22:00 in Oslo
    client->record("shortcut.used", appSwitch);
    settle();
    // The user flies west: in New York it is 17:00 on the same day.
    zone = "America/New_York";
    advance(utc(10, 23, 0, 5) - clock.wallNow());  // Oslo's midnight timer fires
    EXPECT_TRUE(sink.names() == std::vector<std::string>{"app_first_opened"});
    client->record("shortcut.used", appSwitch);
    EXPECT_EQ(counter("app_switches"), 2);
    EXPECT_EQ(storedUsage()->activeSessions, 1);

    // New York's midnight (04:00 UTC: its summer time has begun) ends the day.
    advance(utc(11, 4, 0, 5) - clock.wallNow());
    ASSERT_EQ(sink.names().back(), "usage_daily");
    EXPECT_EQ(sink.events.back().properties.at("summary_date"), TelemetryValue("2026-03-10"));
    EXPECT_EQ(sink.events.back().properties.at("app_switches"), TelemetryValue(2));
}

TEST_F(PostHogTelemetryClientTests, AClockSetBackKeepsTheLaterDayUntilItHasPassed) {
    client->appLaunched({});
    client->record("shortcut.used", appSwitch);
    settle();
    clock.setWallNow(utc(9, 8));  // a day back
    client->record("shortcut.used", appSwitch);
    EXPECT_EQ(counter("app_switches"), 2);
    EXPECT_EQ(storedUsage()->dayStart, utc(9, 23));
    // The armed timer fires at what is now the 10th's local midnight: the stored day is still today.
    advance(utc(9, 23, 0, 5) - clock.wallNow());
    EXPECT_EQ(sink.names(), std::vector<std::string>{"app_first_opened"});
    advance(24h);
    EXPECT_EQ(sink.names().back(), "usage_daily");
    EXPECT_EQ(sink.events.back().properties.at("summary_date"), TelemetryValue("2026-03-10"));
}

TEST_F(PostHogTelemetryClientTests, AnIdleStoredDayIsDroppedWithoutASummary) {
    PostHogTelemetryStore store(defaults);
    store.saveDailyUsage({utc(8, 23), TelemetrySessionContext{}, 0, {{"app_switches", 0}}});
    client->rollOverDailyUsageIfNeeded(clock.wallNow());
    EXPECT_FALSE(storedUsage());
    EXPECT_TRUE(sink.events.empty());
}

TEST_F(PostHogTelemetryClientTests, SettingsReachTheStoredDayButCountNothing) {
    client->appLaunched({});
    client->updateSettingsSnapshot({{"layout_enabled", true}});
    EXPECT_FALSE(storedUsage());
    client->record("shortcut.used", appSwitch);
    client->updateSettingsSnapshot({{"layout_enabled", false}});
    EXPECT_EQ(storedUsage()->context.settingsSnapshot.properties.at("layout_enabled"), TelemetryValue(false));
    EXPECT_EQ(counter("app_switches"), 1);
}

}  // namespace
}  // namespace torvane::post_hog_telemetry_client_tests
