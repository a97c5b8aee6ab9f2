/*
 * Counts usage signals into one stored record per day, sends a summary once that day is over, and
 * passes single events to the sink straight away. The recording calls take the mutex, read the
 * telemetry switch afresh and close a finished day before they touch the store, so new counts
 * cannot land in an old record. The private helpers expect the mutex to be held already. A timer,
 * armed after a signal or launch, closes the day when no signal arrives to do it, then arms itself
 * again while capturing.
 */
#include "Features/Telemetry/PostHogTelemetryClient.hpp"

#include <algorithm>

#include "Features/Telemetry/TelemetrySignalEffects.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/WorkQueue.hpp"

namespace torvane {
namespace {

// The summary goes out a little after midnight, so a day's last counts are surely in.
constexpr auto rolloverGrace = std::chrono::seconds(5);

std::int64_t launchIntegerParameter(const TelemetryParameters& parameters, const char* key) {
    const auto found = parameters.find(key);
    return found == parameters.end() ? 0 : found->second.integerValue().value_or(0);
}

}  // namespace

std::shared_ptr<PostHogTelemetryClient> PostHogTelemetryClient::make(Dependencies dependencies) {
    return std::make_shared<PostHogTelemetryClient>(std::move(dependencies));
}

PostHogTelemetryClient::PostHogTelemetryClient(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

bool PostHogTelemetryClient::isConfigured() const {
    std::lock_guard lock(mutex_);
    return isConfigured_;
}

bool PostHogTelemetryClient::isCapturing() const {
    std::lock_guard lock(mutex_);
    return isCapturing_;
}

bool PostHogTelemetryClient::hasPendingRollover() const {
    std::lock_guard lock(mutex_);
    return rolloverArmed_;
}

void PostHogTelemetryClient::setTelemetryEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    applyEnabled(enabled);
}

// Brings the sink, timer and store in line with the switch and returns whether events may be
// captured. Until the sink is configured it returns false and leaves the store alone. The sink
// hears of a change only, while switching off clears the day's usage on each call.
bool PostHogTelemetryClient::applyEnabled(bool enabled) {
    configureIfNeeded(enabled);
    if (!isConfigured_) return false;
    if (!enabled) {
        if (isCapturing_) dependencies_.sink.optOut();
        isCapturing_ = false;
        cancelRollover();
        // The day's counts go with the switch; the milestones stay, so nothing is sent twice.
        dependencies_.store.removeDailyUsage();
        // Without this, switching on again the same day would start a new record whose
        // activeSessions stays at 0.
        activitySessionDay_.reset();
    } else if (!isCapturing_) {
        dependencies_.sink.optIn();
        isCapturing_ = true;
    }
    return isCapturing_;
}

// Set-up is tried again on each call until it succeeds, hence the flag that limits the log to one
// line. A successful set-up has already told the sink about enabled, so isCapturing_ takes the
// same value and applyEnabled skips optIn.
void PostHogTelemetryClient::configureIfNeeded(bool enabled) {
    if (isConfigured_) return;
    if (dependencies_.sink.setup(dependencies_.environment, enabled)) {
        isConfigured_ = true;
        isCapturing_ = enabled;
        return;
    }
    if (!didLogMissingConfiguration_) {
        didLogMissingConfiguration_ = true;
        // A build without an analytics service is the usual case, not a fault: worth a line, not an error.
        dependencies_.logger.info("PostHog telemetry is missing its runtime configuration");
    }
}

// Asks for the current setting each time, so a change that did not come through
// setTelemetryEnabled still takes effect on the next call.
bool PostHogTelemetryClient::passesGate() { return applyEnabled(dependencies_.isTelemetryEnabled()); }

void PostHogTelemetryClient::record(const std::string& name, const TelemetryParameters& parameters) {
    // Worked out before locking, as it needs only the arguments; a signal without effects touches
    // neither switch nor store.
    const auto signalEffects = effects(name, parameters);
    if (signalEffects.empty()) return;
    std::lock_guard lock(mutex_);
    if (!passesGate()) return;
    const WallTime now = dependencies_.clock.wallNow();
    if (!rollOverLocked(now)) return;
    const WallTime today = dependencies_.calendar.startOfDay(now);

    auto usage = dependencies_.store.loadDailyUsage();
    if (!usage) {
        usage = PostHogDailyUsage{today,
                                  currentContext_.value_or(TelemetrySessionContext::fallback(dependencies_.environment.defaultProperties)),
                                  0,
                                  {}};
    }
    // Counts a session once per day and launch: three signals in one run add 1 in total, and a
    // second launch that day adds 1 more with its first signal.
    if (const auto todayKey = dependencies_.calendar.dayKey(now); activitySessionDay_ != todayKey) {
        ++usage->activeSessions;
        activitySessionDay_ = todayKey;
    }
    for (const auto& effect : signalEffects) {
        if (const auto* increment = effect.asIncrement()) {
            if (increment->by >= 1) usage->counters[std::string(rawValue(increment->metric))] += increment->by;
        } else if (const auto* event = effect.asEvent()) {
            if (!dependencies_.isTelemetryEnabled()) {
                // Switched off while this signal was applied: the switch has deleted the day's
                // usage, and storing it again would bring it back.
                applyEnabled(false);
                return;
            }
            if (!event->onceKey) {
                capture({event->name, event->properties, now});
                continue;
            }
            // The key is saved before the capture, so a crash between the two loses the event
            // rather than sending it twice.
            auto milestones = dependencies_.store.loadMilestones();
            if (!milestones.insert(*event->onceKey).second) continue;
            dependencies_.store.saveMilestones(milestones);
            capture({event->name, event->properties, now});
        } else if (const auto* context = effect.asContext()) {
            // Goes into today's record and the in-memory context, so that the next day's record
            // starts with the new value too.
            const auto allowed = TelemetrySettingsSnapshot::filteredProperties({{context->name, context->value}});
            for (const auto& [key, value] : allowed) {
                usage->context.settingsSnapshot.properties.insert_or_assign(key, value);
                if (currentContext_) currentContext_->settingsSnapshot.properties.insert_or_assign(key, value);
            }
        }
    }
    dependencies_.store.saveDailyUsage(*usage);
    scheduleDailyRollover(now);
}

void PostHogTelemetryClient::updateSettingsSnapshot(const TelemetryParameters& properties) {
    std::lock_guard lock(mutex_);
    if (!passesGate() || !rollOverLocked(dependencies_.clock.wallNow())) return;
    if (currentContext_) {
        for (const auto& [key, value] : properties) currentContext_->settingsSnapshot.properties.insert_or_assign(key, value);
    }
    // With no record for today yet, the context above is enough: record copies it into the one it
    // creates.
    if (auto usage = dependencies_.store.loadDailyUsage()) {
        for (const auto& [key, value] : properties) usage->context.settingsSnapshot.properties.insert_or_assign(key, value);
        dependencies_.store.saveDailyUsage(*usage);
    }
}

void PostHogTelemetryClient::rollOverDailyUsageIfNeeded(WallTime now) {
    std::lock_guard lock(mutex_);
    rollOverLocked(now);
}

// Returns whether the caller may go on, which is also true when nothing is stored or the stored
// day is still running.
bool PostHogTelemetryClient::rollOverLocked(WallTime now) {
    if (!passesGate()) return false;
    const auto usage = dependencies_.store.loadDailyUsage();
    if (!usage) return true;
    // Days are compared by their calendar date, taken at the stored day's midday: after a change
    // of time zone the stored midnight may lie a few hours off the new zone's, and comparing the
    // instants would end a day early or name it after the day before. A day that has not ended
    // yet stays, also one "after today" when the clock was set back.
    const WallTime midday = dependencies_.calendar.noon(usage->dayStart).value_or(usage->dayStart);
    const std::string dayKey = dependencies_.calendar.dayKey(midday);
    // Compares text, so it relies on day keys that sort in date order.
    if (dayKey >= dependencies_.calendar.dayKey(now)) return true;
    dependencies_.store.removeDailyUsage();
    activitySessionDay_.reset();
    // Stamped with the finished day's midday, so the summary is dated to the day it counts and not
    // to the day it is sent.
    if (usage->hasActivity()) capture({"usage_daily", usage->summaryProperties(dayKey), midday});
    // The summary's capture reads the switch again; closed there, the caller stops too.
    return isCapturing_;
}

void PostHogTelemetryClient::capture(PostHogTelemetryEvent event) {
    if (!dependencies_.isTelemetryEnabled()) {
        applyEnabled(false);
        return;
    }
    dependencies_.sink.capture(event, dependencies_.environment);
    dependencies_.logger.info("PostHog telemetry queued {}", event.name);
}

void PostHogTelemetryClient::appLaunched(const TelemetryParameters& parameters) {
    std::lock_guard lock(mutex_);
    if (!passesGate()) return;
    const WallTime now = dependencies_.clock.wallNow();
    if (!rollOverLocked(now)) return;
    currentContext_ = TelemetrySessionContext::fromLaunch(parameters, dependencies_.environment.defaultProperties);
    // The first signal after this launch then counts as a new session, even on a day that already
    // has some.
    activitySessionDay_.reset();
    dependencies_.store.prepareInstallation(currentContext_->onboardingCompleted,
                                            launchIntegerParameter(parameters, "assignedShortcutCount"));
    if (dependencies_.isTelemetryEnabled()) {
        auto milestones = dependencies_.store.loadMilestones();
        if (milestones.insert("app_first_opened").second) {
            dependencies_.store.saveMilestones(milestones);
            capture({"app_first_opened", {}, now});
        }
    } else {
        applyEnabled(false);
        return;
    }
    scheduleDailyRollover(now);
}

void PostHogTelemetryClient::scheduleDailyRollover(WallTime after) {
    if (rolloverArmed_ || !isCapturing_) return;
    const auto next = dependencies_.calendar.startOfNextDay(after);
    if (!next) return;
    // At 23:59:50 midnight is 10 seconds away, so the delay is 15 seconds; the one-second floor
    // guards against a zero or negative wait.
    const Duration delay = std::max<Duration>(std::chrono::duration_cast<Duration>(*next - after) + rolloverGrace,
                                              std::chrono::seconds(1));
    rolloverArmed_ = true;
    const std::uint64_t generation = ++rolloverGeneration_;
    // A waiting timer does not keep the client alive; each stage below checks it again and ends
    // the chain if it is gone.
    std::weak_ptr<PostHogTelemetryClient> weak = weak_from_this();
    Clock& clock = dependencies_.clock;
    WorkQueue& queue = dependencies_.queue;
    dependencies_.mainExecutor.post([weak, &clock, &queue, delay, generation] {
        if (weak.expired()) return;
        clock.scheduleAfter(delay, [weak, &queue, generation] {
            if (weak.expired()) return;
            queue.async([weak, generation] {
                if (const auto self = weak.lock()) self->rolloverFired(generation);
            });
        });
    });
}

void PostHogTelemetryClient::cancelRollover() {
    rolloverArmed_ = false;
    // The clock's timer still fires, but its number no longer matches. If generation 1 is
    // cancelled and the timer armed again, the new one is 3, so the late 1 is ignored although
    // rolloverArmed_ is true.
    ++rolloverGeneration_;
}

void PostHogTelemetryClient::rolloverFired(std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    if (!rolloverArmed_ || generation != rolloverGeneration_) return;
    // Cleared first, because scheduleDailyRollover does nothing while a timer counts as armed. If
    // the clock was set back, the day stays open and the new timer tries again.
    rolloverArmed_ = false;
    const WallTime now = dependencies_.clock.wallNow();
    rollOverLocked(now);
    scheduleDailyRollover(now);
}

}  // namespace torvane
