#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/Clock.hpp"
#include "Settings/Telemetry/TelemetrySettingsSnapshot.hpp"
#include "Settings/Telemetry/TelemetryValue.hpp"

namespace torvane {

namespace os {
class UserDefaults;
}

// What a day's usage was counted under: the launch's facts and settings context.
struct TelemetrySessionContext {
    bool onboardingCompleted = false;
    std::string configuredShortcutsBucket;
    std::string appVersion;
    std::string buildNumber;
    std::string appVariant;
    std::string operatingSystem;
    TelemetrySettingsSnapshot settingsSnapshot;

    // From the launch record's parameters and the environment's default properties.
    static TelemetrySessionContext fromLaunch(const TelemetryParameters& launchParameters,
                                              const TelemetryParameters& defaultProperties);
    // For a day that starts before any launch record: nothing known of onboarding or shortcuts.
    static TelemetrySessionContext fallback(const TelemetryParameters& defaultProperties);

    bool operator==(const TelemetrySessionContext&) const = default;
};

// The usage of one local day, kept until the day is summarized.
struct PostHogDailyUsage {
    WallTime dayStart;
    TelemetrySessionContext context;
    std::int64_t activeSessions = 0;
    std::map<std::string, std::int64_t> counters;

    bool hasActivity() const;
    // The properties of the day's "usage_daily" event; every metric is present, 0 when it never
    // counted, and counters of unknown names stay out.
    TelemetryParameters summaryProperties(const std::string& dayKey) const;

    bool operator==(const PostHogDailyUsage&) const = default;
};

// Coded with "dayStart" as seconds since 2001-01-01 00:00:00 UTC, a floating-point number.
void to_json(nlohmann::json& json, const TelemetrySessionContext& context);
void from_json(const nlohmann::json& json, TelemetrySessionContext& context);
void to_json(nlohmann::json& json, const PostHogDailyUsage& usage);
void from_json(const nlohmann::json& json, PostHogDailyUsage& usage);

// The analytics client's bookkeeping between launches, in the user defaults.
class PostHogTelemetryStore {
public:
    static constexpr std::string_view dailyUsageKey = "telemetry.posthog.dailyUsage";
    static constexpr std::string_view milestonesKey = "telemetry.posthog.milestones";
    static constexpr std::string_view installationPreparedKey = "telemetry.posthog.installationPrepared";
    static constexpr std::string_view legacyInstallIDKey = "telemetry.anonymousInstallID";
    static constexpr std::string_view legacyFirstAppOpenedSentKey = "telemetry.firstAppOpenedEventSent";
    static constexpr std::string_view legacyFirstAppOpenedEligibleKey = "telemetry.firstAppOpenedEventEligible";

    // `userDefaults` must outlive the store.
    explicit PostHogTelemetryStore(os::UserDefaults& userDefaults) : userDefaults_(userDefaults) {}

    // Nothing when none is stored or it does not decode.
    std::optional<PostHogDailyUsage> loadDailyUsage() const;
    void saveDailyUsage(const PostHogDailyUsage& usage);
    void removeDailyUsage();
    // Anything but an array of texts reads as no milestones.
    std::set<std::string> loadMilestones() const;
    // Stored sorted ascending.
    void saveMilestones(const std::set<std::string>& milestones);
    // Once per installation: marks the milestones an existing installation already passed, so an
    // existing user never reports first-time events again, and removes the older keys.
    void prepareInstallation(bool onboardingCompleted, std::int64_t assignedShortcutCount);

private:
    os::UserDefaults& userDefaults_;
};

}  // namespace torvane
