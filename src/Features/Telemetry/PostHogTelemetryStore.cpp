/*
 * Keeps the analytics bookkeeping in the user defaults and turns a day's record into the
 * properties of its summary. A launch's parameters and the default properties become a session
 * context, which is saved inside the day's record beside the counters. `summaryProperties` reads
 * that saved context, so the summary describes the day as it was counted, not the moment it is
 * sent. Records and milestones that cannot be read count as absent, and `prepareInstallation`
 * carries older keys over into the milestone set once.
 */
#include "Features/Telemetry/PostHogTelemetryStore.hpp"

#include <nlohmann/json.hpp>

#include "Features/Telemetry/PostHogTelemetryEnvironment.hpp"
#include "Features/Telemetry/TelemetryDailyMetric.hpp"
#include "OS/UserDefaults.hpp"

namespace torvane {
namespace {

// Seconds between the Unix epoch and 2001-01-01 00:00:00 UTC, the reference date of stored dates.
constexpr double referenceDateOffset = 978307200.0;

// Unix time 978307260 becomes 60.0; times before 2001 come out negative.
double referenceSeconds(WallTime time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count() - referenceDateOffset;
}

// The exact reverse of `referenceSeconds` for whole seconds, such as a local midnight; a finer
// fraction can be cut off by the cast.
WallTime fromReferenceSeconds(double seconds) {
    return WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::duration<double>(seconds + referenceDateOffset)));
}


}  // namespace

TelemetrySessionContext TelemetrySessionContext::fromLaunch(const TelemetryParameters& launchParameters,
                                                            const TelemetryParameters& defaultProperties) {
    // Gives a pointer into the caller's map, or null for a missing key, so it must not be kept
    // beyond this call.
    const auto find = [&](const char* key) -> const TelemetryValue* {
        const auto found = launchParameters.find(key);
        return found == launchParameters.end() ? nullptr : &found->second;
    };
    const auto* count = find("assignedShortcutCount");
    const auto* onboarding = find("onboardingCompleted");
    TelemetrySessionContext context;
    // A missing value and one that is not a boolean both read as not completed; the shortcut count
    // below likewise falls back to 0.
    context.onboardingCompleted = onboarding && onboarding->booleanValue().value_or(false);
    context.configuredShortcutsBucket = telemetryCountBucket(count ? count->integerValue().value_or(0) : 0);
    context.appVersion = defaultStringProperty("app_version", defaultProperties);
    context.buildNumber = defaultStringProperty("build_number", defaultProperties);
    context.appVariant = defaultStringProperty("app_variant", defaultProperties);
    context.operatingSystem = defaultStringProperty("operating_system", defaultProperties);
    // The whole launch map is passed on; `filteredProperties` alone decides what enters the
    // snapshot.
    context.settingsSnapshot.properties = TelemetrySettingsSnapshot::filteredProperties(launchParameters);
    return context;
}

TelemetrySessionContext TelemetrySessionContext::fallback(const TelemetryParameters& defaultProperties) {
    auto context = fromLaunch({}, defaultProperties);
    // An empty launch map would be put in the bucket for 0 shortcuts, which claims something
    // nobody measured, so the bucket is overwritten.
    context.configuredShortcutsBucket = "unknown";
    return context;
}

// Looks at every stored counter, including names that `summaryProperties` leaves out. A record
// whose counts are all 0 has no activity.
bool PostHogDailyUsage::hasActivity() const {
    if (activeSessions > 0) return true;
    for (const auto& [name, count] : counters) {
        if (count > 0) return true;
    }
    return false;
}

TelemetryParameters PostHogDailyUsage::summaryProperties(const std::string& dayKey) const {
    TelemetryParameters properties{
        {"active_sessions", activeSessions},
        {"app_variant", context.appVariant},
        {"app_version", context.appVersion},
        {"build_number", context.buildNumber},
        {"configured_shortcuts_bucket", context.configuredShortcutsBucket},
        {"operating_system", context.operatingSystem},
        {"onboarding_completed", context.onboardingCompleted},
        {"summary_date", dayKey},
        {"summary_schema_version", 1},
    };
    // Walks the known metrics rather than the stored counters: this fills the gaps with 0 and
    // keeps a retired counter name out of the event.
    for (const auto metric : allTelemetryDailyMetrics) {
        const auto found = counters.find(std::string(rawValue(metric)));
        properties.insert_or_assign(std::string(rawValue(metric)), found == counters.end() ? std::int64_t{0} : found->second);
    }
    // Added last with `insert_or_assign`, so a setting replaces an earlier property of the same
    // name.
    for (const auto& [key, value] : context.settingsSnapshot.properties) properties.insert_or_assign(key, value);
    return properties;
}

void to_json(nlohmann::json& json, const TelemetrySessionContext& context) {
    json = {{"onboardingCompleted", context.onboardingCompleted},
            {"configuredShortcutsBucket", context.configuredShortcutsBucket},
            {"appVersion", context.appVersion},
            {"buildNumber", context.buildNumber},
            {"appVariant", context.appVariant},
            {"operatingSystem", context.operatingSystem},
            {"settingsSnapshot", context.settingsSnapshot}};
}

// The key names must match `to_json` above. `at` throws when a key is missing, so a field added
// here makes records saved without it unreadable, and `loadDailyUsage` then reports no usage for
// that day.
void from_json(const nlohmann::json& json, TelemetrySessionContext& context) {
    json.at("onboardingCompleted").get_to(context.onboardingCompleted);
    json.at("configuredShortcutsBucket").get_to(context.configuredShortcutsBucket);
    json.at("appVersion").get_to(context.appVersion);
    json.at("buildNumber").get_to(context.buildNumber);
    json.at("appVariant").get_to(context.appVariant);
    json.at("operatingSystem").get_to(context.operatingSystem);
    json.at("settingsSnapshot").get_to(context.settingsSnapshot);
}

void to_json(nlohmann::json& json, const PostHogDailyUsage& usage) {
    json = {{"dayStart", referenceSeconds(usage.dayStart)},
            {"context", usage.context},
            {"activeSessions", usage.activeSessions},
            {"counters", usage.counters}};
}

void from_json(const nlohmann::json& json, PostHogDailyUsage& usage) {
    usage.dayStart = fromReferenceSeconds(json.at("dayStart").get<double>());
    json.at("context").get_to(usage.context);
    json.at("activeSessions").get_to(usage.activeSessions);
    json.at("counters").get_to(usage.counters);
}

std::optional<PostHogDailyUsage> PostHogTelemetryStore::loadDailyUsage() const {
    const auto stored = userDefaults_.value(dailyUsageKey);
    if (!stored) return std::nullopt;
    try {
        return stored->get<PostHogDailyUsage>();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    } catch (const TelemetryValueDecodingError&) {
        return std::nullopt;
    }
}

void PostHogTelemetryStore::saveDailyUsage(const PostHogDailyUsage& usage) {
    userDefaults_.setValue(dailyUsageKey, nlohmann::json(usage));
}

void PostHogTelemetryStore::removeDailyUsage() { userDefaults_.removeValue(dailyUsageKey); }

std::set<std::string> PostHogTelemetryStore::loadMilestones() const {
    const auto stored = userDefaults_.value(milestonesKey);
    if (!stored || !stored->is_array()) return {};
    std::set<std::string> milestones;
    for (const auto& element : *stored) {
        // One element that is not text voids the whole list: ["app_first_opened", 3] reads as no
        // milestones, not as one.
        if (!element.is_string()) return {};
        milestones.insert(element.get<std::string>());
    }
    return milestones;
}

void PostHogTelemetryStore::saveMilestones(const std::set<std::string>& milestones) {
    userDefaults_.setValue(milestonesKey, nlohmann::json(milestones));
}

void PostHogTelemetryStore::prepareInstallation(bool onboardingCompleted, std::int64_t assignedShortcutCount) {
    if (userDefaults_.boolean(installationPreparedKey)) return;
    auto milestones = loadMilestones();
    const auto installID = userDefaults_.string(legacyInstallIDKey);
    // Either sign is enough: a non-empty install ID from the older keys, or onboarding already
    // finished.
    const bool existing = (installID && !installID->empty()) || onboardingCompleted;
    if (existing) {
        milestones.insert({"app_first_opened", "first_quick_layout_applied", "first_switch_completed"});
        // Kept apart from the other three because an install ID alone does not show that
        // onboarding was finished.
        if (onboardingCompleted) milestones.insert("onboarding_completed");
    } else if (userDefaults_.boolean(legacyFirstAppOpenedSentKey)) {
        // Only the first-open event is known to have gone out, so the other first-time events can
        // still be reported.
        milestones.insert("app_first_opened");
    }
    // Applies to new and existing installations alike; a count of 1 is enough.
    if (assignedShortcutCount >= 1) milestones.insert("first_shortcut_configured");
    // The order matters. The flag is set only after the milestones are saved, and the older keys
    // they were derived from go last, so a run cut short before the flag can be repeated from the
    // same inputs. Repeating adds nothing twice, as the milestones are a set.
    saveMilestones(milestones);
    userDefaults_.setValue(installationPreparedKey, true);
    userDefaults_.removeValue(legacyInstallIDKey);
    userDefaults_.removeValue(legacyFirstAppOpenedEligibleKey);
    userDefaults_.removeValue(legacyFirstAppOpenedSentKey);
}

}  // namespace torvane
